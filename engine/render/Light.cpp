/*
 * Keeps the list of enabled lights and converts light types to and from JSON. A light appends
 * itself to the current Context's list in OnEnable and takes itself out in OnDisable, so allLights
 * hands out the live list rather than a copy. The list holds bare pointers and owns nothing, so a
 * light must be disabled before it is destroyed.
 */
#include "engine/render/Light.hpp"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "engine/platform/Context.hpp"

namespace rc {

namespace {

// Indexed by the enum's value, so the order must match LightType.
constexpr std::array<const char*, 3> kLightTypeNames = {"Spot", "Directional", "Point"};

struct RegistryState {
    std::vector<Light*> lights;
};
std::vector<Light*>& registry() {
    return Context::Current<RegistryState>().lights;
}

}  // namespace

void to_json(nlohmann::json& j, const LightType& type) {
    const auto i = static_cast<size_t>(type);
    if (i < kLightTypeNames.size())
        j = kLightTypeNames[i];
    else
        j = static_cast<int>(type);
}

// Names must match exactly, case included. `type` is written only on success, so a throw leaves it
// as it was.
void from_json(const nlohmann::json& j, LightType& type) {
    if (j.is_number_integer()) {
        const int v = j.get<int>();
        if (v < 0 || v >= static_cast<int>(kLightTypeNames.size()))
            throw std::invalid_argument("light type " + std::to_string(v) + " is not 0 to 2");
        type = static_cast<LightType>(v);
        return;
    }
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        for (size_t i = 0; i < kLightTypeNames.size(); ++i)
            if (s == kLightTypeNames[i]) {
                type = static_cast<LightType>(i);
                return;
            }
        throw std::invalid_argument("unknown light type \"" + s + "\"");
    }
    throw std::invalid_argument("a light type is a name or a number");
}

void Light::DeclareFields(FieldList<Light>& f) {
    f.Add("m_Type", &Light::m_Type)
        .Add("color", &Light::m_Color)
        .Add("intensity", &Light::m_Intensity);
}

void Light::OnEnable() {
    registry().push_back(this);
}

void Light::OnDisable() {
    std::erase(registry(), this);
}

const std::vector<Light*>& Light::allLights() {
    return registry();
}

}  // namespace rc
