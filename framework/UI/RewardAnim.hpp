#pragma once

#include <functional>

#include "engine/anim/AnimationCurve.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/Routine.hpp"
#include "framework/Anim/InterpolationCalculate.hpp"

namespace rc {

// Flies a reward icon (a coin, a gem) from where it is to a target point on a generated
// curve: type 1 leaves towards a random transit point and is pulled onto the target, type 0
// follows a Newton arc through a random transit point; any other type does not fly.
class RewardAnim : public Component {
    RC_COMPONENT(RewardAnim, Component)

  public:
    static constexpr float transitShare = 0.3f;

    static void DeclareFields(FieldList<RewardAnim>& f);

    // `OnEnd` runs after the flight time in real time, on the shared scheduler, whether or
    // not the icon is still there.
    void PlayFlyToAnim(Node* rect, Vec3 targetPos, Vec3 roundDir, float transitPosRange, float time,
                       std::function<void()> OnEnd);

    static Routine PlayFlyToAnimAddForce(Ref<Node> rect, Vec3 targetPos, Vec3 transitPos,
                                         float totalTime, AnimationCurve toTransit,
                                         AnimationCurve toTarget, float forceToTargetBegin = 0.08f,
                                         float forceToTargetMul = 1.1f,
                                         float forceToTransitBegin = 0.92f,
                                         float forceToTransitMul = 0.9f);
    // The same towards a point read every frame (a moving target); without the function the
    // flight is logged and does nothing.
    static Routine PlayFlyToAnimAddForce(Ref<Node> rect, std::function<Vec3()> getTargetPosFunc,
                                         Vec3 transitPos, float totalTime, AnimationCurve toTransit,
                                         AnimationCurve toTarget, float forceToTargetBegin = 0.1f,
                                         float forceToTargetMul = 1.1f,
                                         float forceToTransitBegin = 0.9f,
                                         float forceToTransitMul = 0.9f);

    int type = 1;
    AnimationCurve m_CurveToTransit = AnimationCurve::EaseInOut(0, 0, 1, 1);
    AnimationCurve m_CurveToTarget = AnimationCurve::EaseInOut(0, 0, 1, 1);

  private:
    static Routine PlayNewton(Ref<Node> rect, Vec3 targetPos, float totalTime,
                              AnimationCurve toTarget, InterpolationCalculate::Function f);
};

}  // namespace rc
