/*
 * Keeps the bookkeeping for animations in progress: m_CallBackAnims lists those whose callback is
 * still due, and an entry's absence is what silences its queued callback.
 */
#include "framework/Anim/AnimBase.hpp"

namespace rc {

void AnimBase::DeclareFields(FieldList<AnimBase>& f) {
    f.Add("m_Curve", &AnimBase::m_Curve);
}

AnimBase::AnimBase()
    : m_Curve(AnimationCurve::EaseInOut(0, 0, 1, 1)),
      m_CallBackAnims(std::make_shared<std::vector<AnimHandle>>()) {}

bool AnimBase::SameAnim(const AnimHandle& a, const AnimHandle& b) {
    // By identity of the routine, which still holds after it has finished.
    const auto& x = a.state();
    const auto& y = b.state();
    return !x.owner_before(y) && !y.owner_before(x);
}

void AnimBase::StopAnim(const AnimHandle& anim) {
    // Erasing the entry drops the callback, since the delayed action finds nothing and returns;
    // StopRoutine alone would only halt the motion.
    auto& list = *m_CallBackAnims;
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const AnimHandle& h) { return SameAnim(h, anim); });
    if (it != list.end()) list.erase(it);
    StopRoutine(anim);
}

void AnimBase::StopAllAnim() {
    StopAllRoutines();
}

void AnimBase::OnDestroy() {
    StopAllAnim();
}

}  // namespace rc
