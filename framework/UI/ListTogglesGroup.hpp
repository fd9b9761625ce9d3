#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"

namespace rc {

// One entry of a radio-button list: a toggle with an id, reporting the id when a player
// switches it on. Changes made by code, and those in the first half second after it was
// created, are not reported.
class ListToggleItem : public Component {
    RC_COMPONENT(ListToggleItem, Component)

  public:
    using OnValueChange = std::function<void(int)>;

    static void DeclareFields(FieldList<ListToggleItem>& f);

    void Awake() override;
    void OnDestroy() override { Clear(); }

    void Init(ToggleGroup* group, int id, OnValueChange onValueChange);
    void Init(ToggleGroup* group, int id, const std::string& titleName,
              OnValueChange onValueChange);
    void Init(OnValueChange onValueChange);
    // The asset's id stays.
    void Init(ToggleGroup* group, OnValueChange onValueChange);

    std::string title() const;
    bool isOn() const;
    // Only a change is made, and it is not reported.
    void setIsOn(bool value);
    void SetInteractable(bool interact);
    void OnToggleValueChange(bool isOn);
    virtual void Clear();

    // Seconds after creation during which changes are not reported.
    static constexpr float quietTime = 0.5f;

    int id = 0;
    Ref<Text> titleText;
    bool InCodeSetIsOn = false;

  protected:
    virtual void _OnToggleValueChange(bool isOn) { (void)isOn; }

  private:
    Toggle* toggle();

    Ref<Toggle> m_Toggle;
    OnValueChange m_OnValueChange;
};

// A radio-button list over a toggle group: one item selected, the selection reported by id.
class ListTogglesGroup : public Component {
    RC_COMPONENT(ListTogglesGroup, Component)

  public:
    using OnSelect = std::function<void(int)>;

    static void DeclareFields(FieldList<ListTogglesGroup>& f);

    void Awake() override;

    void Init(OnSelect onSelect, int defaultValue);
    // Items take their ids from `valuesList` (by position; the position itself beyond its
    // end), or without a list keep their own. Every item is switched off, then the first one
    // with the id `defaultValue` on, and that selection is reported; with none, nothing is
    // selected or reported.
    void Init(OnSelect onSelect, const std::vector<int>* valuesList, int defaultValue);

    ToggleGroup* group() const { return m_Group.get(); }

    std::vector<Ref<ListToggleItem>> toggleItems;

  private:
    void OnItemSelected(int id);

    Ref<ToggleGroup> m_Group;
    OnSelect onSelect;
    int m_SelectIndex = 0;
};

}  // namespace rc
