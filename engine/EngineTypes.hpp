#pragma once

namespace rc {

// Makes every component type of the engine known to the prefab loader. A type registers
// itself the first time code uses it, so one that only a prefab names would stay unknown
// without this list; every Engine calls it when it is made. The framework and the game
// keep their own lists (RegisterFrameworkTypes, RegisterGameTypes), which their hosts call.
// A new component type goes into its layer's list; a test holds every list complete.
void RegisterEngineTypes();

}  // namespace rc
