/*
 * Supplies the local date and time from an installed source or, when there is none, from the
 * system clock.
 */
#include "framework/Build/LocalClock.hpp"

#include <ctime>
#include <utility>

namespace rc {
namespace {

LocalClock::Source& CurrentSource() {
    // Built on first use, so a source can be installed even during static initialisation.
    static LocalClock::Source source;
    return source;
}

LocalDateTime SystemNow() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // tm counts years from 1900 and months from 0: 120 and 10 mean November 2020.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace

LocalDateTime LocalClock::Now() {
    const Source& source = CurrentSource();
    return source ? source() : SystemNow();
}

void LocalClock::SetSource(Source source) {
    CurrentSource() = std::move(source);
}

}  // namespace rc
