/*
 * Keeps toggles and their groups consistent while listeners run arbitrary code. A change goes
 * through Toggle::Set, which stores the value, lets the group switch the other members off, then
 * fades the graphic and calls the toggle's own listeners. Membership follows enabling: a toggle is
 * in its group's list only between OnEnable and OnDisable. Since a listener may destroy toggles or
 * the group, the code holds Ref handles across such calls and tests them before touching an object
 * again.
 */
#include "engine/ui/Toggle.hpp"

#include <algorithm>

#include "engine/core/Node.hpp"
#include "engine/platform/Log.hpp"

namespace rc {

void Toggle::DeclareFields(FieldList<Toggle>& f) {
    f.Add("m_IsOn", &Toggle::m_IsOn)
        .Add("m_ToggleTransition", &Toggle::m_ToggleTransition)
        .Add("m_Graphic", &Toggle::m_Graphic)
        .Add("m_Group", &Toggle::m_Group);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    // False means a listener destroyed this toggle during registration, so no member may be used
    // after it.
    if (SetToggleGroup(m_Group.get(), false)) PlayEffect(true);
}

void Toggle::OnDisable() {
    // Passing false keeps m_Group, so that OnEnable can join the same group again.
    SetToggleGroup(nullptr, false);
    Selectable::OnDisable();
}

void Toggle::Start() {
    PlayEffect(true);
}

void Toggle::setGroup(ToggleGroup* group) {
    if (SetToggleGroup(group, true)) PlayEffect(true);
}

void Toggle::setGraphic(Graphic* graphic) {
    m_Graphic = graphic;
    PlayEffect(true);
}

// Leaves the old group before joining the new one, so rejoining the same group moves the toggle to
// the end of its list. On a disabled toggle only m_Group changes, and registration waits for
// OnEnable.
bool Toggle::SetToggleGroup(ToggleGroup* group, bool setMemberValue) {
    if (ToggleGroup* old = m_Group.get()) old->UnregisterToggle(*this);
    if (setMemberValue) m_Group = group;
    if (group && isActiveAndEnabled()) {
        group->RegisterToggle(*this);
        const Ref<Toggle> alive(this);
        if (m_IsOn) group->NotifyToggleOn(*this);
        return alive.alive();
    }
    return true;
}

void Toggle::Set(bool value, bool sendCallback) {
    // Besides skipping needless callbacks, this ends the recursion when NotifyToggleOn reaches
    // members that are already off.
    if (m_IsOn == value) return;
    // Stored before the group is told: when B goes on, A's own Set(false) then finds B on through
    // AnyTogglesOn and is allowed to go off.
    m_IsOn = value;
    ToggleGroup* g = m_Group.get();
    if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
        // The second case is the last toggle on being switched off in a group that forbids it. The
        // value returns to true, and the effect and the callback below use that.
        if (m_IsOn || (!g->AnyTogglesOn() && !g->allowSwitchOff())) {
            m_IsOn = true;
            // The others' listeners run here and may destroy this toggle.
            const Ref<Toggle> alive(this);
            g->NotifyToggleOn(*this, sendCallback);
            if (!alive) return;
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

// These raw pointers hold only until a listener runs; loops that call listeners use Snapshot
// instead.
std::vector<Toggle*> ToggleGroup::LiveToggles() const {
    std::vector<Toggle*> out;
    for (const auto& t : toggles_)
        if (Toggle* p = t.get()) out.push_back(p);
    return out;
}

std::vector<Ref<Toggle>> ToggleGroup::Snapshot() const {
    std::vector<Ref<Toggle>> out;
    for (const auto& t : toggles_)
        if (t) out.push_back(t);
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
    // Listeners run while the others switch off; any toggle may be gone by its turn.
    const Ref<Toggle> on(&toggle);
    // A copy, because listeners may register or unregister toggles and so change toggles_ during
    // the loop.
    for (const Ref<Toggle>& ref : Snapshot()) {
        Toggle* t = ref.get();
        if (!t || t == on.get()) continue;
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
    const Ref<ToggleGroup> alive(this);
    const bool old = m_AllowSwitchOff;
    // Without this, Set would turn the last toggle straight back on. The old setting is restored
    // after the loop, unless a listener destroyed the group.
    m_AllowSwitchOff = true;
    for (const Ref<Toggle>& ref : Snapshot()) {
        Toggle* t = ref.get();
        if (!t) continue;
        if (sendCallback)
            t->setIsOn(false);
        else
            t->SetIsOnWithoutNotify(false);
        if (!alive) return;
    }
    m_AllowSwitchOff = old;
}

void ToggleGroup::EnsureValidState() {
    const Ref<ToggleGroup> alive(this);
    const auto members = Snapshot();
    if (!m_AllowSwitchOff && !AnyTogglesOn() && !members.empty()) {
        const Ref<Toggle> first = members.front();
        if (Toggle* t = first.get()) t->setIsOn(true);
        if (!alive) return;
        // Set tells the group only while both it and the toggle are active and enabled; this call
        // switches the rest off in the other cases too.
        if (Toggle* t = first.get()) NotifyToggleOn(*t);
        if (!alive) return;
    }
    std::vector<Ref<Toggle>> active;
    for (const Ref<Toggle>& ref : Snapshot())
        if (ref && ref->isOn()) active.push_back(ref);
    // With A off and B and C on, B stays on and C goes off. The loop uses only the local list, as
    // a listener may destroy the group.
    for (size_t i = 1; i < active.size(); ++i)
        if (Toggle* t = active[i].get()) t->setIsOn(false);
}

}  // namespace rc
