/*
 * Flies a node to a target by way of a randomly chosen transit point. PlayFlyToAnim picks that
 * point, works out the flight time and starts one of two routines according to type: a two-phase
 * flight bent by a pull and a push, or a path along a polynomial through start, transit and
 * target. Both routines move the node once per frame and stop when it is gone, while OnEnd runs on
 * a separate timer of the same length.
 */
#include "framework/UI/RewardAnim.hpp"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/platform/Random.hpp"
#include "framework/Utils/DoActionDelay.hpp"
#include "framework/Utils/GameDebug.hpp"

namespace rc {

namespace {

// Clamping t keeps a curve that overshoots from carrying the result past b: a value of 1.2 gives b
// itself.
Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

// The share of `time` left for the flight from the transit point. A target on the start
// itself would divide by zero; the whole time is taken instead.
float FlightTime(const Vec3& start, const Vec3& transit, const Vec3& target, float time) {
    // From 0 to 300 with the transit at 60, 240 / 300 gives 0.8 of the time. A transit at -60 is
    // farther from the target than the start is and gives 1.2 times it.
    const float whole = (target - start).magnitude();
    if (whole <= 0) return time;
    return (target - transit).magnitude() / whole * time;
}

}  // namespace

void RewardAnim::DeclareFields(FieldList<RewardAnim>& f) {
    f.Add("type", &RewardAnim::type)
        .Add("m_CurveToTransit", &RewardAnim::m_CurveToTransit)
        .Add("m_CurveToTarget", &RewardAnim::m_CurveToTarget);
}

void RewardAnim::PlayFlyToAnim(Node* rect, Vec3 targetPos, Vec3 roundDir, float transitPosRange,
                               float time, std::function<void()> OnEnd) {
    // For any other type nothing moves and OnEnd is not scheduled.
    if (!rect || (type != 0 && type != 1)) return;
    const Vec3 start = rect->position();
    Vec3 transit;
    if (type == 1) {
        // Without a direction the transit falls in a square around the start. With one it lies
        // along that direction at half to all of the range, so 100 to 200 units out for a range of
        // 200.
        if (roundDir == Vec3{0, 0, 0})
            transit = Vec3{start.x + Random::Range(-transitPosRange, transitPosRange),
                           start.y + Random::Range(-transitPosRange, transitPosRange), 0};
        else
            transit = start + roundDir.normalized() *
                                  Random::Range(0.5f * transitPosRange, transitPosRange);
    } else {
        transit = Vec3{start.x + Random::Range(-100.0f, 100.0f),
                       start.y + Random::Range(-100.0f, 100.0f), 0};
    }
    const float flight = FlightTime(start, transit, targetPos, time);
    if (type == 1) {
        StartRoutine(PlayFlyToAnimAddForce(Ref<Node>(rect), targetPos, transit, flight,
                                           m_CurveToTransit, m_CurveToTarget));
    } else {
        // The points are held by a shared pointer so that they can outlive this call while the
        // routine runs.
        auto points = std::make_shared<const std::vector<Vec2>>(std::vector<Vec2>{
            {start.x, start.y}, {transit.x, transit.y}, {targetPos.x, targetPos.y}});
        StartRoutine(PlayNewton(Ref<Node>(rect), targetPos, flight, m_CurveToTarget,
                                InterpolationCalculate::NewtonInterpolation(points)));
    }
    // This timer does not watch the node, so losing the node in flight does not cancel OnEnd.
    DoActionDelay::DelayAction(flight, std::move(OnEnd));
}

Routine RewardAnim::PlayFlyToAnimAddForce(Ref<Node> rect, Vec3 targetPos, Vec3 transitPos,
                                          float totalTime, AnimationCurve toTransit,
                                          AnimationCurve toTarget, float forceToTargetBegin,
                                          float forceToTargetMul, float forceToTransitBegin,
                                          float forceToTransitMul) {
    // The fixed target becomes a getter that captures it by value, since the routine outlives this
    // call.
    return PlayFlyToAnimAddForce(
        std::move(rect), [targetPos] { return targetPos; }, transitPos, totalTime,
        std::move(toTransit), std::move(toTarget), forceToTargetBegin, forceToTargetMul,
        forceToTransitBegin, forceToTransitMul);
}

Routine RewardAnim::PlayFlyToAnimAddForce(Ref<Node> rect, std::function<Vec3()> getTargetPosFunc,
                                          Vec3 transitPos, float totalTime,
                                          AnimationCurve toTransit, AnimationCurve toTarget,
                                          float forceToTargetBegin, float forceToTargetMul,
                                          float forceToTransitBegin, float forceToTransitMul) {
    if (!getTargetPosFunc) {
        GameDebug::LogError("getTargetPosFunc == null");
        co_return;
    }
    Node* first = rect.get();
    if (!first) co_return;
    const Vec3 begin = first->position();
    float timer = 0;
    float pullToTarget = forceToTargetBegin;
    float pushOutward = forceToTransitBegin;
    // Where the second phase starts. The first phase overwrites it each frame, so the second goes
    // on from the node's last place; if one long frame skips the first phase, it is still
    // transitPos.
    Vec3 realTransit = transitPos;
    while (timer < totalTime) {
        co_await WaitForNextFrame{};
        // The node may be destroyed during the wait, so it is looked up again after each one.
        Node* n = rect.get();
        if (!n) co_return;
        timer += Time::deltaTime();
        const float p = totalTime > 0 ? timer / totalTime : 1.0f;
        // Asking again each frame lets the flight follow a moving target.
        const Vec3 target = getTargetPosFunc();
        if (p < transitShare) {
            const float u = p / transitShare;
            const Vec3 P = Lerp(begin, transitPos, toTransit.Evaluate(u));
            // The pull grows with u, and its factor is scaled once per frame, so the path depends
            // on the number of frames as well as on time.
            const Vec3 Q = Lerp(P, target, u * pullToTarget);
            pullToTarget *= forceToTargetMul;
            n->setPosition(Q);
            realTransit = Q;
        } else {
            const float w = (p - transitShare) / (1 - transitShare);
            const Vec3 P = Lerp(realTransit, target, toTarget.Evaluate(w));
            // The offset from start to transit is added on top of P. With an offset of 100, w 1
            // and pushOutward 0.01 the node stands 1 unit off, so the push must be near 0 by the
            // end for a landing on the target.
            const Vec3 Q = P + (transitPos - begin) * std::clamp(w * pushOutward, 0.0f, 1.0f);
            pushOutward *= forceToTransitMul;
            n->setPosition(Q);
        }
    }
}

Routine RewardAnim::PlayNewton(Ref<Node> rect, Vec3 targetPos, float totalTime,
                               AnimationCurve toTarget, InterpolationCalculate::Function f) {
    Node* first = rect.get();
    if (!first || !f) co_return;
    const Vec3 begin = first->position();
    float timer = 0;
    while (timer < totalTime) {
        co_await WaitForNextFrame{};
        Node* n = rect.get();
        if (!n) co_return;
        timer += Time::deltaTime();
        // The curve drives x and the polynomial gives y: through (0, 0), (50, 80) and (100, 0), x
        // 25 gives y 60. z keeps its starting value.
        const float x = begin.x + (targetPos.x - begin.x) *
                                      std::clamp(toTarget.Evaluate(timer / totalTime), 0.0f, 1.0f);
        n->setPosition(Vec3{x, f(x), begin.z});
    }
}

}  // namespace rc
