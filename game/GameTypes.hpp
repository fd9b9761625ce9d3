#pragma once

namespace rc {

// Registers every component type the game's assets may name, so a prefab naming one loads
// even when no code has touched the type yet. Call once before the first scene is loaded.
void RegisterGameTypes();

}  // namespace rc
