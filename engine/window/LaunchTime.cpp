/*
 * Works out the process's age by taking its start tick from /proc/self/stat, converting it to
 * seconds and subtracting it from the boot-time clock. Parsing is kept apart from reading, and any
 * failure on the way comes out as -1.
 */
#include "engine/window/LaunchTime.hpp"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <string>

namespace rc {

double StartTicksFromStatLine(std::string_view line) {
    // "pid (comm) state ppid ...": the start time is field 22; fields from 3 on follow the
    // last closing bracket.
    const size_t close = line.rfind(')');
    if (close == std::string_view::npos) return -1;
    std::string_view rest = line.substr(close + 1);
    for (int field = 3; field <= 22; ++field) {
        const size_t begin = rest.find_first_not_of(' ');
        if (begin == std::string_view::npos) return -1;
        rest.remove_prefix(begin);
        const size_t end = std::min(rest.find(' '), rest.size());
        if (field == 22) {
            unsigned long long ticks = 0;
            const auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + end, ticks);
            // The number must fill the whole field: "12x" is rejected, not read as 12.
            if (ec != std::errc() || ptr != rest.data() + end) return -1;
            return static_cast<double>(ticks);
        }
        rest.remove_prefix(end);
    }
    return -1;
}

double SecondsSinceLaunch() {
    std::ifstream file("/proc/self/stat");
    const std::string line((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    const double ticks = StartTicksFromStatLine(line);
    const long perSecond = sysconf(_SC_CLK_TCK);
    timespec now{};
    // A file that could not be opened gives an empty line, which parses to -1 and ends here.
    // Otherwise 12345 ticks at 100 per second against a clock of 125.00 s give 1.55 s.
    if (ticks < 0 || perSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
    const double seconds =
        static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    return seconds - ticks / static_cast<double>(perSecond);
}

}  // namespace rc
