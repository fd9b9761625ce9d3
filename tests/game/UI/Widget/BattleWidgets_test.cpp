/*
 * Checks the widgets the level interface lays over the 3D level: pop-up numbers, a character's
 * info widget and the coin bar. The tests call the panel or its widget manager, run frames, and
 * compare widget positions with the panel's own projection of the player's position. Since widgets
 * are destroyed as they expire or are hidden, a Ref tells whether one is still there. Missing
 * templates and a missing manager are put in place by hand, to show that the level carries on
 * without pop-ups.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.hpp"
#include "engine/platform/Log.hpp"
#include "game/UI/Widget/BattleUIWidgetInfoController.hpp"
#include "game/UI/Widget/NumController.hpp"
#include "tests/game/Battle/LevelDisplayTest.hpp"

namespace rc {
namespace {

class BattleWidgetsTest : public test::LevelDisplayTest {
  protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests may use the three
    // pointers unchecked.
    void SetUp() override {
        ASSERT_NE(BootIntoLevelPastTutorial(), nullptr);
        panel = Panel();
        ASSERT_NE(panel, nullptr);
        // The cast gives null if the panel carries another kind of manager, which the next check
        // turns into a failure.
        widgets = dynamic_cast<MBattleUIWidgetInfoCtrl*>(panel->widgetInfoController());
        ASSERT_NE(widgets, nullptr) << "the level interface carries the game's widget manager";
        ASSERT_NE(widgets->numInfoParent.get(), nullptr);
        me = Controller()->me();
        ASSERT_NE(me, nullptr);
    }
    std::vector<NumInfoUi*> PopUps() const {
        return widgets->numInfoParent->GetComponentsInChildren<NumInfoUi>(false);
    }
    // Counts records of whatever level that contain the text, so a message repeated under another
    // severity would count too.
    static int Count(const LogCapture& log, std::string_view what) {
        int n = 0;
        for (const LogRecord& r : log.records())
            if (r.message.find(what) != std::string::npos) ++n;
        return n;
    }

    // Plain pointers into the booted level, valid only as long as that level stays loaded.
    MBattleMainUI* panel = nullptr;
    MBattleUIWidgetInfoCtrl* widgets = nullptr;
    Player* me = nullptr;
};

TEST_F(BattleWidgetsTest, AWinShowsItsScoreRisingOverThePlayer) {
    panel->OnClickStart();
    Frames(2);
    // The result is made by hand and passed straight to OnBattleEnd, so no chase has to be played
    // out.
    auto result = std::make_shared<BattleResult>();
    result->level = 1;
    result->win = true;
    result->score = 10;
    LogCapture log;
    panel->OnBattleEnd(result);
    std::vector<NumInfoUi*> pops = PopUps();
    ASSERT_EQ(pops.size(), 1u);
    NumInfoUi* pop = pops[0];
    ASSERT_NE(pop->numText.get(), nullptr);
    EXPECT_EQ(pop->numText->text(), "+ 10");
    EXPECT_TRUE(log.Contains("show num:10"));
    EXPECT_EQ(pop->reference(), &me->node());
    // The number must start where the player's position projects with winNumOffset applied.
    const Vec3 over =
        panel->WorldPosToUICameraPos(me->node().position(), MBattleMainUI::winNumOffset);
    EXPECT_NEAR(pop->node().position().x, over.x, 1e-2);
    EXPECT_NEAR(pop->node().position().y, over.y, 1e-2);
    // Guards the two position checks: zero vectors on both sides would agree without proving
    // anything.
    EXPECT_NE(over, Vec3(0, 0, 0)) << "the level has a camera";
    EXPECT_LT(pop->node().localScale().x, 0.05f) << "pops in from nothing";

    // The result screen takes over soon after; half a second in, the number has risen.
    Ref<NumInfoUi> live(pop);
    Frames(30);
    ASSERT_NE(live.get(), nullptr);
    // Compared with the starting height, so the number must have climbed by more than one unit
    // while reaching full size.
    EXPECT_GT(pop->node().position().y, over.y + 1) << "rises";
    EXPECT_NEAR(pop->node().localScale().x, 1, 1e-3);
}

TEST_F(BattleWidgetsTest, ALossShowsNoNumber) {
    auto loss = std::make_shared<BattleResult>();
    loss->level = 1;
    // The score is set and win is left unset, so it is the loss and not a zero score that keeps
    // the number away.
    loss->score = 10;
    panel->OnBattleEnd(loss);
    EXPECT_TRUE(PopUps().empty());
}

TEST_F(BattleWidgetsTest, ANegativeNumberShowsItsMagnitudeInTheMinusColourAndZeroAsPlus) {
    // The sign is written apart from the magnitude: -5 gives "- 5", and 0 below gives "+ 0". The
    // last flag differs between the two calls and makes the second pop-up follow the player.
    NumInfoUi* minus = panel->AddNumInfo(-5, &me->node(), {0, 0, 0}, false, {0, 0, 0}, false);
    ASSERT_NE(minus, nullptr);
    EXPECT_EQ(minus->numText->text(), "- 5");
    EXPECT_EQ(minus->numText->color(), minus->minusColor);
    NumInfoUi* zero = panel->AddNumInfo(0, &me->node(), {0, 0, 0}, false, {0, 0, 0}, true);
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->numText->text(), "+ 0");
    EXPECT_NE(zero->numText->color(), zero->minusColor);

    // Without rise or follow it stays put; following, it keeps over its character.
    const Vec3 still = minus->node().position();
    // Moving the player tells the two apart: the first must keep exactly its old position, the
    // second must land on the new projection.
    me->node().setPosition(me->node().position() + Vec3(2, 0, 3));
    Frames(3);
    EXPECT_EQ(minus->node().position(), still);
    const Vec3 over = panel->WorldPosToUICameraPos(me->node().position(), {0, 0, 0});
    EXPECT_NEAR(zero->node().position().x, over.x, 1e-2);
    EXPECT_NEAR(zero->node().position().y, over.y, 1e-2);

    Ref<NumInfoUi> a(minus), b(zero);
    // With the 3 frames above, this makes 53 of the 60 in a second, so the pop-up is still there;
    // 15 more make 68 and it is gone.
    Frames(50);
    EXPECT_NE(a.get(), nullptr);
    Frames(15);
    EXPECT_EQ(a.get(), nullptr) << "gone a second after it appeared";
    EXPECT_EQ(b.get(), nullptr);
}

TEST_F(BattleWidgetsTest, AMissingPopUpTemplateIsLoggedOnceAndTheLevelGoesOn) {
    widgets->numInfoUiPref = nullptr;
    widgets->numInfoUiPath = "Scene/Battle/UI/Widget/NoSuchWidget";
    // A manager whose template is already loaded keeps it, so take a fresh one.
    auto* fresh = Node::Create("Fresh", &widgets->node())->AddComponent<MBattleUIWidgetInfoCtrl>();
    fresh->numInfoUiPath = "Scene/Battle/UI/Widget/NoSuchWidget";
    panel->m_BattleWidgetInfoController = fresh;
    LogCapture log;
    // Three failed requests must leave a single log line, so a missing template cannot flood the
    // log during play.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(panel->AddNumInfo(4, &me->node(), {0, 0, 0}, true, {0, 100, 0}, true), nullptr);
    EXPECT_EQ(Count(log, "widget template missing"), 1);
    // The level must still start and run with the broken manager in place.
    panel->OnClickStart();
    Frames(30);
    EXPECT_TRUE(Controller()->GamePlaying());

    panel->m_BattleWidgetInfoController = nullptr;
    EXPECT_EQ(panel->AddNumInfo(4, &me->node(), {0, 0, 0}, true, {0, 100, 0}, true), nullptr)
        << "no manager, no pop-up";
}

TEST_F(BattleWidgetsTest, ACharactersInfoWidgetIsReusedFollowsItAndGoesWithHidePlayerInfo) {
    // The projection is passed in as a function, so the widget manager gets screen positions from
    // this panel.
    auto func = [this](const Vec3& p, const Vec3& o) { return panel->WorldPosToUICameraPos(p, o); };
    PlayerInfo* info = widgets->ShowPlayerInfo(me, 0.87f, func, {0, 2, 0});
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->player(), me);
    EXPECT_TRUE(info->node().activeInHierarchy());
    // The second request differs in its value, 0.5 against 0.87, and still returns the widget
    // already tied to this player.
    EXPECT_EQ(widgets->ShowPlayerInfo(me, 0.5f, func, {0, 2, 0}), info)
        << "asked twice, one widget";

    me->node().setPosition(me->node().position() + Vec3(1, 0, 4));
    Frames(1);
    // TransformPoint puts the offset of 2 up into the player's own space first, so the expected
    // point also respects the player's rotation and scale.
    const Vec3 over = panel->WorldPosToUICameraPos(me->node().TransformPoint({0, 2, 0}), {0, 0, 0});
    EXPECT_NEAR(info->node().position().x, over.x, 1e-2);
    EXPECT_NEAR(info->node().position().y, over.y, 1e-2);

    Ref<PlayerInfo> old(info);
    panel->HidePlayerInfo(me);
    Frames(1);
    EXPECT_EQ(old.get(), nullptr);
    // After hiding, the manager must not hand back the destroyed widget but make a new one.
    PlayerInfo* again = widgets->ShowPlayerInfo(me, 1, func, {0, 2, 0});
    ASSERT_NE(again, nullptr);
    EXPECT_NE(Ref<PlayerInfo>(again).get(), nullptr);
    // Nothing is checked afterwards: the call with a null player only has to return.
    panel->HidePlayerInfo(nullptr);
}

TEST_F(BattleWidgetsTest, TheCoinBarCountsUpToTheProfileAndFollowsItsChanges) {
    auto* bar = panel->GetComponentInChildren<NumController>(true);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->coinText.get(), nullptr);
    Text* label = bar->coinText->m_NumText.get();
    ASSERT_NE(label, nullptr);
    GameUser* user = game->user();
    EXPECT_EQ(bar->coinText->num(), user->coin());
    // The label does not have to jump: it gets 42 frames in all to count up by 90.
    user->UpdateCoin(user->coin() + 90, false);
    Frames(2);
    EXPECT_LT(bar->coinText->curShowNum(), user->coin() + 1);
    Frames(40);
    // The expected text comes from the same formatter, so the check does not depend on how large
    // the profile's total is.
    EXPECT_EQ(label->text(), NumShow::Format(user->coin(), "", "", 0)) << "counted up";

    // The profile outlives the bar. A change after the bar is destroyed must not reach the dead
    // counter.
    DestroyImmediate(&bar->node());
    user->UpdateCoin(user->coin() + 5, false);  // no counter left to update
}

}  // namespace
}  // namespace rc
