#pragma once

#include <vector>

#include "engine/ui/Selectable.hpp"
#include "engine/ui/UIEvent.hpp"

namespace rc {

class ToggleGroup;

enum class ToggleTransition { None = 0, Fade = 1 };
RC_UI_ENUM_JSON(ToggleTransition, "None", "Fade")

// An on / off control: a click flips it, its `graphic` (the check mark) is shown while it
// is on, and onValueChanged reports every change. In a group, switching one on switches
// the others off, and the last one on cannot be switched off unless the group allows it.
class Toggle : public Selectable, public IPointerClickHandler {
    RC_COMPONENT(Toggle, Selectable)

  public:
    static void DeclareFields(FieldList<Toggle>& f);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    bool isOn() const { return m_IsOn; }
    void setIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }
    UIEvent<bool>& onValueChanged() { return onValueChanged_; }

    ToggleGroup* group() const { return m_Group.get(); }
    void setGroup(ToggleGroup* group);
    Graphic* graphic() const { return m_Graphic.get(); }
    void setGraphic(Graphic* graphic);
    ToggleTransition toggleTransition() const { return m_ToggleTransition; }
    void setToggleTransition(ToggleTransition t) { m_ToggleTransition = t; }

    void OnPointerClick(PointerEventData& eventData) override;

  private:
    void Set(bool value, bool sendCallback);
    // False when the toggle was destroyed by a listener on the way.
    bool SetToggleGroup(ToggleGroup* group, bool setMemberValue);
    void PlayEffect(bool instant);

    bool m_IsOn = false;
    ToggleTransition m_ToggleTransition = ToggleTransition::Fade;
    Ref<Graphic> m_Graphic;
    Ref<ToggleGroup> m_Group;
    UIEvent<bool> onValueChanged_;
};

// The toggles that have it as their group: at most one of them is on.
class ToggleGroup : public Component {
    RC_COMPONENT(ToggleGroup, Component)

  public:
    static void DeclareFields(FieldList<ToggleGroup>& f);

    void OnEnable() override { EnsureValidState(); }
    void Start() override { EnsureValidState(); }

    bool allowSwitchOff() const { return m_AllowSwitchOff; }
    void setAllowSwitchOff(bool value) { m_AllowSwitchOff = value; }

    // Switches every other toggle of the group off (through setIsOn when sendCallback,
    // silently otherwise). A toggle of another group is refused with an error line.
    void NotifyToggleOn(Toggle& toggle, bool sendCallback = true);
    void RegisterToggle(Toggle& toggle);
    void UnregisterToggle(Toggle& toggle);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    Toggle* GetFirstActiveToggle() const;
    void SetAllTogglesOff(bool sendCallback = true);
    // Without switch-off one toggle must be on: the first registered is switched on when
    // none is, and only the first of several that are on stays on.
    void EnsureValidState();

  private:
    std::vector<Toggle*> LiveToggles() const;
    std::vector<Ref<Toggle>> Snapshot() const;

    bool m_AllowSwitchOff = false;
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace rc
