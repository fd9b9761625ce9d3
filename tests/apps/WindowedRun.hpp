#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/Files.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/window/Screen.hpp"
#include "engine/window/VirtualDisplay.hpp"
#include "support/EngineTest.hpp"

namespace rc::test {

// A run of the program in a real window on a private X server (software GL, no sound
// device), read back from its screenshot. Tests skip when no X server can be had.
class WindowedRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        display_ = VirtualDisplay::Start(1024, 1024, &error);
        if (!display_ && !std::getenv("DISPLAY")) GTEST_SKIP() << "no X server: " << error;
    }

    std::filesystem::path screenshot() const { return dir.path() / "shot.png"; }
    // The screenshot decoded; nullopt (with a test failure) when it is missing or broken.
    std::optional<ImageData> Screenshot() {
        auto bytes = Files::ReadAllText(screenshot());
        if (!bytes) {
            ADD_FAILURE() << "no screenshot written";
            return std::nullopt;
        }
        auto image = DecodeImage(*bytes, &error);
        if (!image) ADD_FAILURE() << error;
        return image;
    }

    std::string error;
    TempDir dir;

  private:
    std::unique_ptr<VirtualDisplay> display_;
};

}  // namespace rc::test
