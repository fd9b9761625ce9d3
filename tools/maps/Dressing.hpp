#pragma once

#include <nlohmann/json.hpp>

namespace rc::maps {

// Lays the art over a generated map: the sky on the camera, the road and its roadside, the
// gantry, gate, win-step and prop models in place of the plain boxes. It changes drawn nodes
// only: no collider, trigger, position of a logic node or speed moves, so a dressed map plays
// exactly as the bare one.
void DressMap(nlohmann::ordered_json& map, const nlohmann::json& description);

}  // namespace rc::maps
