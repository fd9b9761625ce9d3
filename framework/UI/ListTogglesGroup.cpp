/*
 * Makes a set of toggles report the id of the one the user picks. A toggle's change reaches
 * ListToggleItem::OnToggleValueChange, which passes on only a switch to on that arrives while
 * InCodeSetIsOn is false. The handler given out by ListTogglesGroup::Init then takes the id to
 * onSelect through OnItemSelected. Init both wires the items and selects the default, so the group
 * reports nothing before it.
 */
#include "framework/UI/ListTogglesGroup.hpp"

#include "engine/core/Node.hpp"
#include "framework/Utils/DoActionDelay.hpp"

namespace rc {

void ListToggleItem::DeclareFields(FieldList<ListToggleItem>& f) {
    f.Add("id", &ListToggleItem::id).Add("titleText", &ListToggleItem::titleText);
}

Toggle* ListToggleItem::toggle() {
    if (!m_Toggle) m_Toggle = GetComponent<Toggle>();
    return m_Toggle.get();
}

void ListToggleItem::Awake() {
    if (Toggle* t = toggle())
        t->onValueChanged().AddListener([self = Ref<ListToggleItem>(this)](bool on) {
            if (ListToggleItem* item = self.get()) item->OnToggleValueChange(on);
        });
    if (!titleText) titleText = GetComponentInChildren<Text>(true);
    // Changes stay silent until quietTime has passed, so one raised during start-up is not
    // reported as a choice.
    InCodeSetIsOn = true;
    DoActionDelay::DelayAction(quietTime, [self = Ref<ListToggleItem>(this)] {
        if (ListToggleItem* item = self.get()) item->InCodeSetIsOn = false;
    });
}

void ListToggleItem::Init(ToggleGroup* group, int id_, OnValueChange onValueChange) {
    Init(group, id_, "", std::move(onValueChange));
}

void ListToggleItem::Init(ToggleGroup* group, int id_, const std::string& titleName,
                          OnValueChange onValueChange) {
    id = id_;
    if (Text* label = titleText.get(); label && !titleName.empty()) label->setText(titleName);
    if (Toggle* t = toggle()) t->setGroup(group);
    m_OnValueChange = std::move(onValueChange);
}

void ListToggleItem::Init(OnValueChange onValueChange) {
    m_OnValueChange = std::move(onValueChange);
}

void ListToggleItem::Init(ToggleGroup* group, OnValueChange onValueChange) {
    if (Toggle* t = toggle()) t->setGroup(group);
    m_OnValueChange = std::move(onValueChange);
}

std::string ListToggleItem::title() const {
    return titleText ? titleText->text() : std::string();
}

bool ListToggleItem::isOn() const {
    // Does not look the toggle up, so this is false until toggle() has found it.
    return m_Toggle && m_Toggle->isOn();
}

void ListToggleItem::setIsOn(bool value) {
    Toggle* t = toggle();
    if (!t || t->isOn() == value) return;
    // Restores the flag rather than clearing it, so the quiet first half second holds.
    const bool was = InCodeSetIsOn;
    InCodeSetIsOn = true;
    t->setIsOn(value);
    InCodeSetIsOn = was;
}

void ListToggleItem::SetInteractable(bool interact) {
    if (Toggle* t = toggle()) t->setInteractable(interact);
}

void ListToggleItem::OnToggleValueChange(bool on) {
    // Runs for every change, off and silent ones included; only the report below is filtered.
    _OnToggleValueChange(on);
    if (InCodeSetIsOn || !on || !m_OnValueChange) return;
    // A copy runs, as the callback may call Clear or Init and replace m_OnValueChange meanwhile.
    const OnValueChange report = m_OnValueChange;
    report(id);
}

void ListToggleItem::Clear() {
    m_OnValueChange = nullptr;
}

void ListTogglesGroup::DeclareFields(FieldList<ListTogglesGroup>& f) {
    f.Add("toggleItems", &ListTogglesGroup::toggleItems);
}

void ListTogglesGroup::Awake() {
    if (!m_Group) m_Group = GetComponent<ToggleGroup>();
}

void ListTogglesGroup::Init(OnSelect select, int defaultValue) {
    m_SelectIndex = defaultValue;
    Init(std::move(select), nullptr, defaultValue);
}

void ListTogglesGroup::OnItemSelected(int id) {
    if (onSelect) {
        const OnSelect report = onSelect;
        report(id);
    }
}

void ListTogglesGroup::Init(OnSelect select, const std::vector<int>* valuesList, int defaultValue) {
    if (!m_Group) m_Group = GetComponent<ToggleGroup>();
    onSelect = std::move(select);
    const Ref<ListTogglesGroup> self(this);
    auto handler = [self](int id) {
        if (ListTogglesGroup* g = self.get()) g->OnItemSelected(id);
    };
    for (size_t i = 0; i < toggleItems.size(); ++i) {
        ListToggleItem* item = toggleItems[i].get();
        if (!item) continue;
        // With a list, an item past its end takes its own index: three items with {5, 7} get 5, 7
        // and 2. Without a list the items keep the ids they have.
        if (valuesList)
            item->Init(m_Group.get(),
                       i < valuesList->size() ? (*valuesList)[i] : static_cast<int>(i), handler);
        else
            item->Init(m_Group.get(), handler);
    }
    for (const auto& entry : toggleItems)
        if (ListToggleItem* item = entry.get()) item->setIsOn(false);
    for (const auto& entry : toggleItems) {
        ListToggleItem* item = entry.get();
        if (!item || item->id != defaultValue) continue;
        item->setIsOn(true);
        // setIsOn is silent, so the default is reported here. The first item with that id wins;
        // when none has it, nothing is switched on or reported.
        OnItemSelected(defaultValue);
        break;
    }
}

}  // namespace rc
