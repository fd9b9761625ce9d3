#pragma once

#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace rc {

class Animator;
class Rigidbody;

// Switches a character between its animated look and a ragdoll: the bones under
// `rigidsParent` that carry a joint lie still as triggers until the ragdoll is shown,
// then fall under physics while the animator is off.
class RagdollCtrl : public Component {
    RC_COMPONENT(RagdollCtrl, Component)

  public:
    static void DeclareFields(FieldList<RagdollCtrl>& f);

    bool showingRagdoll() const { return m_ShowRagdoll; }
    Vec3 position() const;
    const std::vector<Ref<Rigidbody>>& rigids() const { return m_Rigids; }

    void Awake() override;
    void ShowNormal();
    void ShowRagdoll();

    Ref<rc::Animator> animator;
    Ref<Node> rigidsParent;

  private:
    void SetBones(bool ragdoll);

    bool m_ShowRagdoll = false;
    std::vector<Ref<Rigidbody>> m_Rigids;
};

}  // namespace rc
