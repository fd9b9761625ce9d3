#pragma once

#include "game/Gameplay/Harness/LevelHarness.hpp"

namespace rc {

class Vehicle;
class JumpOutCarTrigger;

// Our own chaser, the harness's stand-in for a player: it waits at the kerb of a lane
// next to the rival's path until a vehicle picks it up, climbs to the roof on the side of
// that path, stands still while riding (so the last climb direction is the one the jump-out
// markers test) and lets the markers throw it off only once it is well ahead of the rival,
// lands from the jump and goes for the rival when the rival is behind or beside it; a rival
// still ahead means waiting for the next ride.
class ChaseBot : public LevelDriver {
  public:
    enum class Phase { ToKerb, WaitRide, Climb, Ride, Jump, Chase };

    // Picks the lane whose kerb the bot waits at itself: the one nearest the rival's start.
    static constexpr int kNearestLane = 0;

    // The lane whose kerb the bot waits at (its id), and the side of the rival's path.
    explicit ChaseBot(int laneId = kNearestLane);

    JoypadOp Drive(LevelHarness& harness) override;
    Phase phase() const { return m_Phase; }
    // Phases passed through, in order, for tests and reports.
    const std::vector<Phase>& history() const { return m_History; }

  private:
    void Enter(Phase phase);
    // World x where a character standing is brushed by the lane's vehicles.
    float KerbX(const MBattleController& controller);
    // The sideways sign of the next jump-out marker ahead over `at`; 0 when none is left.
    float NextMarkerDir(const MBattleController& controller, const Vec3& at);

    int m_LaneId;
    Phase m_Phase = Phase::ToKerb;
    std::vector<Phase> m_History{Phase::ToKerb};
    bool m_Stopped = true;
    // The sideways sign of the riding direction, which the jump-out markers test.
    float m_RideDir = 0;
    int m_SinceNudge = 0;
    std::vector<Ref<JumpOutCarTrigger>> m_Markers;
    bool m_MarkersFound = false;
};

}  // namespace rc
