/*
 * Keeps the layer names in the current context and answers lookups by a linear search over them.
 * Reads go through table(), while writes go through changedTable(), which raises the version
 * before it hands out the table. Load fills a separate table and stores it only after each entry
 * has passed its checks, so a failed load changes neither names nor version.
 */
#include "engine/core/Layers.hpp"

#include <nlohmann/json.hpp>

#include "engine/platform/Context.hpp"

namespace rc {

namespace {

using Table = std::array<std::string, LayerMask::kCount>;

Table Defaults() {
    Table t;
    t[0] = "Default";
    t[1] = "TransparentFX";
    t[2] = "Ignore Raycast";
    t[4] = "Water";
    t[5] = "UI";
    return t;
}

struct LayerNames {
    Table table = Defaults();
    uint64_t version = 1;
};

const Table& table() {
    return Context::Current<LayerNames>().table;
}

// The table to change; whoever remembers a lookup sees by the version that it may be stale.
Table& changedTable() {
    LayerNames& names = Context::Current<LayerNames>();
    ++names.version;
    return names.table;
}

bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold "", so without this test an empty name would match the first of them,
    // layer 3 in the default table.
    if (name.empty()) return -1;
    const Table& t = table();
    for (int i = 0; i < kCount; ++i)
        if (t[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return "";
    return table()[static_cast<size_t>(layer)];
}

uint64_t LayerMask::Version() {
    return Context::Current<LayerNames>().version;
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    // Unsigned, so layer 31 can set the top bit. With the default names, "Default" and "UI" give 1
    // | 32 = 33.
    unsigned mask = 0;
    for (auto n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1u << l;
    return static_cast<int>(mask);
}

bool LayerMask::Load(const nlohmann::json& settings, std::string* error) {
    if (!settings.is_object() || !settings.contains("layers"))
        return Fail(error, "expected an object with \"layers\"");
    const auto& layers = settings.at("layers");
    // Entries the settings leave out keep their default names: {"8": "Npc"} still has "Water" at
    // 4.
    Table t = Defaults();
    if (layers.is_array()) {
        if (layers.size() > static_cast<size_t>(kCount))
            return Fail(error, "more than 32 layers");
        for (size_t i = 0; i < layers.size(); ++i) {
            if (!layers[i].is_string()) return Fail(error, "/layers/" + std::to_string(i) + ": expected a name");
            t[i] = layers[i].get<std::string>();
        }
    } else if (layers.is_object()) {
        for (const auto& [key, value] : layers.items()) {
            int index = -1;
            try {
                size_t used = 0;
                index = std::stoi(key, &used);
                // stoi stops at the first character it can't use: "8x" reads as 8 with one
                // character used, and is refused here.
                if (used != key.size()) index = -1;
            } catch (const std::exception&) {
                index = -1;
            }
            if (index < 0 || index >= kCount) return Fail(error, "/layers/" + key + ": not a layer number 0..31");
            if (!value.is_string()) return Fail(error, "/layers/" + key + ": expected a name");
            t[static_cast<size_t>(index)] = value.get<std::string>();
        }
    } else {
        return Fail(error, "/layers: expected an array or an object");
    }
    if (t[0] != "Default") return Fail(error, "/layers/0: layer 0 must be \"Default\"");
    changedTable() = std::move(t);
    return true;
}

void LayerMask::SetLayerName(int layer, std::string name) {
    // Layer 0 and numbers out of range are ignored, and the version stays as it was.
    if (layer > 0 && layer < kCount) changedTable()[static_cast<size_t>(layer)] = std::move(name);
}

void LayerMask::Reset() {
    changedTable() = Defaults();
}

}  // namespace rc
