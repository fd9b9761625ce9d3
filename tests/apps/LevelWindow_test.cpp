// Map 1 played by the chase bot in a real window on a private X server.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/Files.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/window/Screen.hpp"
#include "engine/window/VirtualDisplay.hpp"
#include "game/Gameplay/Harness/LevelRun.hpp"
#include "support/EngineTest.hpp"

namespace rc {
namespace {

TEST(LevelWindowTest, TheBotsLevelIsDrawnWithTheRoadAndThePlayer) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string error;
    auto display = VirtualDisplay::Start(1024, 1024, &error);
    if (!display && !std::getenv("DISPLAY")) GTEST_SKIP() << "no X server: " << error;
    test::TempDir dir;
    HostOptions host;
    host.frames = 20;
    host.dataDir = dir.path() / "data";
    host.screenshot = dir.path() / "level.png";
    LevelRunOptions level;
    level.driver = LevelRunOptions::Driver::Chase;
    auto runner = LevelRunner::Create(level, true, &error);
    ASSERT_TRUE(runner) << error;
    LogCapture quiet;
    auto report = RunLevelWindowed(host, *runner, &error);
    RenderSettings::Reset();
    Screen::Reset();
    if (!report) GTEST_SKIP() << "no window: " << error;
    EXPECT_TRUE((*report)["level"]["loaded"]);
    EXPECT_TRUE((*report)["level"]["started"]);
    EXPECT_EQ((*report)["frames"], 20);

    auto bytes = Files::ReadAllText(*host.screenshot);
    ASSERT_TRUE(bytes) << "no screenshot written";
    auto image = DecodeImage(*bytes, &error);
    ASSERT_TRUE(image) << error;
    // Grey road and the player's blue shirt, both well represented in a portrait frame.
    int grey = 0, blue = 0;
    for (size_t i = 0; i + 3 < image->pixels.size(); i += 4) {
        const int r = image->pixels[i], g = image->pixels[i + 1], b = image->pixels[i + 2];
        if (std::abs(r - g) < 12 && std::abs(g - b) < 16 && r > 50 && r < 200) ++grey;
        if (b > 150 && r < 90 && g < 150) ++blue;
    }
    const int all = image->width * image->height;
    EXPECT_GT(grey, all / 5) << "the road fills much of the view";
    EXPECT_GT(blue, 300) << "the player stands in view";
}

}  // namespace
}  // namespace rc
