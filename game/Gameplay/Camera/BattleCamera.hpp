#pragma once

#include "engine/anim/Animator.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Node.hpp"
#include "engine/render/Camera.hpp"

namespace rc {

// A camera rig that glides toward a target point: each frame it covers `m_LerpSpeed` of
// the way that remains, so it keeps converging without ever quite arriving.
class BattleCamera : public Component {
    RC_COMPONENT(BattleCamera, Component)

  public:
    // Target changes of at most this squared distance do not start a glide.
    static constexpr float kMinTargetShiftSqr = 0.001f;

    static void DeclareFields(FieldList<BattleCamera>& f);

    BattleCamera();
    ~BattleCamera() override;

    // The first camera and the first animator in the rig's subtree, looked up until found.
    rc::Camera* Camera();
    rc::Animator* animator();

    virtual void SetTargetPos(const Vec3& targetPos);
    void Update() override;

    const Vec3& targetPos() const { return m_TargetPos; }
    bool inMoving = false;

  protected:
    Ref<rc::Camera> m_Cam;
    Ref<rc::Animator> m_Animator;
    Vec3 m_TargetPos = Vec3::zero();
    float m_CurrentTimeDuration = 0.2f;
    float m_LerpSpeed = 0.05f;
};

}  // namespace rc
