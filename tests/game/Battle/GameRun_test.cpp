/*
 * Plays complete runs of the game without a window and judges them by the JSON report that
 * RunGameHeadless returns, with its levels, coins, screens and error. Runs within a test share one
 * temporary data folder, so progress carries over through the stored preferences as it would
 * between two launches. The last test leaves the game aside and checks the parser that takes the
 * run options out of the command line.
 */
#include "game/Battle/GameRun.hpp"

#include <gtest/gtest.h>

#include "engine/platform/Files.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Prefs.hpp"
#include "engine/window/Screen.hpp"
#include "framework/Localization/Localization.hpp"
#include "support/EngineTest.hpp"

namespace rc {
namespace {

// Whole runs of the program on one data folder, each a fresh start as the program makes it:
// stored preferences are read again from the folder, nothing carries over in memory.
class GameRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host.scene = "Scene/Launch/FirstScene";
        host.seed = 7;
        host.dataDir = dir.path();
        host.frames = 0;
    }
    // These settings are static and would outlast the fixture, still pointing at a temporary
    // folder that is about to go.
    void TearDown() override {
        PlayerPrefs::SetStorePath("");
        Files::SetPersistentDataPath("");
        Localization::ResetInstance();
    }
    // The report comes back whether or not the run succeeded; `ok` tells which. Tests print the
    // report when `ok` is false.
    nlohmann::json Run(GameRunOptions::Bot bot, int levels, bool* ok) {
        PlayerPrefs::SetStorePath(dir.path() / "prefs.json");
        Localization::ResetInstance();
        GameRunOptions run;
        run.levels = levels;
        run.bot = bot;
        return RunGameHeadless(host, run, ok);
    }

    // Declared first and so destroyed last, which keeps the log captured while the folder below is
    // cleaned up.
    LogCapture quiet;
    test::TempDir dir;
    HostOptions host;
};

int Count(const nlohmann::json& screens, const std::string& name) {
    int n = 0;
    // The comparison is a bool and adds 1 for a match and 0 otherwise.
    for (const auto& s : screens) n += s.get<std::string>() == name;
    return n;
}

// Three runs on one folder: level 1 is won, level 2 is lost twice, and level 2 is then won. Each
// run starts from what the one before it stored.
TEST_F(GameRunTest, WonThenLostThenRetriedAndARestartResumesTheSavedLevelAndCoins) {
    bool ok = false;
    const nlohmann::json first = Run(GameRunOptions::Bot::Chase, 1, &ok);
    ASSERT_TRUE(ok) << first.dump();
    ASSERT_EQ(first["levels"].size(), 1u);
    const auto& won = first["levels"][0];
    EXPECT_EQ(won["level"], 1);
    EXPECT_EQ(won["mapId"], 1);
    EXPECT_TRUE(won["win"]);
    EXPECT_GE(won["star"].get<int>(), 1);
    // Kept for the later runs: the losses must leave the balance at this value, and the last win
    // must add to it.
    const float reward = won["score"].get<float>();
    EXPECT_GT(reward, 0);
    EXPECT_FLOAT_EQ(won["coins"].get<float>(), reward) << "credited once, from a new profile";
    const auto& screens = first["screens"];
    // Indexing a const JSON array past its end is undefined, so the size is asserted before the
    // four entries are read.
    ASSERT_GE(screens.size(), 4u);
    EXPECT_EQ(screens[0], "SplashSceneDisplayController");
    EXPECT_EQ(screens[1], "MBattleSceneViewController");
    EXPECT_EQ(screens[2], "MBattleUIViewController");
    EXPECT_EQ(screens[3], "ResultUIViewController");
    // One level was asked for, yet the battle display appears twice: the run goes on until the
    // press of next has entered level 2.
    EXPECT_EQ(Count(screens, "MBattleSceneViewController"), 2) << "next entered level 2";

    // Nobody at the joypad: level 2 is lost, and again plays level 2 once more.
    const nlohmann::json second = Run(GameRunOptions::Bot::Idle, 2, &ok);
    ASSERT_TRUE(ok) << second.dump();
    ASSERT_EQ(second["levels"].size(), 2u);
    for (const auto& lost : second["levels"]) {
        EXPECT_EQ(lost["level"], 2);
        EXPECT_FALSE(lost["win"]);
        EXPECT_FLOAT_EQ(lost["coins"].get<float>(), reward) << "a loss credits nothing";
    }
    // Playing a lost level again keeps its map.
    EXPECT_EQ(second["levels"][0]["mapId"], second["levels"][1]["mapId"]);

    const nlohmann::json third = Run(GameRunOptions::Bot::Chase, 1, &ok);
    ASSERT_TRUE(ok) << third.dump();
    ASSERT_EQ(third["levels"].size(), 1u);
    // Neither loss moved the saved level on, so this run starts at 2, not at 3.
    EXPECT_EQ(third["levels"][0]["level"], 2) << "resumed at the saved level";
    EXPECT_TRUE(third["levels"][0]["win"]);
    EXPECT_FLOAT_EQ(third["levels"][0]["coins"].get<float>(),
                    reward + third["levels"][0]["score"].get<float>())
        << "the saved coins plus this level's";
}

TEST_F(GameRunTest, WithDemoAdsTheThirdNextPressShowsAnInterstitialAndTheGameGoesOn) {
    GameRunOptions run;
    // Three won levels mean three presses of next, the number after which the ad is due.
    run.levels = 3;
    run.demoAds = true;
    PlayerPrefs::SetStorePath(dir.path() / "prefs.json");
    bool ok = false;
    const nlohmann::json report = RunGameHeadless(host, run, &ok);
    ASSERT_TRUE(ok) << report.dump();
    const auto& screens = report["screens"];
    EXPECT_EQ(Count(screens, "DemoAd"), 1);
    std::vector<std::string> order;
    for (const auto& s : screens)
        if (s == "ResultUIViewController" || s == "DemoAd") order.push_back(s);
    // The filtered list proves the order as well as the count: the ad follows the third result and
    // not an earlier one.
    EXPECT_EQ(order, (std::vector<std::string>{"ResultUIViewController", "ResultUIViewController",
                                               "ResultUIViewController", "DemoAd"}));
    EXPECT_EQ(screens.back(), "MBattleUIViewController") << "level 4 came after the ad";
}

TEST_F(GameRunTest, ALevelThatNeverEndsStopsTheRunWithAnError) {
    GameRunOptions run;
    run.levels = 1;
    run.bot = GameRunOptions::Bot::Idle;
    // Lowers the frame limit far enough that a level with nobody playing cannot finish first.
    run.maxLevelFrames = 120;
    PlayerPrefs::SetStorePath(dir.path() / "prefs.json");
    // Starts as true, so the check below proves that the run wrote false into it.
    bool ok = true;
    const nlohmann::json report = RunGameHeadless(host, run, &ok);
    EXPECT_FALSE(ok);
    ASSERT_TRUE(report.contains("error"));
    EXPECT_NE(report["error"].get<std::string>().find("did not end within 120 frames"),
              std::string::npos);
    // A level that did not end gets no entry, not even as a loss.
    EXPECT_TRUE(report["levels"].empty());
}

TEST(GameRunArguments, TakeTheRunOptionsAndRefuseWhatDoesNotFit) {
    // One command line and what must come of it. `levels` 0 stands for no run being requested, and
    // `rest` is what has to remain in the arguments afterwards.
    struct Case {
        std::vector<std::string> args;
        std::string error;
        int levels;
        GameRunOptions::Bot bot;
        bool demoAds;
        std::vector<std::string> rest;
    };
    // In the first case --levels 3, --bot idle and --demo-ads are taken out, and --headless --seed
    // 2 stay in their order. Without --levels, --bot is left in place, even with its value.
    // --demo-ads is taken either way.
    const std::vector<Case> cases = {
        {{"--headless", "--levels", "3", "--bot", "idle", "--demo-ads", "--seed", "2"},
         "",
         3,
         GameRunOptions::Bot::Idle,
         true,
         {"--headless", "--seed", "2"}},
        {{"--levels", "2"}, "", 2, GameRunOptions::Bot::Chase, false, {}},
        {{"--map", "1", "--bot", "random"},
         "",
         0,
         GameRunOptions::Bot::Chase,
         false,
         {"--map", "1", "--bot", "random"}},
        {{"--demo-ads"}, "", 0, GameRunOptions::Bot::Chase, true, {}},
        {{"--levels", "0"}, "--levels needs a count of 1 or more", 0, {}, false, {}},
        {{"--levels"}, "missing value after --levels", 0, {}, false, {}},
        {{"--levels", "1", "--bot", "fast"}, "--bot is chase, random or idle", 0, {}, false, {}},
        {{"--levels", "1", "--map", "2"},
         "--levels plays the game's own levels and takes no --map",
         0,
         {},
         false,
         {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        std::optional<GameRunOptions> run;
        bool demoAds = false;
        EXPECT_EQ(TakeGameRunArguments(args, run, demoAds), c.error) << c.args.size();
        // After an error the remaining outputs are not compared, so callers should not rely on
        // them.
        if (!c.error.empty()) continue;
        EXPECT_EQ(run.has_value(), c.levels > 0);
        if (run) {
            EXPECT_EQ(run->levels, c.levels);
            EXPECT_EQ(run->bot, c.bot);
            EXPECT_EQ(run->demoAds, c.demoAds);
        }
        // Reported apart from the run options, because --demo-ads alone sets it while `run` stays
        // empty.
        EXPECT_EQ(demoAds, c.demoAds);
        EXPECT_EQ(args, c.rest);
    }
}

}  // namespace
}  // namespace rc
