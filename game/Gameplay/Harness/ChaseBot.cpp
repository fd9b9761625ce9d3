#include "game/Gameplay/Harness/ChaseBot.hpp"

#include <cmath>

#include "engine/core/Node.hpp"
#include "engine/physics/Collider.hpp"
#include "game/Battle/Battle3DScene.hpp"
#include "game/Gameplay/Enemy/Enemy.hpp"
#include "game/Gameplay/FSM/ActionStateType.hpp"
#include "game/Gameplay/FSM/ActionStates.hpp"
#include "game/Gameplay/Player/Player.hpp"
#include "game/Gameplay/Trigger/JumpOutCarTrigger.hpp"
#include "game/Gameplay/Vehicle/Road.hpp"
#include "game/Gameplay/Vehicle/Vehicle.hpp"

namespace rc {

namespace {
// How deep into a passing vehicle's side the bot stands: enough for a real overlap.
constexpr float kKerbOverlap = 0.3f;
// How far ahead of the rival a jump lands so the rival walks into the catch from outside it:
// the player's reach (2) and a step.
constexpr float kLandAhead = 3.0f;
// Beyond this far behind, the bot waits on the path for the rival rather than meet it.
constexpr float kWaitBehind = 4.0f;
// How often a rider repeats its nudge: rare enough not to walk it off the roof.
constexpr int kRenudgeFrames = 60;

int CurrentActionId(const RoleEntity& role) {
    const ActionState* action = role.curAction();
    return action ? action->stateId() : 0;
}

float Sign(float v) {
    return v < 0 ? -1.0f : 1.0f;
}
}  // namespace

ChaseBot::ChaseBot(int laneId) : m_LaneId(laneId) {}

void ChaseBot::Enter(Phase phase) {
    m_Phase = phase;
    m_History.push_back(phase);
}

float ChaseBot::KerbX(const MBattleController& controller) {
    const Enemy* rival = controller.enemy();
    if (m_LaneId == kNearestLane && rival) {
        // Of two lanes as near, the one toward -x, so a map laid around its path picks the
        // same side every time.
        float best = 0;
        for (const Ref<Road>& r : controller.roads()) {
            if (!r) continue;
            const float d = std::fabs(r->node().position().x - rival->node().position().x);
            const bool nearer = m_LaneId == kNearestLane || d < best - 1e-3f;
            if (nearer || (d < best + 1e-3f && r->roadId < m_LaneId)) {
                best = d;
                m_LaneId = r->roadId;
            }
        }
    }
    // The rival's path is the strip between this lane and its neighbour toward it.
    Road* lane = nullptr;
    for (const Ref<Road>& r : controller.roads())
        if (r && r->roadId == m_LaneId) lane = r.get();
    if (!lane) return 0;
    float halfWidth = 1.25f;
    for (const Ref<Vehicle>& v : controller.vehicles())
        if (v && v->road() == lane)
            if (auto* box = v->node().GetComponent<BoxCollider>()) {
                halfWidth = box->bounds().extents.x;
                break;
            }
    const float laneX = lane->node().position().x;
    const float towardPath = rival ? Sign(rival->node().position().x - laneX) : 1.0f;
    return laneX + towardPath * (halfWidth + 0.4f - kKerbOverlap);
}

float ChaseBot::NextMarkerDir(const MBattleController& controller, const Vec3& at) {
    if (!m_MarkersFound) {
        m_MarkersFound = true;
        if (const Battle3DScene* map = controller.battle3DScene())
            if (Node* logic = map->logicItemsParent())
                for (JumpOutCarTrigger* m : logic->GetComponentsInChildren<JumpOutCarTrigger>(true))
                    m_Markers.emplace_back(m);
    }
    const JumpOutCarTrigger* next = nullptr;
    float nextZ = 0;
    for (const Ref<JumpOutCarTrigger>& r : m_Markers) {
        const JumpOutCarTrigger* m = r.get();
        const BoxCollider* box = m ? m->GetComponent<BoxCollider>() : nullptr;
        if (!box) continue;
        const Bounds b = box->bounds();
        if (b.max().z < at.z || b.min().x > at.x || b.max().x < at.x) continue;
        if (!next || b.center.z < nextZ) {
            next = m;
            nextZ = b.center.z;
        }
    }
    return next && next->dir.x != 0 ? Sign(next->dir.x) : 0.0f;
}

JoypadOp ChaseBot::Drive(LevelHarness& harness) {
    MBattleController* controller = harness.controller();
    Player* me = controller ? controller->me() : nullptr;
    if (!me || controller->gameEnd() || me->dead() || me->win()) return JoypadOp{};
    Enemy* rival = controller->enemy();
    const Vec3 pos = me->node().position();
    const int action = CurrentActionId(*me);
    Vehicle* ride = me->curVehicle();

    auto stop = [this]() {
        if (m_Stopped) return JoypadOp{};
        m_Stopped = true;
        return JoypadOp::Stop();
    };
    auto move = [this](Vec2 v) {
        m_Stopped = false;
        return JoypadOp::Move(v);
    };

    if (ride && m_Phase != Phase::Climb && m_Phase != Phase::Ride) Enter(Phase::Climb);
    if (action == MActionStateType::jump && m_Phase != Phase::Jump) Enter(Phase::Jump);

    switch (m_Phase) {
        case Phase::ToKerb: {
            const float dx = KerbX(*controller) - pos.x;
            if (std::fabs(dx) < 0.05f) {
                Enter(Phase::WaitRide);
                return stop();
            }
            return move({Sign(dx), 0});
        }
        case Phase::WaitRide:
            return stop();
        case Phase::Climb: {
            if (!ride) {
                Enter(Phase::ToKerb);
                return stop();
            }
            if (pos.y >= ride->topPosY() - 0.1f) {
                // The climb toward the path left the bot riding toward it.
                m_RideDir =
                    Sign((rival ? rival->node().position().x : 0.0f) - ride->node().position().x);
                Enter(Phase::Ride);
                return JoypadOp::Stop();
            }
            const float path = rival ? rival->node().position().x : 0.0f;
            return move({Sign(path - ride->node().position().x), 0});
        }
        case Phase::Ride: {
            if (!ride) {
                // Off the ride: the chase decides whether the rival is within walking reach.
                Enter(Phase::Chase);
                return stop();
            }
            // The catch only comes from a rival walking into reach: a landing within reach, or
            // behind the rival, wastes the ride. A one-frame nudge across the roof sets the
            // riding direction, and with it whether the next jump-out marker over the lane
            // (the vehicle may have changed lanes) throws the bot off.
            const bool jumpNow = !rival || pos.z - rival->node().position().z >= kLandAhead;
            const float markerDir = NextMarkerDir(*controller, ride->node().position());
            if (markerDir == 0) {
                // No marker left over this lane: off the roof on foot, toward the path, before
                // the ride ends where the road loops back.
                if (!jumpNow) return stop();
                m_RideDir = 0;
                return move(
                    {Sign((rival ? rival->node().position().x : 0.0f) - ride->node().position().x),
                     0});
            }
            const float want = jumpNow ? markerDir : -markerDir;
            // Now and then the nudge is given again, in case the last one went astray.
            if (want == m_RideDir && ++m_SinceNudge < kRenudgeFrames) return stop();
            m_RideDir = want;
            m_SinceNudge = 0;
            return move({want, 0});
        }
        case Phase::Jump:
            if (action != MActionStateType::jump) Enter(Phase::Chase);
            return stop();
        case Phase::Chase: {
            if (!rival) return stop();
            const Vec3 to = rival->node().position() - pos;
            if (to.z > 0.5f) {
                // Equal walking speeds: a rival ahead is caught only from another ride.
                Enter(Phase::ToKerb);
                return stop();
            }
            if (to.z < -kWaitBehind) {
                // Far ahead: the rival comes along its path, so the bot steps onto the path and
                // waits there instead of walking back past the traffic.
                if (std::fabs(to.x) > 0.2f) return move({Sign(to.x), 0});
                return stop();
            }
            return move(Vec2{to.x, to.z}.normalized());
        }
    }
    return JoypadOp{};
}

}  // namespace rc
