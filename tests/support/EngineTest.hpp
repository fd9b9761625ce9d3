#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/core/Engine.hpp"
#include "engine/platform/Clock.hpp"

namespace rc::test {

// A fresh engine on a virtual clock for each test, stepping whole frames of 1/60 s.
class EngineTest : public ::testing::Test {
protected:
    EngineTest();
    ~EngineTest() override;

    // Advances the virtual clock by `dt` and runs one frame, `count` times.
    void Frames(int count = 1, double dt = 1.0 / 60.0);
    Scene& scene() { return engine_->scene(); }
    Engine& engine() { return *engine_; }
    VirtualClock& clock() { return *clock_; }

    std::shared_ptr<VirtualClock> clock_;
    std::unique_ptr<Engine> engine_;
};

// A temporary folder removed when the test ends.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace rc::test
