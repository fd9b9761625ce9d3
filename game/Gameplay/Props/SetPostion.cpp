/*
 * Edits node transforms directly, either pairing two lists by index or flipping the node's own
 * children.
 */
#include "game/Gameplay/Props/SetPostion.hpp"

namespace rc {

void SetPostion::DeclareFields(FieldList<SetPostion>& f) {
    f.Add("source", &SetPostion::source).Add("target", &SetPostion::target);
}

void SetPostion::SetPosTo() {
    if (source.size() != target.size()) return;
    for (size_t i = 0; i < source.size(); ++i) {
        const Node* from = source[i].get();
        Node* to = target[i].get();
        if (!from || !to) continue;
        // The pose is copied in world space but the scale in local space, so differently scaled
        // parents give different world sizes.
        to->SetPositionAndRotation(from->position(), from->rotation());
        to->setLocalScale(from->localScale());
    }
}

void SetPostion::RevertX() {
    for (const auto& child : node().children()) {
        Vec3 p = child->localPosition();
        p.x = -p.x;
        child->setLocalPosition(p);
    }
}

}  // namespace rc
