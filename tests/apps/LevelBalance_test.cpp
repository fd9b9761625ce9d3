// The first twenty levels as the built-in bots play them, the whole game headless: chasing
// wins nearly all of them, standing still loses each one.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/platform/Files.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Prefs.hpp"
#include "engine/window/Screen.hpp"
#include "framework/Localization/Localization.hpp"
#include "game/Battle/GameRun.hpp"
#include "support/EngineTest.hpp"

namespace rc {
namespace {

constexpr int kLevels = 20;

class LevelBalanceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host.scene = "Scene/Launch/FirstScene";
        host.seed = 1;
        host.dataDir = dir.path();
        host.frames = 0;
    }
    void TearDown() override {
        PlayerPrefs::SetStorePath("");
        Files::SetPersistentDataPath("");
        Localization::ResetInstance();
    }
    // One start of the program on the test's data folder, as `--levels N --bot ...`.
    nlohmann::json Run(GameRunOptions::Bot bot, int levels) {
        PlayerPrefs::SetStorePath(dir.path() / "prefs.json");
        Localization::ResetInstance();
        GameRunOptions run;
        run.levels = levels;
        run.bot = bot;
        bool ok = false;
        nlohmann::json report = RunGameHeadless(host, run, &ok);
        EXPECT_TRUE(ok) << report.dump();
        EXPECT_FALSE(report.contains("error")) << report.dump();
        return report;
    }

    LogCapture quiet;
    test::TempDir dir;
    HostOptions host;
};

TEST_F(LevelBalanceTest, TheChaseBotWinsAtLeastEighteenOfTheFirstTwentyLevels) {
    const nlohmann::json report = Run(GameRunOptions::Bot::Chase, kLevels);
    const auto& levels = report["levels"];
    ASSERT_EQ(levels.size(), static_cast<size_t>(kLevels));
    int wins = 0, highest = 0;
    for (const auto& l : levels) {
        const int level = l["level"].get<int>();
        EXPECT_EQ(l["mapId"].get<int>(), level) << "each of the first levels plays its own map";
        wins += l["win"].get<bool>() ? 1 : 0;
        highest = std::max(highest, level);
    }
    EXPECT_GE(wins, 18) << report["levels"].dump();
    EXPECT_GE(highest, 18) << "the run went through the levels, not round one of them";
}

// A run of the idle bot only ever retries the level it loses, so each level is reached by
// a chase first and then stood through once.
TEST_F(LevelBalanceTest, StandingStillLosesEachOfTheFirstTwentyLevels) {
    for (int level = 1; level <= kLevels; ++level) {
        const nlohmann::json idle = Run(GameRunOptions::Bot::Idle, 1);
        ASSERT_EQ(idle["levels"].size(), 1u);
        EXPECT_EQ(idle["levels"][0]["level"].get<int>(), level);
        EXPECT_EQ(idle["levels"][0]["mapId"].get<int>(), level);
        EXPECT_FALSE(idle["levels"][0]["win"].get<bool>()) << "level " << level << " was won idle";
        bool passed = false;
        for (int attempt = 0; attempt < 3 && !passed; ++attempt)
            passed = Run(GameRunOptions::Bot::Chase, 1)["levels"][0]["win"].get<bool>();
        ASSERT_TRUE(passed) << "the chase bot could not pass level " << level;
    }
}

}  // namespace
}  // namespace rc
