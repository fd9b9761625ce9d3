#include <dlfcn.h>
#include <gtest/gtest.h>

#include "apps/demo/DemoComponents.hpp"
#include "engine/host/HeadlessHost.hpp"
#include "engine/platform/Log.hpp"
#include "tests/apps/ScreenDirector.hpp"
#include "tests/apps/WindowedRun.hpp"

// SDL keeps a D-Bus connection until the process ends; LeakSanitizer would report it.
// SDL and the GL loader also unload the libraries they opened when they quit, and whatever
// those libraries still held would then read as leaked: the libraries stay loaded.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
[[maybe_unused]] const bool kPinned = [] {
    for (const char* lib : {"libdbus-1.so.3", "libGLX_mesa.so.0", "libGL.so.1", "libX11.so.6",
                            "libxcb.so.1", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(lib, RTLD_LAZY | RTLD_NODELETE);
    return true;
}();

namespace rc::demo_visual_test {
namespace {

using DemoVisualTest = test::WindowedRunTest;

using test::PixelAt;
using test::Rgb;

// The demo scene in a real window on a private X server, read back from its screenshot.
TEST_F(DemoVisualTest, ClearColourRedBoxAndWhiteLabel) {
    demo::RegisterDemoTypes();
    HostOptions options;
    options.scene = "Demo/DemoScene";
    options.frames = 3;
    options.dataDir = dir.path() / "data";
    options.screenshot = screenshot();
    LogCapture quiet;
    auto report = RunWindowed(options, &error);
    if (!report) GTEST_SKIP() << "no window: " << error;
    ASSERT_TRUE(report->sceneLoaded);
    auto image = Screenshot();
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 540);
    ASSERT_EQ(image->height, 960);

    // The sky is the camera's clear colour, (0.6, 0.7, 0.8), fogged to itself.
    const Rgb sky = PixelAt(*image, 10, 10);
    EXPECT_NEAR(sky.r, 153, 3);
    EXPECT_NEAR(sky.g, 178, 3);
    EXPECT_NEAR(sky.b, 204, 3);
    // The red turntable box stands in the middle of the road.
    const Rgb box = PixelAt(*image, 270, 432);
    EXPECT_GT(box.r, 150);
    EXPECT_LT(box.g, 90);
    EXPECT_LT(box.b, 90);
    // The white title label: some of its glyph pixels are white.
    int white = 0;
    for (int y = 50; y < 95; ++y)
        for (int x = 130; x < 410; ++x) {
            const Rgb p = PixelAt(*image, x, y);
            if (p.r > 240 && p.g > 240 && p.b > 240) ++white;
        }
    EXPECT_GT(white, 200);
}

}  // namespace
}  // namespace rc::demo_visual_test
