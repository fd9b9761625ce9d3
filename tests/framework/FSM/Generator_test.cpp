/*
 * Checks Generator, a coroutine wrapper whose body runs only inside Next: a call that reaches a
 * co_yield returns true and leaves the value in Current, and one that finds the routine ended
 * returns false. The small routines trace their steps, hold a shared pointer, throw or try to
 * advance themselves, which shows when code runs and when locals die.
 */
#include "framework/FSM/Generator.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace rc {
namespace {

// The trace is passed by pointer, so it must outlive the generator.
Generator<int> CountTo(int n, std::vector<std::string>* trace) {
    for (int i = 1; i <= n; ++i) {
        trace->push_back("before " + std::to_string(i));
        co_yield i;
    }
    trace->push_back("end");
}

TEST(Generator, RunsOnlyWhenAdvancedAndStopsAtTheEnd) {
    std::vector<std::string> trace;
    Generator<int> g = CountTo(2, &trace);
    EXPECT_TRUE(trace.empty()) << "nothing runs before the first Next";
    ASSERT_TRUE(g.Next());
    EXPECT_EQ(g.Current(), 1);
    ASSERT_TRUE(g.Next());
    EXPECT_EQ(g.Current(), 2);
    EXPECT_FALSE(g.done());
    EXPECT_FALSE(g.Next());
    EXPECT_TRUE(g.done());
    EXPECT_FALSE(g.Next()) << "an ended routine stays ended";
    EXPECT_EQ(trace, (std::vector<std::string>{"before 1", "before 2", "end"}));
}

TEST(Generator, EmptyAndMovedFromGeneratorsYieldNothing) {
    Generator<int> empty;
    EXPECT_FALSE(empty.Next());
    std::vector<std::string> trace;
    Generator<int> a = CountTo(3, &trace);
    ASSERT_TRUE(a.Next());
    // The suspended routine moves along with its position, so b goes on with 2 instead of starting
    // again at 1.
    Generator<int> b = std::move(a);
    EXPECT_FALSE(a.Next());  // NOLINT(bugprone-use-after-move): moved-from is empty
    ASSERT_TRUE(b.Next());
    EXPECT_EQ(b.Current(), 2) << "the routine carries on where it was";
}

// Locals of a routine suspended at a yield are destroyed with its generator.
Generator<int> Holding(std::shared_ptr<int> held) {
    co_yield *held;
    co_yield *held + 1;
}

TEST(Generator, DestroyingASuspendedRoutineReleasesItsLocals) {
    auto held = std::make_shared<int>(7);
    {
        Generator<int> g = Holding(held);
        ASSERT_TRUE(g.Next());
        // The second owner is the parameter copy kept in the suspended routine, which dies with g.
        EXPECT_EQ(held.use_count(), 2);
    }
    EXPECT_EQ(held.use_count(), 1);
}

Generator<int> Throwing() {
    co_yield 1;
    throw std::runtime_error("broken routine");
}

TEST(Generator, AnExceptionEndsTheRoutineAndReachesTheCaller) {
    Generator<int> g = Throwing();
    ASSERT_TRUE(g.Next());
    EXPECT_THROW(g.Next(), std::runtime_error);
    EXPECT_TRUE(g.done());
    EXPECT_FALSE(g.Next());
}

// A routine that tries to advance itself is refused instead of resuming a running coroutine.
Generator<int> SelfAdvancing(Generator<int>* self, bool* refused) {
    *refused = !self->Next();
    co_yield 1;
}

TEST(Generator, ARoutineCannotAdvanceItself) {
    bool refused = false;
    Generator<int> g;
    // The address of g is taken before g holds the routine. That works because the body first runs
    // in Next, after the assignment.
    g = SelfAdvancing(&g, &refused);
    ASSERT_TRUE(g.Next());
    EXPECT_TRUE(refused);
    EXPECT_EQ(g.Current(), 1);
}

}  // namespace
}  // namespace rc
