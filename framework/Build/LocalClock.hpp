#pragma once

#include <functional>

namespace rc {

// A calendar date and time of day on the device's local clock.
struct LocalDateTime {
    int year = 1970;
    int month = 1;   // 1..12
    int day = 1;     // 1..31
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..60

    bool operator==(const LocalDateTime&) const = default;
};

// The local wall clock that dates login days, build numbers and file names. Tests and
// headless runs install their own source, so a day change can be replayed at will.
class LocalClock {
  public:
    using Source = std::function<LocalDateTime()>;

    static LocalDateTime Now();
    // An empty source returns to the system's local time.
    static void SetSource(Source source);
};

}  // namespace rc
