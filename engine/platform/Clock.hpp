#pragma once

#include <chrono>

namespace rc {

// A source of monotonic time in seconds. The frame loop reads one of these so that headless
// runs and tests can drive time themselves.
class ClockSource {
  public:
    virtual ~ClockSource();
    virtual double Now() const = 0;
};

// Wall time from std::chrono::steady_clock; reads 0 at construction.
class SystemClock final : public ClockSource {
  public:
    SystemClock();
    double Now() const override;

  private:
    std::chrono::steady_clock::time_point origin_;
};

// Time that moves only when told to.
class VirtualClock final : public ClockSource {
  public:
    explicit VirtualClock(double start = 0.0);
    double Now() const override { return now_; }

    // Moves time forward. A negative or non-finite step would break monotonic time for every
    // reader, so it is refused with a logged error and time stays where it was.
    void Advance(double seconds);
    // Jumps to any finite time, backwards included (tests rewind); non-finite is refused.
    void Set(double seconds);

  private:
    double now_;
};

}  // namespace rc
