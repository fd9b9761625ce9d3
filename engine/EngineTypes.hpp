#pragma once

namespace rc {

// Makes every component type of the engine known to the prefab loader. A type registers
// itself the first time it is used, so one that only a prefab names would stay unknown
// without this list; hosts call it once at start-up.
void RegisterEngineTypes();

}  // namespace rc
