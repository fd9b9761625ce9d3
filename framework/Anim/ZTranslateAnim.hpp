#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "engine/anim/AnimationCurve.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "framework/Anim/Force.hpp"
#include "framework/Anim/Velocity.hpp"

namespace rc {

// Moves its node once per physics step: momentary velocities that decay each step,
// continuous velocities that hold until cleared, and a curve-paced move to a target point.
// With a physics body on the node or below it, the body is driven (rigid-body mode);
// otherwise the node's position is.
//
// It installs a physics step of 1/60 s for the whole game and restores, when destroyed, the
// step it found at its start. It holds still while a longer step is installed, so a restored
// step of 0.02 s freezes every remaining instance.
class ZTranslateAnim : public Component {
    RC_COMPONENT(ZTranslateAnim, Component)

  public:
    static constexpr float UseFixedDeltaTime = 1.0f / 60.0f;

    static void DeclareFields(FieldList<ZTranslateAnim>& f);

    bool isRigidBody() const { return m_IsRigidbody; }
    // Turning it on looks for a body on the node or below it when none is known yet.
    void setIsRigidBody(bool value);

    // Heads for `targetPos`, paced by `curve` so as to arrive in about `time` seconds of real
    // time. `callback` runs after `time` seconds of real time whether or not the node has
    // arrived by then.
    void MoveTo(const Vec3& targetPos, float time, std::function<void()> callback = nullptr);
    void AddMomentaryForce(const Force& force);
    void AddContinuesForce(const Force& force);
    // Adds `f` to the speed of every velocity of `forward` for the next step only (continuous
    // velocities do not use it).
    static void AddVelValueForOneFrame(std::vector<Velocity>& forward, float f);

    std::vector<Velocity>& velocityList() { return m_VelocityList; }
    std::vector<Velocity>& continuesVelocityList() { return m_ContinuesVelocityList; }
    void ClearMomentaryVelocity() { m_VelocityList.clear(); }
    void ClearContinuesVelocity() { m_ContinuesVelocityList.clear(); }
    void ClearVelocity();

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    AnimationCurve curve = AnimationCurve::Linear(0, 0, 1, 1);
    float arrivedCheckDistance = 0.1f;
    float originalFixedDeltaTime = 0.02f;
    bool moveToTarget = false;
    float m = 1;  // mass: a force of power p gives the speed p / m
    // Progress step over which the pacing curve's slope is measured.
    float step = 0.001f;

  private:
    float GetDistance(const Vec3& pos) const;
    // This step's displacement of a move to a target.
    Vec3 GetMoveVec();
    void Place(const Vec3& pos);
    void Shift(const Vec3& delta);

    float m_AnimTime = 0;
    Vec3 m_TargetPos;
    float m_AverageSpeed = 0;  // only ever raised during a move
    Vec3 m_AnimDir;
    float curAnimBeginTime = 0;  // real time since start-up
    Ref<Rigidbody> m_RigidBody;
    bool m_IsRigidbody = false;
    std::vector<Velocity> m_VelocityList;
    std::vector<Velocity> m_ContinuesVelocityList;
    std::deque<Vec3> m_MomentaryMoveVec;
};

}  // namespace rc
