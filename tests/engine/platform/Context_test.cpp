// The static services keep their state in the context of the newest engine on the calling
// thread: what one engine leaves behind never reaches the next, and two threads never share.
#include "engine/platform/Context.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "engine/assets/Resources.hpp"
#include "engine/core/Engine.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Random.hpp"
#include "engine/window/Screen.hpp"

namespace rc {
namespace {

// What an engine that has run for a while leaves in its services.
void Disturb() {
    Random::InitState(99);
    Input::FeedKey(KeyCode::A, true);
    Screen::SetSize(320, 200);
    LogCapture quiet;
    Log::Error("disturbed");
}

RandomState FreshRandom() {
    return RandomGenerator().state();
}

TEST(ContextTest, ANewEngineStartsFromACleanStateWhateverTheLastOneLeft) {
    for (int round = 0; round < 2; ++round) {
        Engine engine;
        EXPECT_EQ(Random::state(), FreshRandom()) << round;
        EXPECT_FALSE(Input::GetKey(KeyCode::A)) << round;
        EXPECT_EQ(Screen::width(), Screen::kDefaultWidth) << round;
        EXPECT_EQ(Log::ErrorCount(), 0) << round;
        Disturb();
    }
}

TEST(ContextTest, TheNewestEngineIsCurrentAndTheOlderOneComesBackUnchanged) {
    auto older = std::make_unique<Engine>();
    Random::InitState(7);
    const RandomState seven = Random::state();
    {
        Engine newer;
        EXPECT_EQ(&Context::current(), &newer.context());
        EXPECT_EQ(Random::state(), FreshRandom());
        Disturb();
    }
    EXPECT_EQ(&Context::current(), &older->context());
    EXPECT_EQ(Random::state(), seven);
    EXPECT_FALSE(Input::GetKey(KeyCode::A));

    // Engines may go in any order: the newest left is current.
    auto newer = std::make_unique<Engine>();
    Context* newest = &newer->context();
    older.reset();
    EXPECT_EQ(&Context::current(), newest);
}

TEST(ContextTest, TheStoreRootIsInheritedFromWhereTheEngineIsMadeAndGoesNoFurther) {
    const std::filesystem::path standingRoot = Resources::root();
    Resources::SetRoot("/tmp/outer-store");
    {
        Engine engine;
        EXPECT_EQ(Resources::root(), "/tmp/outer-store");
        Resources::SetRoot("/tmp/inner-store");
        Engine nested;
        EXPECT_EQ(Resources::root(), "/tmp/inner-store");
    }
    EXPECT_EQ(Resources::root(), "/tmp/outer-store") << "an engine's choice stays in it";
    Resources::SetRoot({});
    EXPECT_EQ(Resources::root(), standingRoot);
}

TEST(ContextTest, EnginesOnTwoThreadsDrawTheirOwnNumbers) {
    const auto draws = [](uint32_t seed) {
        Engine engine;
        Random::InitState(seed);
        std::vector<int> out;
        for (int i = 0; i < 1000; ++i) out.push_back(Random::Range(0, 1 << 30));
        return out;
    };
    const std::vector<int> a = draws(1), b = draws(2);
    std::vector<int> ta, tb;
    {
        std::jthread first([&] { ta = draws(1); });
        std::jthread second([&] { tb = draws(2); });
    }
    EXPECT_EQ(ta, a);
    EXPECT_EQ(tb, b);
}

}  // namespace
}  // namespace rc
