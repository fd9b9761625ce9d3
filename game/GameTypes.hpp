#pragma once

namespace rc {

// Registers every component type the game's assets may name (the engine's and the
// framework's first), so a prefab naming one loads even when no code has touched the type
// yet. Call once before the first scene is loaded; calling it again changes nothing.
void RegisterGameTypes();

}  // namespace rc
