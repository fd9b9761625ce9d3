// A bonus track run by the runner bot in a real window on a private X server.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/platform/Log.hpp"
#include "game/Avatar/RunnerRun.hpp"
#include "tests/apps/WindowedRun.hpp"

namespace rc {
namespace {

using RunnerWindowTest = test::WindowedRunTest;

TEST_F(RunnerWindowTest, TheRunnerIsDrawnStandingOnTheTrack) {
    HostOptions host;
    host.frames = 40;
    host.dataDir = dir.path() / "data";
    host.screenshot = screenshot();
    RunnerRunOptions options;
    options.trackId = 1;
    options.driver = RunnerRunOptions::Driver::Bot;
    LogCapture quiet;
    bool noTrack = false;
    auto report = RunRunnerWindowed(host, options, &error, &noTrack);
    ASSERT_FALSE(noTrack);
    if (!report) GTEST_SKIP() << "no window: " << error;
    EXPECT_TRUE((*report)["runner"]["loaded"]);
    EXPECT_EQ((*report)["frames"], 40);

    auto image = Screenshot();
    ASSERT_TRUE(image);
    auto at = [&](int x, int y) {
        return &image->pixels[(static_cast<size_t>(y) * image->width + x) * 4];
    };
    // The sand of the track, and the runner's blue shirt (the player's own model).
    auto sand = [](const uint8_t* p) {
        return p[0] > 170 && p[1] > 150 && p[2] > 110 && p[0] > p[2] + 20;
    };
    auto shirt = [](const uint8_t* p) {
        return p[2] > 170 && p[0] < 100 && p[1] > 60 && p[1] < 170;
    };
    int sandCount = 0, shirtCount = 0;
    int left = image->width, right = -1, lowest = image->height;  // rows run bottom-up
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            const uint8_t* p = at(x, y);
            if (sand(p)) ++sandCount;
            if (shirt(p)) {
                ++shirtCount;
                left = std::min(left, x);
                right = std::max(right, x);
                lowest = std::min(lowest, y);
            }
        }
    const int all = image->width * image->height;
    EXPECT_GT(sandCount, all / 5) << "the track fills much of the view";
    ASSERT_GT(shirtCount, 300) << "the runner is in view";
    EXPECT_GT(left, image->width / 5);
    EXPECT_LT(right, image->width * 4 / 5) << "near the middle of the screen";
    // Below the shirt come the legs, and below the feet the track again.
    const int column = (left + right) / 2;
    int sandBelow = 0;
    for (int y = 0; y < lowest; ++y) sandBelow += sand(at(column, y)) ? 1 : 0;
    EXPECT_GT(sandBelow, lowest / 2) << "the runner stands on the track";
}

}  // namespace
}  // namespace rc
