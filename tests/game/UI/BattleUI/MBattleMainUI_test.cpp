/*
 * Boots into a level and drives its main interface through its callbacks, through simulated mouse
 * frames and by calling its end handler directly. Player input goes from the joypad, buttons or
 * start area to the panel, which starts the level when needed and passes the operation to its
 * listener. A recorder takes the listener's place and another takes the place of the analytics
 * service, so the tests can read what left the panel. Changes to the level's configuration have to
 * be made in the callback given to BootIntoLevel, before the level reads them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.hpp"
#include "game/DataAnalyse/Analytics.hpp"
#include "game/UI/BattleUI/LevelProgress.hpp"
#include "game/UI/BattleUI/StartButton.hpp"
#include "tests/game/Battle/LevelDisplayTest.hpp"

namespace rc {

// Everything the main interface hands on to its listener.
class RecordingBattleUI : public Component, public IMBattleUI {
    RC_COMPONENT(RecordingBattleUI, Component)

  public:
    void OnClickGoBack() override { calls.push_back("GoBack"); }
    void OnClickRestart() override { calls.push_back("Restart"); }
    void OnClickLevelList() override { calls.push_back("LevelList"); }
    void OnClickAdSkipLevel() override { calls.push_back("AdSkipLevel"); }
    void OnClickSetting() override { calls.push_back("Setting"); }
    // Moves keep their offset in a list of their own; the other operations leave only a name in
    // calls, in the order they arrive.
    void OnOptMove(Vec2 offset) override { moves.push_back(offset); }
    void OnOptStay(Vec2) override { calls.push_back("Stay"); }
    void OnOptStop() override { calls.push_back("Stop"); }
    void OnOptSkill() override { calls.push_back("Skill"); }
    void OnOptAttack() override { calls.push_back("Attack"); }

    std::vector<std::string> calls;
    std::vector<Vec2> moves;
};

// A listener with the buttons only.
class ButtonsOnlyUI : public Component, public IBattleMainUI {
    RC_COMPONENT(ButtonsOnlyUI, Component)

  public:
    // The bodies are empty because the test asks only whether the panel accepts such a listener,
    // not what it is told.
    void OnClickGoBack() override {}
    void OnClickRestart() override {}
    void OnClickLevelList() override {}
    void OnClickAdSkipLevel() override {}
    void OnClickSetting() override {}
};

namespace {

struct AnalyticsRecorder : IAnalyticsService {
    void ReportGameStarted(const std::string& level) override { started.push_back(level); }
    void ReportGameFinished(bool won, float score, const std::string& level,
                            const std::map<std::string, std::string>& extra) override {
        // Of the extra values only the number is kept, which is enough to check that none are
        // sent.
        finished.push_back({won, score, level, extra.size()});
    }
    struct Finished {
        bool won;
        float score;
        std::string level;
        size_t extras;
    };
    std::vector<std::string> started;
    std::vector<Finished> finished;
};

class MBattleMainUITest : public test::LevelDisplayTest {
  protected:
    // The recorder is installed before any test boots the game, so reports made while the level is
    // being entered are caught too.
    MBattleMainUITest() : analytics(std::make_shared<AnalyticsRecorder>()) {
        Analytics::SetService(analytics);
    }
    // The service is shared by the whole program, so it is taken out before the base fixture is
    // torn down and before the next test starts.
    ~MBattleMainUITest() override { Analytics::SetService(nullptr); }

    // The level with `limitTime` seconds on its clock.
    MBattleMainUI* LevelWithLimit(int limitTime) {
        // An ASSERT inside this lambda leaves only the lambda, so the boot goes on after a
        // failure. The tests therefore check the returned panel themselves.
        BootIntoLevel([&](MGame& g) {
            auto* config = dynamic_cast<MBattleDataConfig*>(g.battleDataConfig());
            ASSERT_NE(config, nullptr);
            ASSERT_FALSE(config->levels.empty());
            // The first entry is the level that a new profile enters.
            config->levels[0].limitTime = limitTime;
        });
        return Panel();
    }
    // Replaces the panel's listener with a recorder.
    RecordingBattleUI* Record(MBattleMainUI& panel) {
        // The recorder lives on a node of its own, so a test can destroy it without touching the
        // panel.
        auto* rec = Node::Create("Recorder")->AddComponent<RecordingBattleUI>();
        panel.setUiListener(rec);
        return rec;
    }

    std::shared_ptr<AnalyticsRecorder> analytics;
};

TEST_F(MBattleMainUITest, ANoLimitLevelHidesTheTimer) {
    // A limit of 0 stands for no limit at all, not for a clock that has already run out.
    MBattleMainUI* panel = LevelWithLimit(0);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->gameTimeText.get(), nullptr);
    EXPECT_FALSE(panel->gameTimeText->node().activeSelf());
}

TEST_F(MBattleMainUITest,
       ATimedLevelShowsItsLimitAtOnceInDigitGlyphsAndRefreshesEveryThirtyFrames) {
    // The two digits differ, so swapped tens and units would be noticed: 45 must show glyph 4 and
    // then glyph 5.
    MBattleMainUI* panel = LevelWithLimit(45);
    ASSERT_NE(panel, nullptr);
    SpriteNum* timer = panel->gameTimeText.get();
    ASSERT_NE(timer, nullptr);
    ASSERT_EQ(timer->numsSprite.size(), 10u) << "one glyph per digit";
    for (const auto& glyph : timer->numsSprite) ASSERT_NE(glyph, nullptr);
    ASSERT_NE(timer->decadeImg.get(), nullptr);
    ASSERT_NE(timer->unitImg.get(), nullptr);
    EXPECT_EQ(timer->num(), 45);
    EXPECT_EQ(timer->decadeImg->sprite(), timer->numsSprite[4]);
    EXPECT_EQ(timer->unitImg->sprite(), timer->numsSprite[5]);
    // The full limit is shown before this call; the countdown begins with it.
    panel->OnClickStart();
    // Once the clock has passed a second, the glyphs must follow, but only on frames whose
    // count divides by 30.
    std::vector<int> changedOn;
    int shown = timer->num();
    // A hundred frames in a row contain at least three whose count divides by 30, so the timer
    // gets several chances to refresh.
    for (int i = 0; i < 100; ++i) {
        Frames(1);
        if (timer->num() != shown) {
            // The counter has moved on past the frame that just ran.
            changedOn.push_back(Time::frameCount() - 1);
            shown = timer->num();
        }
    }
    ASSERT_FALSE(changedOn.empty());
    for (int frame : changedOn) EXPECT_EQ(frame % 30, 0) << "changed on frame " << frame;
    EXPECT_EQ(shown, Controller()->timeLeft());
    // The tens come from the division and the units from the remainder, so 44 would show glyph 4
    // twice.
    EXPECT_EQ(timer->decadeImg->sprite(), timer->numsSprite[static_cast<size_t>(shown / 10)]);
    EXPECT_EQ(timer->unitImg->sprite(), timer->numsSprite[static_cast<size_t>(shown % 10)]);
}

TEST_F(MBattleMainUITest, TheFirstJoypadMoveStartsTheLevelAndIsDeliveredAsAMove) {
    ASSERT_NE(BootIntoLevel(), nullptr);
    MBattleMainUI* panel = Panel();
    ASSERT_NE(panel, nullptr);
    RecordingBattleUI* rec = Record(*panel);
    // The callbacks are called by hand below, so the panel must have connected them first.
    ASSERT_TRUE(panel->joyPad->onMove);
    // One call has two effects: it starts the level, and the same offset still reaches the
    // listener, so the player's first push is not lost.
    panel->joyPad->onMove({0.5f, 1});
    EXPECT_TRUE(Controller()->GamePlaying());
    ASSERT_EQ(rec->moves.size(), 1u);
    EXPECT_EQ(rec->moves[0].x, 0.5f);
    EXPECT_EQ(rec->moves[0].y, 1.0f);
    EXPECT_FALSE(panel->homeObjs[0]->activeSelf()) << "the start area is a home object";
    EXPECT_TRUE(panel->battleObjs[0]->activeSelf());
    panel->joyPad->onStay({0, 0});
    // The joypad passes a position with the stop, but the listener's OnOptStop takes none, so only
    // the name is recorded.
    panel->joyPad->onStop({3, 4});
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"Stay", "Stop"}));
    EXPECT_EQ(analytics->started, std::vector<std::string>{"1"}) << "one start report";
}

TEST_F(MBattleMainUITest, AListenerWithoutThePlayerOperationsIsStoredAsNone) {
    ASSERT_NE(BootIntoLevel(), nullptr);
    MBattleMainUI* panel = Panel();
    ASSERT_NE(panel, nullptr);
    auto* buttons = Node::Create("Buttons")->AddComponent<ButtonsOnlyUI>();
    panel->setUiListener(buttons);
    EXPECT_EQ(panel->uiListener(), nullptr);
    // With no listener the skill press has nowhere to go and must simply return; a move still has
    // the start of the level to do.
    panel->OnClickSkill();
    panel->joyPad->onMove({0, 1});
    EXPECT_TRUE(Controller()->GamePlaying()) << "the move still starts the level";

    RecordingBattleUI* rec = Record(*panel);
    // The panel is not told about the destruction. Its stored reference has to notice by itself,
    // and the restart press afterwards must not reach the dead recorder.
    DestroyImmediate(&rec->node());
    EXPECT_EQ(panel->uiListener(), nullptr) << "a destroyed listener reads as none";
    panel->OnClickRestart();
}

TEST_F(MBattleMainUITest, ButtonsReachTheListenerByName) {
    ASSERT_NE(BootIntoLevel(), nullptr);
    MBattleMainUI* panel = Panel();
    ASSERT_NE(panel, nullptr);
    RecordingBattleUI* rec = Record(*panel);
    panel->OnClickGoBack();
    panel->OnClickRestart();
    panel->OnClickLevelList();
    panel->OnClickAdSkipLevel();
    panel->OnClickSetting();
    panel->OnClickSkill();
    // The order is compared as well, so a button wired to a neighbour's operation fails even
    // though every name is present.
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"GoBack", "Restart", "LevelList", "AdSkipLevel",
                                                    "Setting", "Skill"}));
}

struct StartAreaCase {
    const char* name;
    Vec2 moveTo;  // pixels from the press point, after the tap
    // Whether the level is expected to have started after the move.
    bool starts;
};

// Lets the test framework print the case name in its messages, where it would otherwise dump the
// raw bytes of the struct.
void PrintTo(const StartAreaCase& c, std::ostream* os) {
    *os << c.name;
}

class StartAreaTable : public MBattleMainUITest,
                       public ::testing::WithParamInterface<StartAreaCase> {};

TEST_P(StartAreaTable, ATapArmsTheStartAreaAndOnlyALaterMoveOfMoreThanTenPixelsStarts) {
    const StartAreaCase& c = GetParam();
    ASSERT_NE(BootIntoLevel(), nullptr);
    MBattleController* controller = Controller();
    ASSERT_NE(controller, nullptr);
    const Vec2 press{200, 500};
    // Down in one frame and up in the next makes a tap, which arms the area and leaves the level
    // waiting.
    MouseFrame(press, 1);
    MouseFrame(press, 0);
    Frames(5);
    EXPECT_FALSE(controller->GameStarted()) << "a tap does not start the level";
    // The distance counts from the press point in a straight line: {6, 8} is 10 pixels long, which
    // is not more than ten, while {10.1, 0} is.
    MouseFrame(press + c.moveTo);
    MouseFrame(press + c.moveTo);
    EXPECT_EQ(controller->GameStarted(), c.starts);
}

INSTANTIATE_TEST_SUITE_P(Cases, StartAreaTable,
                         ::testing::Values(StartAreaCase{"ExactlyTenPixels", {6, 8}, false},
                                           StartAreaCase{"JustOverTen", {10.1f, 0}, true},
                                           StartAreaCase{"FarAcrossTheScreen", {250, 400}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MBattleMainUITest, TheStartAreaFiresOnceAndThePanelThenShowsTheLevel) {
    ASSERT_NE(BootIntoLevel(), nullptr);
    MBattleMainUI* panel = Panel();
    ASSERT_NE(panel, nullptr);
    auto* start = panel->homeObjs[0]->GetComponent<StartButton>();
    ASSERT_NE(start, nullptr);
    // Pressing alone arms the area. The move 30 pixels up then fires it and disarms it, so it
    // cannot start the level again.
    MouseFrame({200, 500}, 1);
    EXPECT_TRUE(start->armed());
    MouseFrame({200, 530});
    EXPECT_FALSE(start->armed());
    EXPECT_TRUE(Controller()->GamePlaying());
    EXPECT_FALSE(panel->homeObjs[0]->activeSelf());
    EXPECT_TRUE(panel->joyPad->node().activeSelf());
    // A single entry shows that the start went through once, although the area and the panel both
    // take part in it.
    EXPECT_EQ(analytics->started, std::vector<std::string>{"1"});
}

TEST_F(MBattleMainUITest, TheProgressBarFillsTowardsFourShortOfTheGoalOnlyOnceStarted) {
    ASSERT_NE(BootIntoLevel(), nullptr);
    MBattleMainUI* panel = Panel();
    ASSERT_NE(panel, nullptr);
    auto* progress = panel->GetComponentInChildren<LevelProgress>(true);
    ASSERT_NE(progress, nullptr);
    MBattleController* controller = Controller();
    ASSERT_NE(controller->resultChecker(), nullptr);
    // The bar is full four units before the goal, so its track is goalZ - 4 long. With a goal at
    // 44 the track is 40 and the player, placed half way, stands at 20.
    const float goalZ = controller->resultChecker()->node().position().z;
    ASSERT_GT(goalZ, 4.0f);
    Player* me = controller->me();
    ASSERT_NE(me, nullptr);
    me->node().setPosition({0, 0, (goalZ - 4) / 2});
    Frames(2);
    EXPECT_EQ(progress->levelProgress->value(), 0.0f) << "not before the level starts";

    panel->OnClickStart();
    Frames(1);
    EXPECT_FLOAT_EQ(progress->levelEndPosz, goalZ - 4);
    EXPECT_EQ(progress->curLevelText->text(), "1");
    EXPECT_EQ(progress->nextLevelText->text(), "2");
    // Read again after the frame, because the player may have moved during it; the expected share
    // is worked out from where the player stands now.
    const float z = me->node().position().z;
    EXPECT_NEAR(progress->levelProgress->value(), z / progress->levelEndPosz, 1e-4f);
    // Rules out a bar that agrees only because both sides are close to zero.
    EXPECT_GT(progress->levelProgress->value(), 0.3f);

    // The rival's marker follows the rival along the same track, clamped to its ends.
    RectTransform* marker = progress->rivalMarker.get();
    ASSERT_NE(marker, nullptr);
    Enemy* rival = controller->enemy();
    ASSERT_NE(rival, nullptr);
    // One share on the track and one past either end: 0.75 stays as it is, 1.5 becomes 1 and -0.5
    // becomes 0.
    for (float share : {0.75f, 1.5f, -0.5f}) {
        rival->node().setPosition({0, 0, share * progress->levelEndPosz});
        // Called directly, so no frame runs in between in which the rival could move away from the
        // position just set.
        progress->Update();
        const float expected = std::clamp(share, 0.0f, 1.0f);
        EXPECT_NEAR(marker->anchorMin().x, expected, 1e-4f) << share;
        EXPECT_NEAR(marker->anchorMax().x, expected, 1e-4f) << share;
    }
    EXPECT_TRUE(marker->node().activeInHierarchy());
}

struct EndCase {
    const char* name;
    bool win;
    float score;
    // Kept apart from the score, since a loss has a score as well but earns nothing.
    float expectedCoinGain;
};

void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class LevelEndTable : public MBattleMainUITest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(LevelEndTable, TheEndIsReportedAndAWinCreditsTheScoreOnce) {
    const EndCase& c = GetParam();
    ASSERT_NE(BootIntoLevel(), nullptr);
    MBattleMainUI* panel = Panel();
    MBattleController* controller = Controller();
    ASSERT_NE(panel, nullptr);
    // Coins are compared by difference, so the test does not depend on what a new profile starts
    // with.
    const float coinsBefore = game->user()->coin();
    auto result = std::make_shared<BattleResult>();
    // Level 3 and map 2 are not those of the running level 1, so each check below shows whether a
    // value comes from the result or from the game.
    result->level = 3;
    result->mapId = 2;
    result->win = c.win;
    result->score = c.score;
    result->star = 2;
    LogCapture log;
    panel->OnBattleEnd(result);
    EXPECT_FLOAT_EQ(game->user()->coin(), coinsBefore + c.expectedCoinGain);
    EXPECT_EQ(controller->battleListener(), nullptr) << "the level stops reporting to the panel";
    const PersonalResultPanelData& data = Level()->resultPanelData();
    EXPECT_EQ(data.level, 3);
    EXPECT_EQ(data.mapId, 2);
    EXPECT_EQ(data.win, c.win);
    EXPECT_EQ(data.star, 2);
    // The result panel shows whole coins, cut off and not rounded: 7.5 shows as 7 while the user
    // is credited 7.5. After a loss it still carries the score, though nothing is credited.
    EXPECT_EQ(data.coin, static_cast<int>(c.score));
    ASSERT_EQ(analytics->finished.size(), 1u);
    EXPECT_EQ(analytics->finished[0].won, c.win);
    EXPECT_EQ(analytics->finished[0].score, c.score);
    EXPECT_EQ(analytics->finished[0].level, "3") << "the result's level, not the game's";
    EXPECT_EQ(analytics->finished[0].extras, 0u);
    // The log line names the game's own level, 1, whereas the analytics report above carries the
    // result's level, 3.
    EXPECT_TRUE(log.Contains("Game end level：1  score:"));

    // Time for a second credit to turn up, should a later step of the level's end add the score
    // again.
    Frames(30);
    EXPECT_FLOAT_EQ(game->user()->coin(), coinsBefore + c.expectedCoinGain) << "credited once";
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelEndTable,
                         ::testing::Values(EndCase{"Win", true, 10, 10},
                                           EndCase{"WinWithAFraction", true, 7.5f, 7.5f},
                                           EndCase{"Loss", false, 10, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rc
