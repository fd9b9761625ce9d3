/*
 * Builds node animations from three parts: a setter, a getter for the current value and a blend
 * function, all handed to PlayAnim. The closures hold the node through a Ref and ask it again on
 * each call, so a node destroyed meanwhile is noticed. The local or world choice is captured once
 * and applies to reading and writing alike; mixing the two would make the node jump at the start.
 */
#include "framework/Anim/ZTransformAnim.hpp"

#include <cmath>
#include <utility>

namespace rc {

namespace {

bool HasNaN(const Vec3& v) {
    return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z);
}
}  // namespace

Vec3 ZTransformAnim::LerpFunc(const Vec3& start, const Vec3& target, float t) {
    // From 2 to 10, t = 1.25 gives 2 + 8 * 1.25 = 12, past the target.
    return start + (target - start) * t;
}

Quat ZTransformAnim::RotateLerpFunc(const Quat& start, const Quat& target, float t) {
    return Quat::Lerp(start, target, t);
}

AnimBase::AnimHandle ZTransformAnim::MoveTo(Node* trans, const Vec3& targetPosition, float time,
                                            std::function<void()> onEnd, bool localPos) {
    Ref<Node> target(trans);
    auto set = [target, localPos](const Vec3& p) {
        Node* n = target.get();
        // One NaN component discards the whole position, so the node keeps its last valid place
        // for that step. Infinite values are not caught.
        if (!n || HasNaN(p)) return;
        if (localPos)
            n->setLocalPosition(p);
        else
            n->setPosition(p);
    };
    auto get = [target, localPos]() -> Vec3 {
        const Node* n = target.get();
        // This is only a placeholder to blend from: the setter checks the same reference, so
        // nothing computed from it reaches a node.
        if (!n) return Vec3::zero();
        return localPos ? n->localPosition() : n->position();
    };
    return PlayAnim<Vec3>(targetPosition, time, &ZTransformAnim::LerpFunc, set, get,
                          std::move(onEnd));
}

AnimBase::AnimHandle ZTransformAnim::ScaleTo(Node* trans, const Vec3& targetScale, float time,
                                             std::function<void()> onEnd) {
    Ref<Node> target(trans);
    auto set = [target](const Vec3& s) {
        if (Node* n = target.get()) n->setLocalScale(s);
    };
    auto get = [target]() -> Vec3 {
        const Node* n = target.get();
        return n ? n->localScale() : Vec3::one();
    };
    return PlayAnim<Vec3>(targetScale, time, &ZTransformAnim::LerpFunc, set, get, std::move(onEnd));
}

AnimBase::AnimHandle ZTransformAnim::RotateTo(Node* trans, const Vec3& targetRotation, float time,
                                              std::function<void()> onEnd, bool localRot) {
    Ref<Node> target(trans);
    // The angles are blended as plain numbers with no wrapping, so a target of 720 from 0 passes
    // 360 at t = 0.5 and makes two full turns. Use the Quat overload when only the final
    // orientation matters.
    auto set = [target, localRot](const Vec3& e) {
        Node* n = target.get();
        if (!n) return;
        if (localRot)
            n->setLocalEulerAngles(e);
        else
            n->setEulerAngles(e);
    };
    auto get = [target, localRot]() -> Vec3 {
        const Node* n = target.get();
        if (!n) return Vec3::zero();
        return localRot ? n->localEulerAngles() : n->eulerAngles();
    };
    return PlayAnim<Vec3>(targetRotation, time, &ZTransformAnim::LerpFunc, set, get,
                          std::move(onEnd));
}

AnimBase::AnimHandle ZTransformAnim::RotateTo(Node* trans, const Quat& targetRotation, float time,
                                              std::function<void()> onEnd, bool localRot) {
    Ref<Node> target(trans);
    auto set = [target, localRot](const Quat& q) {
        Node* n = target.get();
        if (!n) return;
        if (localRot)
            n->setLocalRotation(q);
        else
            n->setRotation(q);
    };
    auto get = [target, localRot]() -> Quat {
        const Node* n = target.get();
        // Identity is a valid rotation to blend from, which an all-zero quaternion would not be.
        if (!n) return Quat::identity();
        return localRot ? n->localRotation() : n->rotation();
    };
    return PlayAnim<Quat>(targetRotation, time, &ZTransformAnim::RotateLerpFunc, set, get,
                          std::move(onEnd));
}

}  // namespace rc
