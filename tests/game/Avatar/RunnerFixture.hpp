#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/EngineTypes.hpp"
#include "engine/assets/Resources.hpp"
#include "engine/assets/TextAsset.hpp"
#include "engine/core/Layers.hpp"
#include "engine/core/Node.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/platform/Log.hpp"
#include "game/Avatar/RunnerRun.hpp"
#include "game/GameTypes.hpp"
#include "support/EngineTest.hpp"

namespace rc::test {

// A runner track played in the test's engine, with the project's layers and collision
// matrix loaded as the program loads them.
class RunnerTest : public EngineTest {
  protected:
    RunnerTest() {
        RegisterEngineTypes();
        RegisterGameTypes();
        if (auto layers = Resources::Load<TextAsset>("Settings/Layers")) {
            const auto settings = nlohmann::json::parse(layers->text());
            LayerMask::Load(settings);
            Physics::LoadCollisionMatrix(settings);
        }
    }
    ~RunnerTest() override {
        engine_.reset();
        Physics::ResetSettings();
    }

    RunnerLevel* LoadTrack(int trackId) {
        auto* level = Node::Create("RunnerLevel")->AddComponent<RunnerLevel>();
        EXPECT_TRUE(level->Load(trackId)) << trackId;
        return level;
    }

    // One frame of input, as a device feeds it at the start of a frame, then the frame.
    void Frame(const std::function<void()>& feed = nullptr) {
        Input::BeginFrame();
        if (feed) feed();
        Frames(1);
    }

    LogCapture log_;
};

}  // namespace rc::test
