// Map 1 played by the chase bot in a real window on a private X server.
#include <gtest/gtest.h>

#include "engine/platform/Log.hpp"
#include "game/Gameplay/Harness/LevelRun.hpp"
#include "tests/apps/WindowedRun.hpp"

namespace rc {
namespace {

using LevelWindowTest = test::WindowedRunTest;

TEST_F(LevelWindowTest, TheBotsLevelIsDrawnWithTheRoadAndThePlayer) {
    HostOptions host;
    host.frames = 20;
    host.dataDir = dir.path() / "data";
    host.screenshot = screenshot();
    LevelRunOptions level;
    level.driver = LevelRunOptions::Driver::Chase;
    auto runner = LevelRunner::Create(level, true, &error);
    ASSERT_TRUE(runner) << error;
    LogCapture quiet;
    auto report = RunLevelWindowed(host, *runner, &error);
    if (!report) GTEST_SKIP() << "no window: " << error;
    EXPECT_TRUE((*report)["level"]["loaded"]);
    EXPECT_TRUE((*report)["level"]["started"]);
    EXPECT_EQ((*report)["frames"], 20);

    auto image = Screenshot();
    ASSERT_TRUE(image);
    // Grey road and the player's blue shirt, both well represented in a portrait frame.
    // The yellow lines along the median are the road model's own (vertex colours).
    int grey = 0, blue = 0, yellow = 0;
    for (size_t i = 0; i + 3 < image->pixels.size(); i += 4) {
        const int r = image->pixels[i], g = image->pixels[i + 1], b = image->pixels[i + 2];
        if (std::abs(r - g) < 12 && std::abs(g - b) < 16 && r > 50 && r < 200) ++grey;
        if (b > 150 && r < 90 && g < 150) ++blue;
        if (r > 170 && g > 130 && b < 90 && r > g) ++yellow;
    }
    const int all = image->width * image->height;
    EXPECT_GT(grey, all / 5) << "the road fills much of the view";
    EXPECT_GT(blue, 300) << "the player stands in view";
    EXPECT_GT(yellow, 400) << "the road model's median lines are drawn";
}

}  // namespace
}  // namespace rc
