/*
 * Composes one fixed turn per update onto the node's current local rotation, so the turns add up.
 */
#include "framework/Anim/SelfRotate.hpp"

#include "engine/core/Node.hpp"

namespace rc {

void SelfRotate::DeclareFields(FieldList<SelfRotate>& f) {
    f.Add("rotate", &SelfRotate::rotate).Add("speed", &SelfRotate::speed);
}

void SelfRotate::Update() {
    node().setLocalRotation(node().localRotation() * Quat::AngleAxis(speed, rotate));
}

}  // namespace rc
