// The harness plays a map the way the level flow plays the level of that map.
#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/Log.hpp"
#include "game/Gameplay/Enemy/Enemy.hpp"
#include "game/Gameplay/Harness/CasualBot.hpp"
#include "game/Gameplay/Harness/ChaseBot.hpp"
#include "game/Gameplay/Harness/HeadlessLevel.hpp"

namespace rc::test {
namespace {

TEST(LevelHarness, AMapPlaysWithItsOwnRecordingsAndItsLevelsTimeLimit) {
    struct Case {
        int map;
        int limitTime;  // the shipped level table's entry for the level of that map
    };
    for (const Case c : {Case{1, 60}, Case{2, 60}, Case{14, 75}, Case{20, 90}}) {
        SCOPED_TRACE(c.map);
        HeadlessLevel level(3);
        LevelHarness::Options options;
        options.mapId = c.map;
        options.level = c.map;
        ASSERT_TRUE(level.Load(options));
        MBattleController* controller = level.controller();
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->mapId(), c.map);
        EXPECT_EQ(controller->limitTime(), c.limitTime);
        ASSERT_NE(controller->enemy(), nullptr);
        ASSERT_TRUE(controller->enemy()->curAIData.has_value()) << "the rival has a recording";
        EXPECT_EQ(controller->enemy()->curAIData->mapId, c.map);
    }
}

TEST(LevelHarness, AMissingMapKeepsTheRecordsMapIdAsTheLevelFlowDoes) {
    LogCapture log;
    HeadlessLevel level(3);
    LevelHarness::Options options;
    options.mapId = 99;
    ASSERT_TRUE(level.Load(options)) << "map 1 stands in, as in the game";
    EXPECT_EQ(level.controller()->mapId(), 99);
    EXPECT_FALSE(level.controller()->enemy()->curAIData.has_value())
        << "no recording of map 99: the rival stands, as it would in the game";
    EXPECT_FALSE(log.errors().empty());
}

// Where the player stands after `frames` frames of map 1 driven by `driver`.
float PlayerXAfter(std::shared_ptr<LevelDriver> driver, int frames) {
    HeadlessLevel level(5);
    EXPECT_TRUE(level.Load({}, std::move(driver)));
    for (int f = 0; f < frames; ++f) level.Frame();
    return level.controller()->me()->node().position().x;
}

TEST(LevelHarness, TheCasualBotMeansWhatTheChaseBotMeansAQuarterSecondLate) {
    Log::SetConsoleEnabled(false);
    constexpr int kLate = CasualBot::kReactionFrames;
    // Both head for the same kerb; only the chase bot is on its way within the reaction time.
    EXPECT_LT(PlayerXAfter(std::make_shared<ChaseBot>(), kLate), -0.1f);
    EXPECT_NEAR(PlayerXAfter(std::make_shared<CasualBot>(5), kLate), 0, 1e-3f);
    EXPECT_LT(PlayerXAfter(std::make_shared<CasualBot>(5), kLate + 10), -0.1f);
    Log::SetConsoleEnabled(true);
}

}  // namespace
}  // namespace rc::test
