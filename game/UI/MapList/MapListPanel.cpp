/*
 * Fills the level list and the bonus row by copying template nodes, then scrolls to the player's
 * place in the list. MapListPanel::Init drives the work: it replaces the items, sizes their
 * parent, scrolls, and builds the bonus buttons. A click travels from the item through the
 * callback it was given to the panel, and from there to the listener. Sizing and scrolling depend
 * on a grid with a fixed column count.
 */
#include "game/UI/MapList/MapListPanel.hpp"

#include <fmt/format.h>

#include <cmath>

#include "engine/ui/Canvas.hpp"
#include "engine/ui/LayoutGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "framework/Utils/GameDebug.hpp"
#include "framework/Utils/OrvoFunctions.hpp"
#include "framework/View/Guarded.hpp"

namespace rc {

void MapListItem::DeclareFields(FieldList<MapListItem>& f) {
    f.Add("lvText", &MapListItem::lvText)
        .Add("nameText", &MapListItem::nameText)
        .Add("activeGo", &MapListItem::activeGo)
        .Add("disactiveGo", &MapListItem::disactiveGo)
        .Add("currentGo", &MapListItem::currentGo)
        .Add("stars", &MapListItem::stars);
}

void MapListItem::Awake() {
    if (auto* button = GetComponent<Button>())
        button->onClick().AddListener([self = Ref<MapListItem>(this)] {
            if (MapListItem* item = self.get()) item->OnClick();
        });
}

void MapListItem::OnEnable() {
    node().setLocalPosition({0, 0, 0});
}

// May be called again to show other data. Null data leaves the item looking as it did, though the
// new callback is kept.
void MapListItem::Init(std::shared_ptr<MapListItemData> itemData, OnClickAction onSelect) {
    m_Data = std::move(itemData);
    m_OnClick = std::move(onSelect);
    if (!m_Data) return;
    const bool unlocked = m_Data->active;
    if (Text* label = lvText.get())
        label->setText(unlocked ? fmt::format("{0}", m_Data->level) : "?");
    // The current level wears its own look instead of the passed one, where there is one.
    const bool current = unlocked && m_Data->current && currentGo;
    // With a current look assigned, one of the three looks is on at a time. Without it, the
    // current level falls back to the passed look.
    if (Node* n = activeGo.get()) n->SetActive(unlocked && !current);
    if (Node* n = disactiveGo.get()) n->SetActive(!unlocked);
    if (Node* n = currentGo.get()) n->SetActive(current);
    if (!stars.empty()) {
        GameDebug::LogShowy(fmt::format("star:{0}", m_Data->star));
        // Stars light from the front: a count of 2 turns on indexes 0 and 1 and turns the rest
        // off.
        for (size_t i = 0; i < stars.size(); ++i)
            if (Node* star = stars[i].get()) star->SetActive(static_cast<int>(i) < m_Data->star);
    }
}

void MapListItem::OnClick() {
    if (m_OnClick) {
        // The callback runs from a copy because it may rebuild the list and destroy this item, and
        // m_OnClick with it, while still running.
        const OnClickAction run = m_OnClick;
        run(this);
    }
}

void MapListPanel::DeclareFields(FieldList<MapListPanel>& f) {
    f.Add("itemParent", &MapListPanel::itemParent)
        .Add("MapListItemPref", &MapListPanel::MapListItemPref)
        .Add("backButton", &MapListPanel::backButton)
        .Add("scrollRect", &MapListPanel::scrollRect)
        .Add("bonusParent", &MapListPanel::bonusParent)
        .Add("bonusItemPref", &MapListPanel::bonusItemPref);
}

void MapListPanel::Awake() {
    PanelCommon::Awake();
    // The templates are only copied from, so they stay hidden and each copy is activated after it
    // is made.
    if (MapListItem* tmpl = MapListItemPref.get()) tmpl->node().SetActive(false);
    if (Button* tmpl = bonusItemPref.get()) tmpl->node().SetActive(false);
    if (Button* back = backButton.get())
        back->onClick().AddListener([self = Ref<MapListPanel>(this)] {
            if (MapListPanel* p = self.get()) p->GoBack();
        });
}

void MapListPanel::Init(std::shared_ptr<MapListPanelData> data, Ref<IMapListPanel> listener) {
    m_IMapListPanel = std::move(listener);
    m_Data = std::move(data);
    // The items of an earlier Init go first, so filling the panel twice does not double the list.
    OrvoFunctions::ClearList(&m_ItemList);
    if (!m_Data) return;
    MapListItem* tmpl = MapListItemPref.get();
    Node* parent = itemParent.get();
    for (size_t i = 0; i < m_Data->itemDatas.size(); ++i) {
        const auto& entry = m_Data->itemDatas[i];
        if (!entry) {
            GameDebug::LogError(fmt::format("data.itemDatas[{0}] == null", i));
            continue;
        }
        if (!tmpl) continue;
        // A return inside the lambda leaves only this item out; the loop goes on with the next
        // entry.
        Guarded([&] {
            MapListItem* item = Instantiate(*tmpl, parent);
            if (!item) return;
            item->node().SetActive(true);
            item->node().setLocalPosition({0, 0, 0});
            m_ItemList.emplace_back(item);
            const Ref<MapListPanel> self(this);
            item->Init(entry, [self](MapListItem* chosen) {
                if (MapListPanel* p = self.get()) p->OnSelectItem(chosen);
            });
        });
    }
    // The order matters: fitting counts the items just made, and scrolling measures the content
    // whose height the fitting may have changed.
    FitItemParent();
    ScrollToLastUnlocked();
    BuildBonusRow();
}

// Old buttons are destroyed immediately, so they do not share the row with the new ones for the
// rest of the frame. Without a template the row is just emptied.
void MapListPanel::BuildBonusRow() {
    for (Ref<Button>& old : m_BonusList)
        if (Button* b = old.get()) DestroyImmediate(&b->node());
    m_BonusList.clear();
    Button* tmpl = bonusItemPref.get();
    Node* parent = bonusParent.get();
    if (!tmpl || !m_Data) return;
    for (int track = 1; track <= m_Data->bonusTrackCount; ++track) {
        Guarded([&] {
            // With no parent assigned, the copies are placed beside the template.
            Button* button = Instantiate(*tmpl, parent ? parent : tmpl->node().parent());
            if (!button) return;
            button->node().SetActive(true);
            button->node().setName(fmt::format("Track{0}", track));
            if (Text* label = button->GetComponentInChildren<Text>())
                label->setText(fmt::format("{0}", track));
            m_BonusList.emplace_back(button);
            // The track number is captured by value, so each button keeps its own; tracks count
            // from 1.
            button->onClick().AddListener([self = Ref<MapListPanel>(this), track] {
                if (MapListPanel* p = self.get()) p->OnSelectBonusRun(track);
            });
        });
    }
}

void MapListPanel::ScrollToLastUnlocked() {
    ScrollRect* scroll = scrollRect.get();
    if (!scroll || !scroll->content() || !scroll->viewport()) return;
    // The rectangles are those of the screen as it is now.
    Canvas::ForceUpdateCanvases();
    // Position 1 is the top of the list, and it stays there if one of the returns below is taken.
    scroll->setVerticalNormalizedPosition(1);
    // An index into the built items, not a level number, so skipped entries do not shift the row.
    // It stays 0 when nothing is unlocked.
    size_t last = 0;
    for (size_t i = 0; i < m_ItemList.size(); ++i)
        if (MapListItem* item = m_ItemList[i].get(); item && item->data() && item->data()->active)
            last = i;
    Node* parent = itemParent.get();
    auto* grid = parent ? parent->GetComponent<GridLayoutGroup>() : nullptr;
    if (!grid || grid->constraint() != GridConstraint::FixedColumnCount) return;
    // The row of the highest level reached sits a third of the way down the view, so a
    // player far into the game sees where they are without scrolling.
    const float row = static_cast<float>(last / static_cast<size_t>(grid->constraintCount()));
    // With a top padding of 20, cells 200 high and a spacing of 10, row 5 starts at 20 + 5 * 210 =
    // 1070.
    const float rowTop =
        static_cast<float>(grid->padding().top) + row * (grid->cellSize().y + grid->spacing().y);
    const float view = scroll->viewport()->rect().height;
    const float hidden = scroll->content()->rect().height - view;
    // Content that fits the view cannot scroll, and a hidden height of 0 would divide by zero
    // below.
    if (hidden <= 0) return;
    // For a row top of 1070, a view of 900 and content of 2000, 1100 is hidden and down is 1070 -
    // 300 = 770, giving a position of 0.3. The clamp keeps the first and last rows from scrolling
    // past the ends.
    const float down = Mathf::Clamp(rowTop - view / 3, 0.0f, hidden);
    scroll->setVerticalNormalizedPosition(1 - down / hidden);
}

// Sets the parent's height to what the grid needs, so the scroll range covers every row. The
// height goes through sizeDelta, which equals the real height only when the parent's top and
// bottom anchors coincide.
void MapListPanel::FitItemParent() {
    Node* parent = itemParent.get();
    auto* grid = parent ? parent->GetComponent<GridLayoutGroup>() : nullptr;
    auto* rect = parent ? parent->GetComponent<RectTransform>() : nullptr;
    if (!grid || !rect || grid->constraint() != GridConstraint::FixedColumnCount) return;
    const int columns = grid->constraintCount();
    // Rounds up, so a part-filled row counts: 37 items in 5 columns give 41 / 5 = 8 rows with 7
    // gaps. An empty list gives 0 rows, and the max below keeps its gap count from going negative.
    const int rows = (static_cast<int>(m_ItemList.size()) + columns - 1) / columns;
    const float height = static_cast<float>(grid->padding().vertical()) +
                         static_cast<float>(rows) * grid->cellSize().y +
                         static_cast<float>(std::max(0, rows - 1)) * grid->spacing().y;
    Vec2 size = rect->sizeDelta();
    size.y = height;
    rect->setSizeDelta(size);
}

// The panel does not hide itself on a choice; what follows is up to the listener.
void MapListPanel::OnSelectItem(MapListItem* item) {
    if (IMapListPanel* l = listener()) l->OnSelectItem(item);
}

void MapListPanel::OnSelectBonusRun(int track) {
    if (IMapListPanel* l = listener()) l->OnSelectBonusRun(track);
}

void MapListPanel::GoBackToView() {
    if (IMapListPanel* l = listener()) l->OnClickGoBack();
}

}  // namespace rc
