/*
 * Switches the animator and the jointed bones in opposite directions, so that one of them at a
 * time poses the character. Awake gathers the bones, and a switch made before it reaches none of
 * them.
 */
#include "game/Gameplay/Role/RagdollCtrl.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/core/Node.hpp"
#include "engine/physics/CharacterJoint.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace rc {

void RagdollCtrl::DeclareFields(FieldList<RagdollCtrl>& f) {
    f.Add("animator", &RagdollCtrl::animator).Add("rigidsParent", &RagdollCtrl::rigidsParent);
}

Vec3 RagdollCtrl::position() const {
    return node().position();
}

void RagdollCtrl::Awake() {
    if (!animator) animator = node().GetComponentInChildren<rc::Animator>(true);
    // Bodies without a joint are left out, so the switches below do not change how they behave.
    if (Node* parent = rigidsParent.get())
        for (Rigidbody* body : parent->GetComponentsInChildren<Rigidbody>(true))
            if (body->node().GetComponent<CharacterJoint>()) m_Rigids.emplace_back(body);
}

void RagdollCtrl::ShowNormal() {
    m_ShowRagdoll = false;
    if (rc::Animator* a = animator.get()) a->setEnabled(true);
    SetBones(false);
}

void RagdollCtrl::ShowRagdoll() {
    m_ShowRagdoll = true;
    // A running animator would keep writing bone poses over the ones physics produces.
    if (rc::Animator* a = animator.get()) a->setEnabled(false);
    SetBones(true);
}

void RagdollCtrl::SetBones(bool ragdoll) {
    for (const Ref<Rigidbody>& ref : m_Rigids) {
        Rigidbody* body = ref.get();
        if (!body) continue;
        body->setIsKinematic(!ragdoll);
        if (Collider* col = body->node().GetComponent<Collider>()) col->setIsTrigger(!ragdoll);
    }
}

}  // namespace rc
