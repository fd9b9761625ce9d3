#include "engine/ui/Toggle.hpp"

#include <algorithm>

#include "engine/core/Node.hpp"
#include "engine/platform/Log.hpp"

namespace rc {

namespace {
// Registered up front so prefabs can name the types before any code has touched them.
[[maybe_unused]] const TypeInfo& kToggleType = Toggle::StaticType();
[[maybe_unused]] const TypeInfo& kToggleGroupType = ToggleGroup::StaticType();
}  // namespace

void Toggle::DeclareFields(FieldList<Toggle>& f) {
    f.Add("m_IsOn", &Toggle::m_IsOn)
        .Add("m_ToggleTransition", &Toggle::m_ToggleTransition)
        .Add("m_Graphic", &Toggle::m_Graphic)
        .Add("m_Group", &Toggle::m_Group);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    SetToggleGroup(m_Group.get(), false);
    PlayEffect(true);
}

void Toggle::OnDisable() {
    SetToggleGroup(nullptr, false);
    Selectable::OnDisable();
}

void Toggle::Start() {
    PlayEffect(true);
}

void Toggle::setGroup(ToggleGroup* group) {
    SetToggleGroup(group, true);
    PlayEffect(true);
}

void Toggle::setGraphic(Graphic* graphic) {
    m_Graphic = graphic;
    PlayEffect(true);
}

void Toggle::SetToggleGroup(ToggleGroup* group, bool setMemberValue) {
    if (ToggleGroup* old = m_Group.get()) old->UnregisterToggle(*this);
    if (setMemberValue) m_Group = group;
    if (group && isActiveAndEnabled()) {
        group->RegisterToggle(*this);
        if (m_IsOn) group->NotifyToggleOn(*this);
    }
}

void Toggle::Set(bool value, bool sendCallback) {
    if (m_IsOn == value) return;
    m_IsOn = value;
    ToggleGroup* g = m_Group.get();
    if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
        if (m_IsOn || (!g->AnyTogglesOn() && !g->allowSwitchOff())) {
            m_IsOn = true;
            g->NotifyToggleOn(*this, sendCallback);
        }
    }
    PlayEffect(m_ToggleTransition == ToggleTransition::None);
    if (sendCallback) onValueChanged_.Invoke(m_IsOn);
}

void Toggle::PlayEffect(bool instant) {
    if (Graphic* g = m_Graphic.get())
        g->CrossFadeAlpha(m_IsOn ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left) return;
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    setIsOn(!m_IsOn);
}

void ToggleGroup::DeclareFields(FieldList<ToggleGroup>& f) {
    f.Add("m_AllowSwitchOff", &ToggleGroup::m_AllowSwitchOff);
}

std::vector<Toggle*> ToggleGroup::LiveToggles() const {
    std::vector<Toggle*> out;
    for (const auto& t : toggles_)
        if (Toggle* p = t.get()) out.push_back(p);
    return out;
}

void ToggleGroup::RegisterToggle(Toggle& toggle) {
    std::erase_if(toggles_, [](const Ref<Toggle>& t) { return !t; });
    if (std::none_of(toggles_.begin(), toggles_.end(),
                     [&](const Ref<Toggle>& t) { return t == &toggle; }))
        toggles_.emplace_back(&toggle);
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) {
    std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return !t || t == &toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool sendCallback) {
    const auto members = LiveToggles();
    if (std::find(members.begin(), members.end(), &toggle) == members.end()) {
        Log::Error("ToggleGroup \"" + node().name() + "\": toggle \"" + toggle.node().name() +
                   "\" is not in the group");
        return;
    }
    for (Toggle* t : members) {
        if (t == &toggle) continue;
        if (sendCallback)
            t->setIsOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    const auto members = LiveToggles();
    return std::any_of(members.begin(), members.end(), [](Toggle* t) { return t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : LiveToggles())
        if (t->isOn()) out.push_back(t);
    return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    const auto active = ActiveToggles();
    return active.empty() ? nullptr : active.front();
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    const bool old = m_AllowSwitchOff;
    m_AllowSwitchOff = true;
    for (Toggle* t : LiveToggles()) {
        if (sendCallback)
            t->setIsOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
    m_AllowSwitchOff = old;
}

void ToggleGroup::EnsureValidState() {
    const auto members = LiveToggles();
    if (!m_AllowSwitchOff && !AnyTogglesOn() && !members.empty()) {
        members.front()->setIsOn(true);
        NotifyToggleOn(*members.front());
    }
    const auto active = ActiveToggles();
    if (active.size() > 1) {
        Toggle* first = active.front();
        for (Toggle* t : active)
            if (t != first) t->setIsOn(false);
    }
}

}  // namespace rc
