/*
 * Covers routines, delayed calls, fixed steps and engine systems, all driven by stepping frames. A
 * routine runs up to its first wait inside StartRoutine, then is resumed by later frames until it
 * ends, throws, is stopped, or its owner is disabled or destroyed. The tests count resumptions
 * through references to their own locals, so those locals must outlive the routine. The last test
 * makes its own engines to check which one is current.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/platform/Log.hpp"
#include "support/EngineTest.hpp"

namespace rc {
namespace {

// Adds no behaviour; it is there to own routines and delayed calls.
class Host : public Component {
    RC_COMPONENT(Host, Component)
};

using RoutineTest = test::EngineTest;

// Has no end of its own, so it runs until something stops it. The reference is kept across waits,
// not the value.
Routine CountFrames(int& n) {
    for (;;) {
        ++n;
        co_await WaitForNextFrame{};
    }
}

TEST_F(RoutineTest, RunsAtOnceThenOncePerFrame) {
    auto* h = Node::Create("h")->AddComponent<Host>();
    int n = 0;
    RoutineHandle r = h->StartRoutine(CountFrames(n));
    EXPECT_EQ(n, 1) << "runs up to its first wait immediately";
    Frames(3);
    // One from the start plus one for each of the three frames.
    EXPECT_EQ(n, 4);
    h->StopRoutine(r);
    EXPECT_FALSE(r.IsRunning());
    Frames(2);
    EXPECT_EQ(n, 4);
}

// The second wait begins when the first one ends, so the two durations add up instead of
// overlapping.
Routine Timed(std::vector<int>& log, float scaled, float real) {
    co_await WaitForSeconds{scaled};
    log.push_back(1);
    co_await WaitForSecondsRealtime{real};
    log.push_back(2);
}

TEST_F(RoutineTest, ScaledAndRealWaitsUseTheirClocks) {
    auto* h = Node::Create("h")->AddComponent<Host>();
    std::vector<int> log;
    Time::setTimeScale(0.5f);
    RoutineHandle r = h->StartRoutine(Timed(log, 1.0f, 1.0f));
    Frames(60);  // 1 s real, 0.5 s scaled
    EXPECT_TRUE(log.empty());
    Frames(60);  // 2 s real, 1 s scaled
    EXPECT_EQ(log, (std::vector<int>{1}));
    // The real wait begins at about frame 120 and lasts 60 frames. It is checked at 179 and at
    // 181, which leaves a frame of slack for rounding.
    Frames(59);
    EXPECT_EQ(log, (std::vector<int>{1}));
    Frames(2);
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    EXPECT_FALSE(r.IsRunning());
}

TEST_F(RoutineTest, StopAllAndDisableAndDestroyEndRoutines) {
    auto* h = Node::Create("h")->AddComponent<Host>();
    int a = 0, b = 0;
    h->StartRoutine(CountFrames(a));
    h->StartRoutine(CountFrames(b));
    h->StopAllRoutines();
    Frames(1);
    // Both routines counted once when started; the frame after the stop adds nothing.
    EXPECT_EQ(a + b, 2);

    RoutineHandle r = h->StartRoutine(CountFrames(a));
    h->setEnabled(false);
    EXPECT_FALSE(r.IsRunning());

    h->setEnabled(true);
    // Enabling the component again does not bring the old routine back, so a new one is started
    // for the destroy check.
    r = h->StartRoutine(CountFrames(a));
    Destroy(&h->node());
    Frames(1);
    EXPECT_FALSE(r.IsRunning());
    EXPECT_EQ(engine().routines().activeCount(), 0u);
}

// Takes the handle by reference because it is assigned after StartRoutine returns, when the first
// part of the body has already run. The stop therefore has to come after the first wait.
Routine StopsItself(Component& owner, RoutineHandle& self, int& n) {
    ++n;
    co_await WaitForNextFrame{};
    ++n;
    owner.StopRoutine(self);
    co_await WaitForNextFrame{};
    ++n;  // never reached
}

TEST_F(RoutineTest, ARoutineCanStopItself) {
    auto* h = Node::Create("h")->AddComponent<Host>();
    int n = 0;
    RoutineHandle self;
    self = h->StartRoutine(StopsItself(*h, self, n));
    Frames(3);
    EXPECT_EQ(n, 2);
    EXPECT_FALSE(self.IsRunning());
}

Routine Inner(std::vector<int>& log) {
    log.push_back(1);
    co_await WaitForNextFrame{};
    co_await WaitForNextFrame{};
    log.push_back(2);
}

Routine Outer(Component& owner, std::vector<int>& log) {
    // Inner runs to its first wait before the await begins, so 1 is logged at once.
    co_await owner.StartRoutine(Inner(log));
    log.push_back(3);
}

TEST_F(RoutineTest, AwaitingAnotherRoutineWaitsForItsEnd) {
    auto* h = Node::Create("h")->AddComponent<Host>();
    std::vector<int> log;
    h->StartRoutine(Outer(*h, log));
    // Inner ends in the second frame, but Outer is not resumed until the third, hence the missing
    // 3.
    Frames(2);
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    Frames(1);
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
}

// Waits first, so the exception comes out of a frame's routine step and not out of StartRoutine.
Routine Throws() {
    co_await WaitForNextFrame{};
    throw std::runtime_error("bad routine");
}

TEST_F(RoutineTest, AThrowingRoutineIsLoggedAndEnds) {
    LogCapture capture;
    auto* h = Node::Create("h")->AddComponent<Host>();
    RoutineHandle r = h->StartRoutine(Throws());
    Frames(1);
    EXPECT_FALSE(r.IsRunning());
    EXPECT_TRUE(capture.Contains("bad routine"));
}

TEST_F(RoutineTest, DelayedCallsRunOnScaledTimeAndStopWithTheirOwner) {
    auto* h = Node::Create("h")->AddComponent<Host>();
    int once = 0, repeated = 0;
    h->Invoke([&] { ++once; }, 0.5f);
    h->InvokeRepeating([&] { ++repeated; }, 0.0f, 0.25f);
    EXPECT_TRUE(h->IsInvoking());
    Frames(30);  // 0.5 s
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeated, 3);  // at 0, 0.25, 0.5 s
    h->CancelInvoke();
    Frames(30);
    EXPECT_EQ(repeated, 3);
    // Due after about six frames, but the owner is gone at the end of the first, so once stays at
    // 1.
    h->Invoke([&] { ++once; }, 0.1f);
    Destroy(&h->node());
    Frames(30);
    EXPECT_EQ(once, 1);
}

class Fixed : public Component {
    RC_COMPONENT(Fixed, Component)
    void FixedUpdate() override { ++steps; }
    int steps = 0;
};

TEST_F(RoutineTest, FixedStepsFollowTheAccumulator) {
    auto* f = Node::Create("f")->AddComponent<Fixed>();
    Time::setFixedDeltaTime(0.02f);
    Frames(60);  // one second at 60 fps on a 50 Hz step
    // The steps do not line up with the frames: 60 frames of 1/60 s hold 50 steps of 0.02 s, so
    // some frames run none.
    EXPECT_EQ(f->steps, 50);
    Time::setFixedDeltaTime(1.0f / 60.0f);
    f->steps = 0;
    Frames(60);
    EXPECT_EQ(f->steps, 60);
    EXPECT_EQ(Time::frameCount(), 120);
    EXPECT_NEAR(Time::time(), 2.0f, 1e-4f);
    f->steps = 0;
    Frames(1, 5.0);  // a stall is capped by the maximum frame time
    // Twenty steps of 1/60 s make a third of a second; the full 5 s would have needed 300.
    EXPECT_EQ(f->steps, 20);
}

}  // namespace
}  // namespace rc

namespace rc {
namespace {

// Removes another system from inside its own call.
struct Remover : EngineSystem {
    Engine* engine = nullptr;
    EngineSystem* victim = nullptr;
    // Runs again in the second frame, when the victim is already off the list, so removing it
    // twice must do no harm.
    void BeginFrame() override { engine->RemoveSystem(victim); }
};
struct Counted : EngineSystem {
    int frames = 0;
    void BeginFrame() override { ++frames; }
};

TEST_F(RoutineTest, ASystemRemovedDuringAFrameIsNotCalledAfterwards) {
    Counted victim;
    Remover remover;
    remover.engine = &engine();
    remover.victim = &victim;
    // Added ahead of the victim so that its BeginFrame comes first. In the other order the victim
    // would be called once before its removal.
    engine().AddSystem(&remover);
    engine().AddSystem(&victim);
    Frames(2);
    EXPECT_EQ(victim.frames, 0);
    // The engine holds a pointer to this local, so it must be taken off before the test returns.
    engine().RemoveSystem(&remover);
}

}  // namespace
}  // namespace rc

namespace rc {
namespace {

TEST(EngineTest, TheNewestLiveEngineIsCurrentWhateverOrderEnginesGoIn) {
    auto a = std::make_unique<Engine>(std::make_shared<VirtualClock>());
    auto b = std::make_unique<Engine>(std::make_shared<VirtualClock>());
    EXPECT_EQ(Engine::current(), b.get());
    // The older engine goes first, which must not disturb the current one; the scene follows the
    // engine.
    a.reset();
    EXPECT_EQ(Engine::current(), b.get());
    EXPECT_EQ(Scene::current(), &b->scene());
    b.reset();
    EXPECT_EQ(Engine::current(), nullptr);
    EXPECT_EQ(Scene::current(), nullptr);
}

}  // namespace
}  // namespace rc
