#pragma once

#include <functional>

#include "engine/core/Math.hpp"
#include "engine/core/Node.hpp"
#include "framework/Anim/AnimBase.hpp"

namespace rc {

// Moves, scales and turns a node (any node, not only this component's own) over a time.
// Every operation returns the animation's handle, or an empty one when this component's
// node is inactive; `onEnd` may be empty. A node destroyed mid-way is simply left alone.
class ZTransformAnim : public AnimBase {
    RC_COMPONENT(ZTransformAnim, AnimBase)

  public:
    // World position, or local position when `localPos`.
    AnimHandle MoveTo(Node* trans, const Vec3& targetPosition, float time,
                      std::function<void()> onEnd, bool localPos = false);
    // Local scale.
    AnimHandle ScaleTo(Node* trans, const Vec3& targetScale, float time,
                       std::function<void()> onEnd);
    // Euler angles in degrees, each one on its own from the angles the rotation reports now
    // (each in [0, 360)): from 350 to 10 it turns the long way, through 180.
    AnimHandle RotateTo(Node* trans, const Vec3& targetRotation, float time,
                        std::function<void()> onEnd, bool localRot = false);
    // Rotation, the short way round.
    AnimHandle RotateTo(Node* trans, const Quat& targetRotation, float time,
                        std::function<void()> onEnd, bool localRot = false);

    // start + (target - start) * t, t not clamped: overshooting curves overshoot.
    static Vec3 LerpFunc(const Vec3& start, const Vec3& target, float t);
    // Normalised linear interpolation, t clamped to [0, 1].
    static Quat RotateLerpFunc(const Quat& start, const Quat& target, float t);
};

}  // namespace rc
