#pragma once

#include "engine/core/Component.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace rc {

// A body pushed forward in its own frame, for trying out forces by hand.
class TestRigid : public Component {
    RC_COMPONENT(TestRigid, Component)

  public:
    static void DeclareFields(FieldList<TestRigid>& f);

    // Finds the body on the node.
    void Start() override;
    // Accelerates the body by `acc` along its own z over the next step, whatever its mass.
    void AddRForce();

    Rigidbody* body() const { return rigid.get(); }

    float acc = 10;

  private:
    Ref<Rigidbody> rigid;
};

}  // namespace rc
