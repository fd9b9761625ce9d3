/*
 * Checks DoActionDelay, a queue of callbacks that run once their delay has passed in real time.
 * The static DelayAction creates a shared scheduler node on first use, while DelayDoAction queues
 * on one particular component. Most tests queue callbacks that append to a common list, step
 * frames of fixed length and compare the list, so both timing and order are visible. The later
 * ones cover failing callbacks and schedulers that are destroyed or inactive while work is queued.
 */
#include "framework/Utils/DoActionDelay.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/platform/Log.hpp"
#include "support/EngineTest.hpp"

namespace rc::do_action_delay_test {
namespace {

// Frames of a quarter second: exact in binary, so due times fall on known frames.
constexpr double kQuarter = 0.25;

class DoActionDelayTest : public test::EngineTest {
  protected:
    std::vector<std::string> calls;
    // The returned callback owns its copy of the text but points back to the fixture, so it must
    // not run after the test has ended.
    std::function<void()> Note(std::string what) {
        return [this, what] { calls.push_back(what); };
    }
};

TEST_F(DoActionDelayTest, SharedSchedulerLivesOnANodeNamedDelayAction) {
    EXPECT_EQ(scene().FindNode("DelayAction"), nullptr);
    DoActionDelay::DelayAction(1, Note("a"));
    Node* node = scene().FindNode("DelayAction");
    ASSERT_NE(node, nullptr);
    EXPECT_NE(node->GetComponent<DoActionDelay>(), nullptr);
    DoActionDelay::DelayAction(1, Note("b"));
    EXPECT_EQ(scene().rootCount(), 1u) << "later calls reuse the same scheduler";
}

TEST_F(DoActionDelayTest, ActionsRunWhenDueInTheOrderTheyFallDue) {
    Frames(1, kQuarter);
    DoActionDelay::DelayAction(2, Note("two"));
    DoActionDelay::DelayAction(1, Note("one"));
    // Three frames make 0.75 s, short of the 1 s delay; the fourth makes "one" due, and four more
    // make "two" due.
    Frames(3, kQuarter);
    EXPECT_TRUE(calls.empty());
    Frames(1, kQuarter);
    EXPECT_EQ(calls, (std::vector<std::string>{"one"}));
    Frames(3, kQuarter);
    EXPECT_EQ(calls, (std::vector<std::string>{"one"}));
    Frames(1, kQuarter);
    EXPECT_EQ(calls, (std::vector<std::string>{"one", "two"}));
    Frames(8, kQuarter);
    EXPECT_EQ(calls.size(), 2u) << "every action runs once";
}

TEST_F(DoActionDelayTest, ActionsDueTogetherRunInQueueOrder) {
    DoActionDelay::DelayAction(0.5f, Note("x"));
    DoActionDelay::DelayAction(0.25f, Note("y"));
    // A single long frame passes both due times. "y" was due earlier, yet "x" runs first because a
    // pass follows queue order and does not sort by due time.
    Frames(1, 1.0);
    EXPECT_EQ(calls, (std::vector<std::string>{"x", "y"}));
}

TEST_F(DoActionDelayTest, ANotYetDueActionDoesNotHoldBackLaterOnes) {
    // The late entry sits at the head of the queue, so a pass has to look beyond the first entry
    // that is not due.
    DoActionDelay::DelayAction(5, Note("late"));
    DoActionDelay::DelayAction(0.25f, Note("early"));
    Frames(1, kQuarter);
    EXPECT_EQ(calls, (std::vector<std::string>{"early"}));
}

TEST_F(DoActionDelayTest, RealTimeIgnoresTheTimeScale) {
    // With a scale of zero, scaled time would stand still and the action would never fall due.
    Time::setTimeScale(0);
    DoActionDelay::DelayAction(1, Note("paused"));
    Frames(4, kQuarter);
    EXPECT_EQ(calls, (std::vector<std::string>{"paused"}));
}

TEST_F(DoActionDelayTest, ZeroOrNegativeDelayQueuedDuringAPassRunsInThatPass) {
    DoActionDelay::DelayAction(0.25f, [this] {
        calls.push_back("outer@" + std::to_string(Time::frameCount()));
        // This adds to the queue while the scheduler is going through it, so the pass must cope
        // with a queue that grows under it and must also reach the new entries. The 0.25 s action
        // is not due until the following frame.
        DoActionDelay::DelayAction(
            0, [this] { calls.push_back("zero@" + std::to_string(Time::frameCount())); });
        DoActionDelay::DelayAction(
            -1, [this] { calls.push_back("negative@" + std::to_string(Time::frameCount())); });
        DoActionDelay::DelayAction(
            0.25f, [this] { calls.push_back("next@" + std::to_string(Time::frameCount())); });
    });
    Frames(1, kQuarter);
    EXPECT_EQ(calls, (std::vector<std::string>{"outer@0", "zero@0", "negative@0"}));
    Frames(1, kQuarter);
    EXPECT_EQ(calls.back(), "next@1");
}

TEST_F(DoActionDelayTest, AThrowingActionIsLoggedAndTheOthersStillRun) {
    LogCapture capture;
    DoActionDelay::DelayAction(0, Note("before"));
    DoActionDelay::DelayAction(0, [] { throw std::runtime_error("boom"); });
    // A thrown int has no message to read, so it is logged with a fixed text.
    DoActionDelay::DelayAction(0, [] { throw 5; });
    DoActionDelay::DelayAction(0, Note("after"));
    Frames(1, kQuarter);
    EXPECT_EQ(calls, (std::vector<std::string>{"before", "after"}));
    EXPECT_EQ(capture.errors(),
              (std::vector<std::string>{"std::runtime_error: boom", "unknown exception"}));
    Frames(4, kQuarter);
    EXPECT_EQ(capture.errors().size(), 2u) << "a failed action is removed, not retried";
}

TEST_F(DoActionDelayTest, AnEmptyCallbackIsDroppedQuietly) {
    LogCapture capture;
    // Calling an empty std::function would throw std::bad_function_call; the empty log shows that
    // no such error is reported.
    DoActionDelay::DelayAction(0, nullptr);
    DoActionDelay::DelayAction(0, Note("next"));
    Frames(1, kQuarter);
    EXPECT_EQ(calls, (std::vector<std::string>{"next"}));
    EXPECT_TRUE(capture.records().empty());
}

TEST_F(DoActionDelayTest, AfterItsNodeIsDestroyedANewSchedulerStartsEmpty) {
    DoActionDelay::DelayAction(1, Note("lost"));
    Node* old = scene().FindNode("DelayAction");
    ASSERT_NE(old, nullptr);
    Ref<Node> oldRef(old);
    Destroy(old);
    // Destroy takes effect with the frame. Only 0.25 s pass here, so "lost" is still waiting when
    // its scheduler goes.
    Frames(1, kQuarter);
    ASSERT_FALSE(oldRef);
    EXPECT_EQ(scene().FindNode("DelayAction"), nullptr);

    DoActionDelay::DelayAction(0.25f, Note("fresh"));
    Node* fresh = scene().FindNode("DelayAction");
    ASSERT_NE(fresh, nullptr);
    // Eight frames make 2 s, well past the moment at which "lost" would have run.
    Frames(8, kQuarter);
    EXPECT_EQ(calls, (std::vector<std::string>{"fresh"})) << "actions of the old node are dropped";
}

TEST_F(DoActionDelayTest, AnActionMayDestroyItsSchedulerOutright) {
    DoActionDelay::DelayAction(0, [this] {
        calls.push_back("killer");
        // The scheduler disappears while its own pass is still running. The pass must then stop
        // without touching the component again, and "never" goes with the queue.
        DestroyImmediate(scene().FindNode("DelayAction"));
    });
    DoActionDelay::DelayAction(0, Note("never"));
    Frames(1, kQuarter);
    EXPECT_EQ(calls, (std::vector<std::string>{"killer"}));
    DoActionDelay::DelayAction(0, Note("again"));
    Frames(1, kQuarter);
    EXPECT_EQ(calls.back(), "again");
}

TEST_F(DoActionDelayTest, AnOwnSchedulerRunsItsQueueWithoutTheSharedOne) {
    auto* own = Node::Create("Owner")->AddComponent<DoActionDelay>();
    own->DelayDoAction(0.5f, Note("own"));
    Frames(1, kQuarter);
    EXPECT_TRUE(calls.empty());
    Frames(1, kQuarter);
    EXPECT_EQ(calls, (std::vector<std::string>{"own"}));
    EXPECT_EQ(scene().FindNode("DelayAction"), nullptr);
}

TEST_F(DoActionDelayTest, AnInactiveSchedulerWaitsAndCatchesUp) {
    auto* own = Node::Create("Owner")->AddComponent<DoActionDelay>();
    own->DelayDoAction(0.25f, Note("late"));
    // The delay runs out during the four inactive frames, but nothing is called until the node is
    // active again.
    own->node().SetActive(false);
    Frames(4, kQuarter);
    EXPECT_TRUE(calls.empty());
    own->node().SetActive(true);
    Frames(1, kQuarter);
    EXPECT_EQ(calls, (std::vector<std::string>{"late"}));
}

}  // namespace
}  // namespace rc::do_action_delay_test
