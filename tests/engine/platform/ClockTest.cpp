/*
 * Checks a clock moved by hand and one that follows real time. The hand-moved clock is read
 * through its ClockSource base, and refused calls are counted by the errors they log.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/platform/Clock.hpp"
#include "engine/platform/Log.hpp"

namespace rc {
namespace {

TEST(VirtualClockTest, MovesOnlyWhenToldAndRefusesStepsThatBreakMonotonicTime) {
    VirtualClock clock(2.0);
    const ClockSource& source = clock;
    EXPECT_EQ(source.Now(), 2.0);
    EXPECT_EQ(source.Now(), 2.0);

    clock.Advance(1.0 / 60.0);
    clock.Advance(0.0);
    clock.Advance(0.5);
    EXPECT_DOUBLE_EQ(source.Now(), 2.0 + 1.0 / 60.0 + 0.5);

    // Negative, NaN and infinite steps and an infinite Set make four refusals: the time stays put
    // and each logs one error.
    const double before = clock.Now();
    LogCapture capture;
    clock.Advance(-0.1);
    clock.Advance(std::numeric_limits<double>::quiet_NaN());
    clock.Advance(std::numeric_limits<double>::infinity());
    clock.Set(std::numeric_limits<double>::infinity());
    EXPECT_EQ(clock.Now(), before);
    EXPECT_EQ(capture.errors().size(), 4u);

    // Set may go back, here from about 2.52 to 0.25; only Advance refuses to.
    clock.Set(0.25);
    EXPECT_EQ(clock.Now(), 0.25);
    EXPECT_EQ(VirtualClock().Now(), 0.0);
}

TEST(SystemClockTest, ReadsNonNegativeAndNeverGoesBack) {
    SystemClock clock;
    double last = clock.Now();
    EXPECT_GE(last, 0.0);
    for (int i = 0; i < 1000; ++i) {
        const double now = clock.Now();
        ASSERT_GE(now, last);
        last = now;
    }
}

}  // namespace
}  // namespace rc
