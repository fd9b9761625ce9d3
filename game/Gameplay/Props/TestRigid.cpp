/*
 * Looks the body up once in Start; AddRForce does nothing before that or on a node without one.
 */
#include "game/Gameplay/Props/TestRigid.hpp"

#include "engine/core/Node.hpp"

namespace rc {

void TestRigid::DeclareFields(FieldList<TestRigid>& f) {
    f.Add("acc", &TestRigid::acc);
}

void TestRigid::Start() {
    rigid = node().GetComponent<Rigidbody>();
}

void TestRigid::AddRForce() {
    if (Rigidbody* body = rigid.get()) body->AddRelativeForce({0, 0, acc}, ForceMode::Acceleration);
}

}  // namespace rc
