#include "framework/Anim/SelfRotate.hpp"

#include "engine/core/Node.hpp"

namespace rc {

namespace {
// Registered up front so prefabs can name the type before any code has touched it.
[[maybe_unused]] const TypeInfo& kSelfRotateType = SelfRotate::StaticType();
}  // namespace

void SelfRotate::DeclareFields(FieldList<SelfRotate>& f) {
    f.Add("rotate", &SelfRotate::rotate).Add("speed", &SelfRotate::speed);
}

void SelfRotate::Update() {
    node().setLocalRotation(node().localRotation() * Quat::AngleAxis(speed, rotate));
}

}  // namespace rc
