#pragma once

namespace rc {

// Makes every component type of the framework known to the prefab loader, after the
// engine's (RegisterEngineTypes); the game's list calls it first in turn.
void RegisterFrameworkTypes();

}  // namespace rc
