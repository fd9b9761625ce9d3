#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace rc::maps {

// The prefabs a map places by path. Swapping in other art for a vehicle kind or a prop is a
// change of one line here; the map descriptions name the kinds only.
struct PrefabTable {
    static const char* Vehicle(const std::string& kind);
    static const char* Player();
    static const char* Rival();
};

// Builds the map prefab "Scene/Battle/场景/NN" from its description (tools/maps/NN.json).
// Throws std::invalid_argument naming the member when the description is not a map.
nlohmann::ordered_json GenerateMap(const nlohmann::json& description);

// The prefab as it is committed: two-space indent, arrays of plain values on one line.
std::string WritePrefab(const nlohmann::ordered_json& prefab);

}  // namespace rc::maps
