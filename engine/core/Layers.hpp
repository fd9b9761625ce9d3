#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace rc {

// The table of the 32 named layers, read from the project's layer settings asset.
// Layer 0 is always "Default".
class LayerMask {
public:
    static constexpr int kCount = 32;

    // -1 when no layer has this name.
    static int NameToLayer(std::string_view name);
    // "" for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // Changes whenever the table does: a lookup remembered with it holds while it is the same.
    static uint64_t Version();
    // Bit mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);

    // Replaces the table from {"layers": ["Default", "TransparentFX", ...]} or
    // {"layers": {"8": "Npc", ...}}. Returns false (table unchanged) on a malformed value.
    static bool Load(const nlohmann::json& settings, std::string* error = nullptr);
    static void SetLayerName(int layer, std::string name);
    static void Reset();
};

}  // namespace rc
