/*
 * Forwards pose and parameter requests to one animator. Each request passes through animator(),
 * which finds and caches the target on first need, and is dropped when that yields null. The
 * public PlayAnim overloads also drop empty names before they reach AnimatorPlay.
 */
#include "framework/Anim/ZRoleAnim.hpp"

#include "engine/core/Node.hpp"

namespace rc {

void ZRoleAnim::DeclareFields(FieldList<ZRoleAnim>& f) {
    f.Add("m_Animator", &ZRoleAnim::m_Animator);
}

rc::Animator* ZRoleAnim::animator() {
    // An assigned animator makes the search unnecessary. The flag is set even when the search
    // finds nothing, so the subtree is not walked again on each request; after that, only an
    // assignment such as setAnimator can supply an animator.
    if (!m_Animator && !m_Searched) {
        m_Searched = true;
        m_Animator = node().GetComponentInChildren<rc::Animator>(true);
    }
    return m_Animator.get();
}

void ZRoleAnim::PlayAnim(std::string_view state, float progress) {
    if (state.empty()) return;
    AnimatorPlay(state, 0, progress);
}

void ZRoleAnim::PlayAnim(std::string_view anim, int layer, float time) {
    if (anim.empty()) return;
    AnimatorPlay(anim, layer, time);
}

void ZRoleAnim::PlayAnim(std::string_view anim, int layer, float time, int /*playbackMode*/) {
    // The empty-name check happens in the overload called here.
    PlayAnim(anim, layer, time);
}

void ZRoleAnim::PlayAnim(std::string_view anim) {
    if (anim.empty()) return;
    // The default arguments start the state on layer 0 at time 0.
    AnimatorPlay(anim);
}

void ZRoleAnim::AnimatorPlay(std::string_view name, int layer, float normalizedTime) {
    if (rc::Animator* a = animator()) a->Play(name, layer, normalizedTime);
}

void ZRoleAnim::AnimatorPlay(int hash, int layer, float normalizedTime) {
    if (rc::Animator* a = animator()) a->Play(hash, layer, normalizedTime);
}

void ZRoleAnim::ResetAnimatorTrigger(std::string_view paramName) {
    if (rc::Animator* a = animator()) a->ResetTrigger(paramName);
}

void ZRoleAnim::SetAnimatorTrigger(std::string_view paramName) {
    if (rc::Animator* a = animator()) a->SetTrigger(paramName);
}

void ZRoleAnim::SetAnimatorBool(std::string_view paramName, bool value) {
    if (rc::Animator* a = animator()) a->SetBool(paramName, value);
}

void ZRoleAnim::SetAnimatorInteger(std::string_view paramName, int value) {
    if (rc::Animator* a = animator()) a->SetInteger(paramName, value);
}

void ZRoleAnim::SetAnimatorFloat(std::string_view paramName, float value) {
    rc::Animator* a = animator();
    if (a && a->HasParameter(paramName)) a->SetFloat(paramName, value);
}

}  // namespace rc
