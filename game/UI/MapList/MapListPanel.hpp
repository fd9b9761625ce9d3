#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/ui/Button.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Text.hpp"
#include "framework/UI/PanelCommon.hpp"

namespace rc {

// One level of the list.
struct MapListItemData {
    int level = 0;
    bool active = false;   // unlocked
    bool current = false;  // the level the player is on: drawn highlighted
    int star = 0;
};

// The list's content, in display order; a null entry is skipped with an error line.
struct MapListPanelData {
    std::vector<std::shared_ptr<MapListItemData>> itemDatas;
    // Bonus runner tracks offered beside the levels, numbered 1 to this.
    int bonusTrackCount = 0;
};

class MapListItem;

// What the level list reports; its display implements it.
class IMapListPanel {
  public:
    virtual ~IMapListPanel() = default;
    virtual void OnSelectItem(MapListItem* item) = 0;
    virtual void OnClickGoBack() = 0;
    // A bonus run was chosen (1-based track number).
    virtual void OnSelectBonusRun(int /*track*/) {}
};

// One button of the level list: the level number ("?" while locked), the unlocked or
// locked look and the stars earned.
class MapListItem : public Component {
    RC_COMPONENT(MapListItem, Component)

  public:
    using OnClickAction = std::function<void(MapListItem*)>;

    static void DeclareFields(FieldList<MapListItem>& f);

    // Binds the item's button.
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override { m_Data.reset(); }

    void Init(std::shared_ptr<MapListItemData> itemData, OnClickAction onSelect);
    void OnClick();

    const std::shared_ptr<MapListItemData>& data() const { return m_Data; }
    int level() const { return m_Data ? m_Data->level : 0; }

    Ref<Text> lvText;
    Ref<Text> nameText;
    Ref<Node> activeGo;
    Ref<Node> disactiveGo;
    // Laid over the unlocked look on the current level; optional.
    Ref<Node> currentGo;
    std::vector<Ref<Node>> stars;

  private:
    std::shared_ptr<MapListItemData> m_Data;
    OnClickAction m_OnClick;
};

// The level list screen: a grid of level buttons that scrolls inside its viewport when it
// is longer than the screen, and a back button.
class MapListPanel : public PanelCommon {
    RC_COMPONENT(MapListPanel, PanelCommon)

  public:
    static void DeclareFields(FieldList<MapListPanel>& f);

    // Hides the item template; binds the back button.
    void Awake() override;

    // Rebuilds the grid from scratch. The listener is held weakly: once it is destroyed the
    // list reports to no one.
    void Init(std::shared_ptr<MapListPanelData> data, Ref<IMapListPanel> listener);
    void OnSelectItem(MapListItem* item);
    void OnSelectBonusRun(int track);
    void GoBackToView() override;

    const std::vector<Ref<MapListItem>>& itemList() const { return m_ItemList; }
    const std::vector<Ref<Button>>& bonusList() const { return m_BonusList; }

    Ref<Node> itemParent;
    Ref<MapListItem> MapListItemPref;
    Ref<Button> backButton;
    // Scrolls the grid; optional.
    Ref<ScrollRect> scrollRect;
    // The bonus-run row: one copy of the template per track, under the parent; optional.
    Ref<Node> bonusParent;
    Ref<Button> bonusItemPref;

  private:
    // The grid's height follows its rows, so the scroll view knows how far it goes.
    void FitItemParent();
    void ScrollToLastUnlocked();
    void BuildBonusRow();
    IMapListPanel* listener() const { return m_IMapListPanel.get(); }

    std::shared_ptr<MapListPanelData> m_Data;
    std::vector<Ref<MapListItem>> m_ItemList;
    std::vector<Ref<Button>> m_BonusList;
    Ref<IMapListPanel> m_IMapListPanel;
};

}  // namespace rc
