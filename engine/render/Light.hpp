#pragma once

#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace rc {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };

// Names ("Directional", ...) or the editor's numbers above.
void to_json(nlohmann::json& j, const LightType& type);
void from_json(const nlohmann::json& j, LightType& type);

// A light. The renderer shades with one directional light, shining along its node's
// forward axis: the brightest enabled directional light of the scene (the earliest
// enabled among equals). Spot and point lights are kept for the scene files but do not
// light anything.
class Light : public Component {
    RC_COMPONENT(Light, Component)

  public:
    static void DeclareFields(FieldList<Light>& f);

    void OnEnable() override;
    void OnDisable() override;

    LightType type() const { return m_Type; }
    void setType(LightType type) { m_Type = type; }
    const Color& color() const { return m_Color; }
    void setColor(const Color& c) { m_Color = c; }
    float intensity() const { return m_Intensity; }
    void setIntensity(float value) { m_Intensity = value; }

    // Enabled lights on active nodes, in the order they were enabled.
    static const std::vector<Light*>& allLights();

  private:
    LightType m_Type = LightType::Directional;
    Color m_Color = Color::white();
    float m_Intensity = 1;
};

}  // namespace rc
