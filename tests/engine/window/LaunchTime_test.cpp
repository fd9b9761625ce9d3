#include "engine/window/LaunchTime.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace rc {
namespace {

// Taken while the program's statics are made: after the process started.
const auto kStaticsMade = std::chrono::steady_clock::now();

TEST(LaunchTimeTest, TheStartTimeIsReadFromAnyStatLine) {
    // Fields 3 to 21 are "S 1 2 3 ... 19", field 22 the start time.
    std::string tail = " S";
    for (int i = 1; i <= 18; ++i) tail += " " + std::to_string(i);
    const struct {
        std::string line;
        double ticks;
    } cases[] = {
        {"4242 (roadchase)" + tail + " 987654 5 6 7\n", 987654},
        {"7 (a (b) c) d)" + tail + " 12 0", 12},  // brackets and spaces in the name
        {"7 (x)" + tail + " 31", 31},             // nothing after the start time
        {"7 (x)" + tail, -1},                     // cut short
        {"7 (x)" + tail + " 12x 0", -1},          // not a number
        {"7 (x)" + tail + " -3 0", -1},
        {"no brackets at all", -1},
        {"", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(StartTicksFromStatLine(c.line), c.ticks) << c.line;
}

TEST(LaunchTimeTest, CountsFromBeforeTheProgramsStaticsAndGoesOnWithTheClock) {
    const double first = SecondsSinceLaunch();
    const double sinceStatics =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - kStaticsMade).count();
    ASSERT_GE(first, 0) << "/proc/self/stat is readable on Linux";
    EXPECT_GE(first, sinceStatics);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_GE(SecondsSinceLaunch() - first, 0.029);
}

}  // namespace
}  // namespace rc
