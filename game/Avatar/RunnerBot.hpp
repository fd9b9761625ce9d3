#pragma once

#include <cstdint>
#include <random>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace rc {

class Avatar;
class Node;

// A finger on the runner's screen, fed to the engine's input at the start of a frame.
class RunnerFinger {
  public:
    virtual ~RunnerFinger() = default;
    // `frame` counts the run's frames from 0.
    virtual void Feed(Avatar& avatar, int frame) = 0;
};

// Presses once to start the run and then holds still: a runner who never steers.
class StraightFinger : public RunnerFinger {
  public:
    void Feed(Avatar& avatar, int frame) override;
};

// The runner bot: starts the run, keeps to the middle line of the track, swerves round
// obstacles and holes in the track by looking ahead along its heading, and lets the corners
// turn it. It steers as a finger does, by dragging sideways; near a screen edge it lifts the
// finger and puts it down again in the middle. The seed varies its reaction time and its
// line a little, so runs differ while all of them should finish.
class RunnerBot : public RunnerFinger {
  public:
    // Sideways spacing of the three lines the bot keeps to on a piece.
    static constexpr float kLaneSpacing = 2;
    // How far ahead it looks for obstacles and holes.
    static constexpr float kLookAhead = 14;
    // Way ahead a line must be clear to be crossed on the way to another.
    static constexpr float kCrossing = 7;
    // Frames between two looks ahead.
    static constexpr int kPlanEvery = 3;

    explicit RunnerBot(uint32_t seed);
    void Feed(Avatar& avatar, int frame) override;

    // The lane offset (-1, 0 or +1 lane spacings from the middle line) it is heading for.
    float targetOffset() const { return m_TargetOffset; }

  private:
    // Where the middle line of the ground under the avatar is: a point on it and its right
    // axis. False in the air.
    bool CentreLine(const Avatar& avatar, Vec3& point, Vec3& right) const;
    // Distance ahead (up to kLookAhead) that `offset` keeps clear of obstacles and holes.
    float ClearAhead(const Avatar& avatar, const Vec3& linePoint, const Vec3& right,
                     float offset) const;

    std::mt19937 m_Random;
    int m_StartFrame = 0;
    float m_Jitter = 0;
    float m_TargetOffset = 0;
    bool m_Pressed = false;
    bool m_Lifted = false;
    float m_MouseX = 0;
    Vec3 m_LinePoint;
    Vec3 m_LineRight{1, 0, 0};
    bool m_HaveLine = false;
};

}  // namespace rc
