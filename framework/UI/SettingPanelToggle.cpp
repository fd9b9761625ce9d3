/*
 * Keeps a knob in step with a toggle. Awake subscribes to the toggle, so a change it reports,
 * setIsOn included, arrives in OnToggleValueChange, which calls the outside callback first and
 * then updates the knob's sprite and position.
 */
#include "framework/UI/SettingPanelToggle.hpp"

#include "engine/core/Node.hpp"

namespace rc {

void SettingPanelToggle::DeclareFields(FieldList<SettingPanelToggle>& f) {
    f.Add("toggle", &SettingPanelToggle::toggle)
        .Add("handle", &SettingPanelToggle::handle)
        .Add("onPos", &SettingPanelToggle::onPos)
        .Add("offPos", &SettingPanelToggle::offPos)
        .Add("onSprite", &SettingPanelToggle::onSprite)
        .Add("offSprite", &SettingPanelToggle::offSprite);
}

void SettingPanelToggle::Awake() {
    if (!toggle) toggle = GetComponent<Toggle>();
    if (Toggle* t = toggle.get()) {
        // The listener holds a Ref rather than a bare this, so a toggle that outlives this
        // component finds null and does nothing.
        t->onValueChanged().AddListener([self = Ref<SettingPanelToggle>(this)](bool on) {
            if (SettingPanelToggle* s = self.get()) s->OnToggleValueChange(on);
        });
    }
}

void SettingPanelToggle::setIsOn(bool value) {
    if (Toggle* t = toggle.get()) t->setIsOn(value);
}

ZTransformAnim* SettingPanelToggle::TransformAnim() {
    if (!m_TransformAnim) m_TransformAnim = node().GetOrAddComponent<ZTransformAnim>();
    return m_TransformAnim.get();
}

void SettingPanelToggle::OnToggleValueChange(bool isOn) {
    // Runs before the handle is checked, so a switch without a knob still reports its changes.
    if (onToggleValue) onToggleValue(isOn);
    Image* knob = handle.get();
    if (!knob) return;
    const std::shared_ptr<Sprite>& look = isOn ? onSprite : offSprite;
    if (look) knob->setSprite(look);
    const Vec3 target{isOn ? onPos : offPos, 0, 0};
    // A switch set before it is shown has nothing to animate on: the knob goes to its place.
    if (!isActiveAndEnabled() ||
        !TransformAnim()->MoveTo(&knob->node(), target, slideTime, nullptr, true).IsRunning())
        knob->node().setLocalPosition(target);
}

}  // namespace rc
