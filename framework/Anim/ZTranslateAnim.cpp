/*
 * Each physics step first advances a pending move, then merges the queued velocities into one
 * push. MoveTo records the target, the start time and a first average speed; FixedUpdate then
 * takes a displacement from GetMoveVec until the target counts as arrived. Start must save the
 * engine's step before installing its own, because OnDestroy writes the saved value back.
 */
#include "framework/Anim/ZTranslateAnim.hpp"

#include <fmt/format.h>

#include <utility>

#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "framework/Utils/DoActionDelay.hpp"
#include "framework/Utils/GameDebug.hpp"
#include "framework/Utils/TextForm.hpp"

namespace rc {

namespace {

// 1/60 s and a little: any step longer than the one this component installs.
constexpr float kLongestStep = 0.016766667f;
}  // namespace

void ZTranslateAnim::DeclareFields(FieldList<ZTranslateAnim>& f) {
    f.Add("curve", &ZTranslateAnim::curve)
        .Add("arrivedCheckDistance", &ZTranslateAnim::arrivedCheckDistance)
        .Add("step", &ZTranslateAnim::step);
}

void ZTranslateAnim::setIsRigidBody(bool value) {
    if (value && !m_RigidBody) m_RigidBody = GetComponentInChildren<Rigidbody>();
    m_IsRigidbody = value;
}

void ZTranslateAnim::Awake() {
    if (auto* body = GetComponentInChildren<Rigidbody>()) {
        m_RigidBody = body;
        setIsRigidBody(true);
    }
}

void ZTranslateAnim::Start() {
    originalFixedDeltaTime = Time::fixedDeltaTime();
    Time::setFixedDeltaTime(UseFixedDeltaTime);
}

void ZTranslateAnim::OnDestroy() {
    Time::setFixedDeltaTime(originalFixedDeltaTime);
}

// Moving 6 units in 2 seconds starts with an average speed of 3. A second call replaces the target
// and the clock of the first, but does not withdraw the callback the first one scheduled.
void ZTranslateAnim::MoveTo(const Vec3& targetPos, float time, std::function<void()> callback) {
    moveToTarget = true;
    curAnimBeginTime = Time::realtimeSinceStartup();
    m_AnimTime = time;
    m_TargetPos = targetPos;
    m_AnimDir = targetPos - node().position();
    m_AverageSpeed = m_AnimDir.magnitude() / time;
    DoActionDelay::DelayAction(time, std::move(callback));
}

void ZTranslateAnim::AddMomentaryForce(const Force& force) {
    m_VelocityList.emplace_back(force.dir.normalized(), force.power / m, force.atten);
}

void ZTranslateAnim::AddContinuesForce(const Force& force) {
    m_ContinuesVelocityList.emplace_back(force.dir.normalized(), force.power / m, force.atten);
}

// The value is assigned, so of two calls before the same step the later one counts.
void ZTranslateAnim::AddVelValueForOneFrame(std::vector<Velocity>& forward, float f) {
    for (auto& v : forward) v.tempValue = f;
}

void ZTranslateAnim::ClearVelocity() {
    ClearMomentaryVelocity();
    ClearContinuesVelocity();
}

float ZTranslateAnim::GetDistance(const Vec3& pos) const {
    return Vec3::Distance(node().position(), pos);
}

Vec3 ZTranslateAnim::GetMoveVec() {
    const float elapsed = Time::realtimeSinceStartup() - curAnimBeginTime;
    float t = elapsed / m_AnimTime;
    // Keeps t + step at or below 1, so the slope is measured inside the curve even when the move
    // overruns its time; with the default step, t stops at 0.999.
    if (t > 1 - step) t = 1 - step;
    const float slope = (curve.Evaluate(t + step) - curve.Evaluate(t)) / step;
    // The speed needed to cover the rest in the time left: 4 units with 1 second to go need 4 per
    // second, which lifts an average of 3. Past the end the divisor is negative, so the average
    // stays as it is.
    const float needed = GetDistance(m_TargetPos) / (m_AnimTime - elapsed);
    if (needed > m_AverageSpeed) m_AverageSpeed = needed;
    return (m_TargetPos - node().position()).normalized() * slope * m_AverageSpeed *
           Time::fixedDeltaTime();
}

void ZTranslateAnim::Place(const Vec3& pos) {
    // A body's pose is its node's pose; a body destroyed meanwhile leaves the node to move.
    if (Rigidbody* body = m_IsRigidbody ? m_RigidBody.get() : nullptr)
        body->setPosition(pos);
    else
        node().setPosition(pos);
}

void ZTranslateAnim::Shift(const Vec3& delta) {
    Place(node().position() + delta);
}

void ZTranslateAnim::FixedUpdate() {
    // The move's clock restarts on every skipped step, so frozen time is not counted and the whole
    // duration is available again afterwards. A step of 0.02 is skipped, 1/60 passes.
    if (Time::fixedDeltaTime() > kLongestStep) {
        curAnimBeginTime = Time::realtimeSinceStartup();
        return;
    }

    if (moveToTarget) {
        Vec3 moveVec = GetMoveVec();
        const float d = GetDistance(m_TargetPos);
        // Written so that a move vector that is not a number (a move of time 0 started
        // within this same instant) counts as arrived rather than teleporting to NaN.
        if (d <= arrivedCheckDistance || !(d > moveVec.sqrMagnitude())) {
            Place(m_TargetPos);
            ClearVelocity();
            GameDebug::Log(fmt::format("arrived! m_TargetPos:{0}  GetDistance(m_TargetPos):",
                                       ToText(m_TargetPos)) +
                           ToText(GetDistance(m_TargetPos)));
            moveToTarget = false;
            return;
        }
        if (!m_IsRigidbody && m_RigidBody && moveVec.y < 0) moveVec.y = 0;
        Shift(moveVec);
    }

    for (auto& v : m_VelocityList) {
        // Taken before Atten, so a velocity still acts at its present speed in the step whose
        // attenuation brings it to 0 and has it erased below.
        m_MomentaryMoveVec.push_back(v.dir * (v.v + v.tempValue));
        v.tempValue = 0;
        v.Atten();
    }
    std::erase_if(m_VelocityList, [](const Velocity& v) { return v.v <= 0; });

    // With nothing pushing, the body's velocity is left alone; writing a zero sum would wipe out
    // its horizontal motion.
    if (m_MomentaryMoveVec.empty() && m_ContinuesVelocityList.empty()) return;

    Vec3 sum;
    for (const auto& v : m_ContinuesVelocityList) sum += v.dir * v.v;
    while (!m_MomentaryMoveVec.empty()) {
        sum += m_MomentaryMoveVec.front();
        m_MomentaryMoveVec.pop_front();
    }

    if (m_IsRigidbody) {
        Rigidbody* body = m_RigidBody.get();
        if (!body) {
            GameDebug::LogError("rigidbody null :" + node().name());
            return;
        }
        // A push without an upward part leaves gravity and earlier vertical motion going.
        if (sum.y <= 0.00001f) sum.y += body->velocity().y;
        body->setVelocity(sum);
    } else {
        // A body takes the sum as a velocity, but the node needs a displacement: a sum of 3 moves
        // it 0.05 in a step of 1/60.
        node().setPosition(node().position() + sum * Time::fixedDeltaTime());
    }
}

}  // namespace rc
