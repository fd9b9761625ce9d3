#include "game/Avatar/RunnerBot.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Layers.hpp"
#include "engine/core/Node.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/window/Screen.hpp"
#include "game/Avatar/Avatar.hpp"
#include "game/Gameplay/Props/BlockEntity.hpp"
#include "game/Gameplay/Vehicle/Track.hpp"
#include "game/Gameplay/Vehicle/Turn.hpp"

namespace rc {

namespace {

Vec2 ScreenMiddle() {
    return {static_cast<float>(Screen::width()) * 0.5f,
            static_cast<float>(Screen::height()) * 0.3f};
}

int NotAvatarMask() {
    return ~LayerMask::GetMask({Avatar::kLayerName});
}

// The ground straight below `point` (from 2 units above it), ignoring the runner and triggers.
bool GroundAt(const Vec3& point, RaycastHit& hit) {
    return Physics::Raycast(point + Vec3::up() * 2, Vec3::down(), hit, 6, NotAvatarMask(),
                            QueryTriggerInteraction::Ignore);
}

}  // namespace

void StraightFinger::Feed(Avatar&, int frame) {
    if (frame != 1) return;
    Input::FeedMouseMove(ScreenMiddle());
    Input::FeedMouseButton(0, true);
}

RunnerBot::RunnerBot(uint32_t seed) : m_Random(seed) {
    m_StartFrame = std::uniform_int_distribution<int>(5, 40)(m_Random);
    m_Jitter = std::uniform_real_distribution<float>(-0.25f, 0.25f)(m_Random);
}

bool RunnerBot::CentreLine(const Avatar& avatar, Vec3& point, Vec3& right) const {
    RaycastHit hit;
    const Vec3 at = avatar.node().position();
    if (!GroundAt(at, hit) || !hit.collider) return false;
    const Node& piece = hit.collider->node();
    if (piece.GetComponent<Turn>()) {
        // A corner's middle line runs through its centre along the way the runner now faces.
        point = piece.position();
        right = avatar.node().right();
        right.y = 0;
        right = right.normalized();
        return true;
    }
    if (!piece.GetComponent<Track>()) return false;
    // Pieces sit on their middle line; holes are made by moving a box off it.
    point = piece.position();
    right = piece.right();
    return true;
}

float RunnerBot::ClearAhead(const Avatar& avatar, const Vec3& linePoint, const Vec3& right,
                            float offset) const {
    Vec3 forward = Vec3::Cross(right, Vec3::up()) * -1.0f;
    if (Vec3::Dot(forward, avatar.node().forward()) < 0) forward = forward * -1.0f;
    const Vec3 here = avatar.node().position();
    const float along = Vec3::Dot(here - linePoint, forward);
    const Vec3 base = linePoint + forward * along + right * offset;
    for (float s = 1; s <= kLookAhead; s += 0.5f) {
        const Vec3 p = base + forward * s;
        RaycastHit hit;
        if (!GroundAt(p, hit) || !hit.collider) {
            // A hole across the whole width is crossed at speed, not avoided.
            bool anyGround = false;
            for (float o : {-kLaneSpacing, 0.0f, kLaneSpacing}) {
                RaycastHit other;
                if (GroundAt(base + right * (o - offset) + forward * s, other)) anyGround = true;
            }
            if (anyGround) return s;
            continue;
        }
        const Node& n = hit.collider->node();
        if (n.GetComponent<Obstacle>()) return s;
        if (n.GetComponent<Turn>()) break;  // the corner turns the runner; beyond it is new
    }
    return kLookAhead + 1;
}

void RunnerBot::Feed(Avatar& avatar, int frame) {
    const Vec2 middle = ScreenMiddle();
    const float width = static_cast<float>(Screen::width());
    if (frame < m_StartFrame) return;
    if (!m_Pressed || m_Lifted) {
        m_MouseX = middle.x;
        Input::FeedMouseMove({m_MouseX, middle.y});
        Input::FeedMouseButton(0, true);
        m_Pressed = true;
        m_Lifted = false;
        return;
    }
    if (avatar.CurrentState() != Avatar::State::Walking) return;

    Vec3 point, right;
    if (CentreLine(avatar, point, right)) {
        m_LinePoint = point;
        m_LineRight = right;
        m_HaveLine = true;
    }
    if (!m_HaveLine) return;

    // Pick the line that stays clear longest, keeping the present one (then the middle) on
    // a tie; looked at a few times a second, as a player glances ahead.
    if (frame % kPlanEvery == 0) {
        const float current = m_TargetOffset;
        float best = current;
        float bestClear = ClearAhead(avatar, m_LinePoint, m_LineRight, current);
        if (bestClear <= kLookAhead) {
            const std::array<float, 3> lanes = {0.0f, -kLaneSpacing, kLaneSpacing};
            const float lateralNow = Vec3::Dot(avatar.node().position() - m_LinePoint, m_LineRight);
            for (float lane : lanes) {
                const float clear = ClearAhead(avatar, m_LinePoint, m_LineRight, lane);
                // A line across the way is only worth it when the lines crossed on the way there
                // are clear long enough to get across.
                bool crossable = true;
                for (float mid : lanes)
                    if ((mid - lateralNow) * (mid - lane) < 0 &&
                        std::abs(mid - lateralNow) > 0.5f &&
                        ClearAhead(avatar, m_LinePoint, m_LineRight, mid) < kCrossing)
                        crossable = false;
                if (crossable && clear > bestClear + 0.25f) {
                    best = lane;
                    bestClear = clear;
                }
            }
        } else if (current != 0 && ClearAhead(avatar, m_LinePoint, m_LineRight, 0) > kLookAhead) {
            best = 0;  // back to the middle once it is clear
        }
        m_TargetOffset = best;
    }

    const Vec3 position = avatar.node().position();
    const float lateral = Vec3::Dot(position - m_LinePoint, m_LineRight);
    const rc::Rigidbody* body = avatar.Rb();
    const float lateralSpeed = body ? Vec3::Dot(body->velocity(), m_LineRight) : 0;
    const float error = (m_TargetOffset + m_Jitter * (m_TargetOffset == 0 ? 1.0f : 0.0f)) - lateral;
    const float wanted = std::clamp(error * 3.0f, -6.0f, 6.0f);
    // The avatar pushes along its own right axis, which is the line's right while walking.
    const Vec3 avatarRight = avatar.node().right();
    const float sameWay = Vec3::Dot(avatarRight, m_LineRight) < 0 ? -1.0f : 1.0f;
    const float force = avatar.horizontalForce != 0 ? avatar.horizontalForce : 1;
    const float dx = std::clamp((wanted - lateralSpeed) * 0.5f / force * sameWay, -0.1f, 0.1f);
    const float next = m_MouseX + dx * width;
    if (next < width * 0.1f || next > width * 0.9f) {
        // Out of room on the screen: lift the finger and put it down in the middle next frame.
        Input::FeedMouseButton(0, false);
        m_Lifted = true;
        return;
    }
    m_MouseX = next;
    Input::FeedMouseMove({m_MouseX, middle.y});
}

}  // namespace rc
