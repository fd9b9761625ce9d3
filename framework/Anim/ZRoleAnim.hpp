#pragma once

#include <string>
#include <string_view>

#include "engine/anim/Animator.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"

namespace rc {

// A character's animator, reached through one place so that a character without an
// animator simply does nothing when its states ask for a pose.
class ZRoleAnim : public Component {
    RC_COMPONENT(ZRoleAnim, Component)

  public:
    static void DeclareFields(FieldList<ZRoleAnim>& f);

    // The first animator in this node's subtree, looked up once and then kept.
    rc::Animator* animator();
    void setAnimator(rc::Animator* value) { m_Animator = value; }

    // Plays `state` on layer 0 from the normalised time `progress`.
    void PlayAnim(std::string_view state, float progress);
    void PlayAnim(std::string_view anim, int layer, float time);
    // The playback mode is accepted for callers' sake and not used.
    void PlayAnim(std::string_view anim, int layer, float time, int playbackMode);

    void ResetAnimatorTrigger(std::string_view paramName);
    void SetAnimatorTrigger(std::string_view paramName);
    void SetAnimatorBool(std::string_view paramName, bool value);
    void SetAnimatorInteger(std::string_view paramName, int value);
    // Only for a parameter the animator has: a float some rigs lack is left alone.
    void SetAnimatorFloat(std::string_view paramName, float value);

  private:
    void PlayAnim(std::string_view anim);
    void AnimatorPlay(std::string_view name, int layer = 0, float normalizedTime = 0);
    void AnimatorPlay(int hash, int layer = 0, float normalizedTime = 0);

    Ref<rc::Animator> m_Animator;
    bool m_Searched = false;
};

}  // namespace rc
