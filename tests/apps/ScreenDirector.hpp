#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Application.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/ScreenCapture.hpp"
#include "engine/platform/Files.hpp"
#include "engine/render/Image.hpp"

namespace rc::test {

struct Rgb {
    int r, g, b;
};

// A pixel of a decoded screenshot, counted from the top-left.
inline Rgb PixelAt(const ImageData& image, int x, int yFromTop) {
    const int y = image.height - 1 - yFromTop;  // rows are stored bottom-up
    const size_t i =
        (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
    return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
}

// A box of the screenshot in pixels from the top-left.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Where the window tests leave their pictures: build/<preset>/screens, beside the test
// programs' folder, wherever the test runs from.
inline std::filesystem::path ScreensFolder() {
    const std::filesystem::path out =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "screens";
    std::filesystem::create_directories(out);
    return out;
}

// Walks through steps in a running game, one at a time: each waits until it is ready, lets
// the screen settle, takes its screenshot (noting where its widget is drawn, when it says),
// then acts. A step that never becomes ready stops the run.
class Director : public EngineSystem {
  public:
    struct Step {
        std::string shot;             // screenshot name; empty: none
        std::function<bool()> ready;  // the screen is up; null: at once
        std::function<void()> then;   // what to do once it is shot
        double settle = 0.8;          // real seconds to wait once ready
        std::function<Box()> where;   // the widget's box at the moment of the shot
    };
    Director(std::vector<Step> steps, std::filesystem::path folder)
        : steps_(std::move(steps)), folder_(std::move(folder)) {}

    void BeginFrame() override {
        if (next_ >= steps_.size()) {
            Application::Quit();
            return;
        }
        const double now = Time::realtimeSinceStartupAsDouble();
        Step& step = steps_[next_];
        if (readySince_ < 0) {
            if (now > 90) {
                failed = "step " + std::to_string(next_) + " never became ready";
                next_ = steps_.size();
                return;
            }
            if (step.ready && !step.ready()) return;
            readySince_ = now;
        }
        if (now - readySince_ < step.settle) return;
        if (!step.shot.empty()) {
            const auto file = folder_ / (step.shot + ".png");
            if (ScreenCapture::CaptureScreenshot(file)) shots[step.shot] = file;
            if (step.where) boxes[step.shot] = step.where();
        }
        if (step.then) step.then();
        readySince_ = -1;
        ++next_;
    }

    // A screenshot the run took, decoded; nullopt (with a test failure) when it is missing.
    std::optional<ImageData> Shot(const std::string& name, std::string* error) const {
        const auto it = shots.find(name);
        if (it == shots.end()) {
            ADD_FAILURE() << "no screenshot " << name;
            return std::nullopt;
        }
        const auto bytes = Files::ReadAllText(it->second);
        if (!bytes) return std::nullopt;
        return DecodeImage(*bytes, error);
    }

    std::map<std::string, std::filesystem::path> shots;
    std::map<std::string, Box> boxes;
    std::string failed;

  private:
    std::vector<Step> steps_;
    std::filesystem::path folder_;
    size_t next_ = 0;
    double readySince_ = -1;
};

}  // namespace rc::test
