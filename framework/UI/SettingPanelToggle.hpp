#pragma once

#include <functional>
#include <memory>

#include "engine/render/Texture.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Toggle.hpp"
#include "framework/Anim/ZTransformAnim.hpp"

namespace rc {

// A sliding on / off switch: a toggle whose knob slides to `onPos` or `offPos` (local x) and
// changes sprite with the state, and which reports every change through onToggleValue.
class SettingPanelToggle : public Component {
    RC_COMPONENT(SettingPanelToggle, Component)

  public:
    static void DeclareFields(FieldList<SettingPanelToggle>& f);

    // Takes the toggle of the node when none is set and listens to it.
    void Awake() override;

    bool isOn() const { return toggle && toggle->isOn(); }
    // The toggle reports the change as usual.
    void setIsOn(bool value);
    void OnToggleValueChange(bool isOn);

    static constexpr float slideTime = 0.2f;

    Ref<Toggle> toggle;
    Ref<Image> handle;
    float onPos = 0;
    float offPos = 0;
    std::shared_ptr<Sprite> onSprite;
    std::shared_ptr<Sprite> offSprite;
    std::function<void(bool)> onToggleValue;

  private:
    ZTransformAnim* TransformAnim();

    Ref<ZTransformAnim> m_TransformAnim;
};

}  // namespace rc
