// The level list: its items from records and from the profile, opened from the level's
// interface, scrolled, and a level chosen from it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/TextAsset.hpp"
#include "engine/core/Layers.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/RectTransformUtility.hpp"
#include "game/Avatar/RunnerRun.hpp"
#include "game/Avatar/RunnerSceneViewController.hpp"
#include "game/Battle/BattleUIViewController.hpp"
#include "game/Shell/Profile/GameUser.hpp"
#include "game/UI/BattleUI/BattleMainUI.hpp"
#include "game/UI/MapList/MapListDisplayController.hpp"
#include "tests/game/Shell/ShellTest.hpp"

namespace rc {
namespace {

// Leaves `current` at the type's default, so a test that needs a current level sets the flag on
// the item afterwards.
std::shared_ptr<MapListItemData> Item(int level, bool active, int star) {
    auto d = std::make_shared<MapListItemData>();
    d->level = level;
    d->active = active;
    d->star = star;
    return d;
}

// Each test boots the whole game and works on the running level scene. The pointers below are
// borrowed from the game and hold only while that scene is the active one; a test that enters
// another level or a bonus run asks the game for its active scene again.
class LevelListTest : public test::ShellTest {
  protected:
    void SetUp() override {
        game = Boot();
        ASSERT_NE(game, nullptr);
        // Gives the start-up time to end in the level scene. The cast that follows yields null for
        // any other scene, and a fatal failure in SetUp makes gtest skip the test body, so the
        // bodies use these pointers unchecked.
        Frames(240);
        level = dynamic_cast<MBattleSceneViewController*>(game->GetActiveScene());
        ASSERT_NE(level, nullptr);
        ui = level->battleSceneNav()->FindDisplay<MBattleUIViewController>();
        ASSERT_NE(ui, nullptr);
    }
    // Presses the interface's own button, so the list is built the way the interface builds it.
    // Returns null when the button is not found or no list display exists after 60 frames, which
    // is why callers assert on the result first. A test that wants a certain profile has to change
    // it before this call, because the list is filled on opening.
    MapListDisplayController* Open() {
        Node* button = ui->panel()->node().Find("Home/LevelList");
        if (!button) return nullptr;
        button->GetComponent<Button>()->Press();
        Frames(60);
        return level->battleSceneNav()->FindDisplay<MMapListViewController>();
    }
    // A rectangle's screen box through the UI camera.
    static Rect RectOnScreen(const RectTransform& rt) {
        // Brings pending layout up to date first; without it a row added or moved in this frame
        // could be measured at its old place.
        Canvas::ForceUpdateCanvases();
        const auto c = RectTransformUtility::GetWorldCorners(rt);
        Camera* camera = PanelCommon::uiCamera();
        // Corners 0 and 2 lie on one diagonal, so two points are enough for the box. Subtracting
        // them gives a positive width and height for a rectangle that is neither turned nor
        // mirrored.
        const Vec2 lo = RectTransformUtility::WorldToScreenPoint(camera, c[0]);
        const Vec2 hi = RectTransformUtility::WorldToScreenPoint(camera, c[2]);
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    static std::string Label(MapListItem* item) {
        return item->lvText ? item->lvText->text() : "?";
    }
    static int StarsShown(MapListItem* item) {
        int n = 0;
        // An unset star slot counts as not shown. The conditional covers the whole `s &&
        // s->activeSelf()`, so each slot adds 1 or 0.
        for (const auto& s : item->stars) n += s && s->activeSelf() ? 1 : 0;
        return n;
    }

    MGame* game = nullptr;
    MBattleSceneViewController* level = nullptr;
    MBattleUIViewController* ui = nullptr;
};

TEST_F(LevelListTest, ItemsShowTheirNumberLookAndStarsAndARebuildReplacesThem) {
    MapListDisplayController* list = Open();
    ASSERT_NE(list, nullptr);
    MapListPanel* panel = list->panel();
    ASSERT_NE(panel, nullptr);
    auto data = std::make_shared<MapListPanelData>();
    // The null sits in the middle on purpose: items after it move up one place, so level 2, third
    // in the data, becomes `items[1]` in the panel.
    data->itemDatas = {Item(1, true, 2), nullptr, Item(2, false, 0), Item(3, true, 3)};
    // Capturing starts just before Init. The comparison is with the complete list of errors, so a
    // second error of any kind would fail it too.
    LogCapture log;
    list->Init(data);
    EXPECT_EQ(log.errors(), std::vector<std::string>{"data.itemDatas[1] == null"});
    const auto& items = panel->itemList();
    ASSERT_EQ(items.size(), 3u) << "the missing entry is skipped, the rest kept in order";
    EXPECT_EQ(Label(items[0].get()), "1");
    EXPECT_EQ(StarsShown(items[0].get()), 2);
    EXPECT_TRUE(items[0]->activeGo->activeSelf());
    EXPECT_FALSE(items[0]->disactiveGo->activeSelf());
    EXPECT_EQ(Label(items[1].get()), "?");
    EXPECT_FALSE(items[1]->activeGo->activeSelf());
    EXPECT_TRUE(items[1]->disactiveGo->activeSelf());
    EXPECT_EQ(Label(items[2].get()), "3");

    data = std::make_shared<MapListPanelData>();
    data->itemDatas = {Item(7, true, 0)};
    // The item is both active and current. The checks below expect the current look alone, so
    // `current` takes precedence over `active`.
    data->itemDatas[0]->current = true;
    list->Init(data);
    // A frame passes before the parent's children are counted, so old rows whose deletion is put
    // off to the end of a frame are not included.
    Frames(1);
    ASSERT_EQ(panel->itemList().size(), 1u);
    EXPECT_TRUE(panel->itemList()[0]->currentGo->activeSelf()) << "the current level stands out";
    EXPECT_FALSE(panel->itemList()[0]->activeGo->activeSelf());
    EXPECT_EQ(panel->itemParent->childCount(), 1u) << "the earlier items are gone";
}

TEST_F(LevelListTest, TheProfileFillsTheListUnlockedUpToTheLevelReached) {
    // Level n sits at index n - 1. With level 4 reached, index 3 is the last unlocked item and the
    // current one, index 2 is a passed level and index 4 is still locked.
    game->user()->UpdateLevel(4);
    auto data = MMapListViewController::FromProfile(game->user());
    ASSERT_EQ(data->itemDatas.size(), 30u);
    EXPECT_TRUE(data->itemDatas[3]->active);
    EXPECT_FALSE(data->itemDatas[4]->active);
    EXPECT_EQ(data->itemDatas[2]->star, 3) << "a passed level was won, and every win earns three";
    EXPECT_EQ(data->itemDatas[3]->star, 0) << "the level being played has none yet";
    EXPECT_TRUE(data->itemDatas[3]->current);
    EXPECT_FALSE(data->itemDatas[2]->current);
    // The length follows progress: 45 gives 55 items, ten past the level reached, whereas level 4
    // above gives 30 and not 14.
    game->user()->UpdateLevel(45);
    EXPECT_EQ(MMapListViewController::FromProfile(game->user())->itemDatas.size(), 55u);
}

TEST_F(LevelListTest, TheLongListScrollsInsideItsMaskAndAChosenLevelIsEntered) {
    game->user()->UpdateLevel(3);
    MapListDisplayController* list = Open();
    ASSERT_NE(list, nullptr);
    MapListPanel* panel = list->panel();
    ASSERT_EQ(panel->itemList().size(), 30u);
    ScrollRect* scroll = panel->scrollRect.get();
    ASSERT_NE(scroll, nullptr);
    RectTransform* content = scroll->content();
    RectTransform* view = scroll->viewport();
    EXPECT_GT(content->rect().height, view->rect().height) << "thirty levels do not fit";
    const float top = content->anchoredPosition().y;
    Input::BeginFrame();
    // The pointer has to be over the list for the wheel to reach it; this point is the middle of
    // the 540 x 960 screen.
    Input::FeedMouseMove({270, 480});
    Input::FeedMouseScroll({0, -3});
    Frames(1);
    // Starts a new input frame so that the wheel step fed above is not applied again in later
    // frames.
    Input::BeginFrame();
    EXPECT_GT(content->anchoredPosition().y, top + 100) << "the wheel brings later levels up";
    // Position 1 is the top of the list, so this undoes the wheel step before an item is chosen.
    scroll->setVerticalNormalizedPosition(1);

    // Index 2 is level 3, the level reached and therefore unlocked. The chosen number is readable
    // from the game at once, while the scene needs the frames below to change, so the new scene is
    // fetched anew instead of using `level`.
    panel->itemList()[2]->OnClick();
    EXPECT_EQ(Game::s_CurLevel(), 3);
    Frames(120);
    auto* entered = dynamic_cast<MBattleSceneViewController*>(game->GetActiveScene());
    ASSERT_NE(entered, nullptr);
    EXPECT_EQ(entered->battleData()->level, 3);
}

TEST_F(LevelListTest, AListOpensWithTheHighestLevelReachedInView) {
    game->user()->UpdateLevel(45);
    MapListDisplayController* list = Open();
    ASSERT_NE(list, nullptr);
    MapListPanel* panel = list->panel();
    ASSERT_EQ(panel->itemList().size(), 55u);
    ScrollRect* scroll = panel->scrollRect.get();
    const Rect view = RectOnScreen(*scroll->viewport());
    // Index 44 holds level 45. Both boxes are in screen coordinates, so the two checks below say
    // that the row lies wholly between the lower and upper edges of the viewport.
    const Rect reached = RectOnScreen(*panel->itemList()[44]->node().GetComponent<RectTransform>());
    EXPECT_GE(reached.y, view.y);
    EXPECT_LE(reached.y + reached.height, view.y + view.height) << "level 45 is in view";
    EXPECT_LT(scroll->verticalNormalizedPosition(), 0.9f) << "the list is no longer at its top";

    // Refills the list that is already open and scrolled down. The position must be worked out
    // again from the new profile, not carried over from the earlier fill.
    game->user()->UpdateLevel(2);
    list->Init(MMapListViewController::FromProfile(game->user()));
    Frames(1);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 0.001f) << "early levels: the top";
}

TEST_F(LevelListTest, EachBonusRunButtonOpensItsTrack) {
    MapListDisplayController* list = Open();
    ASSERT_NE(list, nullptr);
    MapListPanel* panel = list->panel();
    // The count is converted to size_t so that both sides of the comparison are unsigned.
    ASSERT_EQ(panel->bonusList().size(), static_cast<size_t>(RunnerTrackCount()));
    // Tracks are numbered from 1: the button at index 1 is labelled "2" and must open track 2, as
    // the last check confirms.
    Button* second = panel->bonusList()[1].get();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetComponentInChildren<Text>()->text(), "2");
    EXPECT_FALSE(panel->bonusItemPref->node().activeSelf()) << "the template stays hidden";
    // A second fill of the list does not pile up buttons.
    list->Init(MMapListViewController::FromProfile(game->user()));
    ASSERT_EQ(panel->bonusList().size(), static_cast<size_t>(RunnerTrackCount()));

    // The track's scenery names its layers, as the program's table gives them.
    auto layers = Resources::Load<TextAsset>("Settings/Layers");
    ASSERT_TRUE(layers && LayerMask::Load(nlohmann::json::parse(layers->text())));
    // Takes the button from the panel again, since the second Init may have replaced the one held
    // in `second`.
    panel->bonusList()[1]->Press();
    Frames(120);
    auto* bonus = dynamic_cast<RunnerSceneViewController*>(game->GetActiveScene());
    ASSERT_NE(bonus, nullptr) << "the bonus run is the display on screen";
    ASSERT_NE(bonus->level(), nullptr);
    EXPECT_EQ(bonus->level()->trackId(), 2);
}

TEST_F(LevelListTest, BackReturnsToTheLevelsInterface) {
    MapListDisplayController* list = Open();
    ASSERT_NE(list, nullptr);
    list->panel()->backButton->Press();
    Frames(90);
    EXPECT_EQ(level->battleSceneNav()->GetPeek(), ui);
    // The controller outlives its panel: `list` is still used here while its panel is gone, so
    // panel() has to be asked again after a return and not kept.
    EXPECT_EQ(list->panel(), nullptr) << "the list's panel is deleted once it is hidden";
}

}  // namespace
}  // namespace rc
