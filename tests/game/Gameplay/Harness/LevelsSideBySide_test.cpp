// Two levels played at once, each on its own thread and engine: every engine keeps its own
// clocks, random numbers, input, resources and log counts, so each run ends exactly as it
// does when played alone.
#include <gtest/gtest.h>

#include <array>
#include <thread>

#include "engine/assets/Resources.hpp"
#include "engine/assets/SharedAssets.hpp"
#include "engine/platform/Log.hpp"
#include "game/GameTypes.hpp"
#include "game/Gameplay/Harness/LevelRun.hpp"
#include "support/EngineTest.hpp"

namespace rc {
namespace {

struct Play {
    int map;
    uint32_t seed;
};

nlohmann::json PlayLevel(const Play& play, const std::filesystem::path& dataDir) {
    LevelRunOptions level;
    level.mapId = play.map;
    level.driver = LevelRunOptions::Driver::Chase;
    std::string error;
    auto runner = LevelRunner::Create(level, false, &error);
    if (!runner) return {{"error", error}};
    HostOptions host;
    host.dataDir = dataDir;
    host.seed = play.seed;
    host.frames = 0;
    return RunLevelHeadless(host, *runner);
}

// The console is the process's: both threads would write to it.
struct QuietConsole {
    QuietConsole() { Log::SetConsoleEnabled(false); }
    ~QuietConsole() { Log::SetConsoleEnabled(was); }
    bool was = Log::ConsoleEnabled();
};

TEST(LevelsSideBySide, TwoLevelsOnTwoThreadsEndAsEachDoesAlone) {
    // Types are the program's: registered once, before any thread looks them up.
    RegisterGameTypes();
    test::TempDir dir;
    QuietConsole quiet;
    const std::array<Play, 2> plays{{{1, 5}, {2, 11}}};

    std::array<nlohmann::json, 2> alone;
    for (size_t i = 0; i < plays.size(); ++i) alone[i] = PlayLevel(plays[i], dir.path());

    std::array<nlohmann::json, 2> together;
    {
        std::array<std::jthread, 2> threads;
        for (size_t i = 0; i < plays.size(); ++i)
            threads[i] = std::jthread([&, i] { together[i] = PlayLevel(plays[i], dir.path()); });
    }

    for (size_t i = 0; i < plays.size(); ++i) {
        SCOPED_TRACE("map " + std::to_string(plays[i].map));
        ASSERT_TRUE(alone[i].value("sceneLoaded", false)) << alone[i].dump();
        ASSERT_TRUE(alone[i]["level"]["result"].is_object()) << "the bot plays to an outcome";
        EXPECT_EQ(together[i]["stateDigest"], alone[i]["stateDigest"]);
        EXPECT_EQ(together[i]["frames"], alone[i]["frames"]);
        EXPECT_EQ(together[i]["logErrors"], alone[i]["logErrors"]);
        EXPECT_EQ(together[i]["level"]["result"], alone[i]["level"]["result"]);
    }
    EXPECT_NE(alone[0]["stateDigest"], alone[1]["stateDigest"]) << "two different levels";
}

// As the level validator plays them: the engines share what they parse. Each thread's own
// standing context says so, as a program's main thread would; the plays alone do not share.
TEST(LevelsSideBySide, LevelsSharingTheirParsedAssetsEndAsEachDoesAlone) {
    RegisterGameTypes();
    test::TempDir dir;
    QuietConsole quiet;
    const std::array<Play, 2> plays{{{20, 3}, {20, 4}}};  // the map with the most props

    std::array<nlohmann::json, 2> alone;
    for (size_t i = 0; i < plays.size(); ++i) alone[i] = PlayLevel(plays[i], dir.path());

    ShareParsedAssets();
    Resources::SetSharing(false);  // this thread's engines go on parsing their own
    std::array<nlohmann::json, 2> together;
    {
        std::array<std::jthread, 2> threads;
        for (size_t i = 0; i < plays.size(); ++i)
            threads[i] = std::jthread([&, i] {
                Resources::SetSharing(true);
                together[i] = PlayLevel(plays[i], dir.path());
            });
    }
    EXPECT_GT(Resources::sharedAssetCount(), 0u) << "the map and its models were shared";

    for (size_t i = 0; i < plays.size(); ++i) {
        SCOPED_TRACE("seed " + std::to_string(plays[i].seed));
        ASSERT_TRUE(alone[i]["level"]["result"].is_object()) << alone[i].dump();
        EXPECT_EQ(together[i]["stateDigest"], alone[i]["stateDigest"]);
        EXPECT_EQ(together[i]["frames"], alone[i]["frames"]);
        EXPECT_EQ(together[i]["logErrors"], alone[i]["logErrors"]);
        EXPECT_EQ(together[i]["level"]["result"], alone[i]["level"]["result"]);
    }
    Resources::ClearSharedAssets();
}

}  // namespace
}  // namespace rc
