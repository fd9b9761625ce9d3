/*
 * Rolls wheel nodes by the distance their vehicle covers. LateUpdate compares the node's position
 * with the last one, projects the move on the forward axis and adds it to one angle that all
 * wheels share. FindWheels records each wheel's rotation as its rest, and the turn is applied on
 * top of that.
 */
#include "engine/anim/WheelSpin.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.hpp"

namespace rc {

namespace {

void Collect(Node& n, const std::string& prefix, std::vector<Node*>& out) {
    for (const auto& child : n.children()) {
        if (child->name().starts_with(prefix)) out.push_back(child.get());
        Collect(*child, prefix, out);
    }
}

}  // namespace

void WheelSpin::DeclareFields(FieldList<WheelSpin>& f) {
    f.Add("radius", &WheelSpin::radius).Add("prefix", &WheelSpin::prefix);
}

void WheelSpin::OnEnable() {
    // A vehicle parked again somewhere else does not spin its wheels for the jump.
    tracking_ = false;
}

void WheelSpin::FindWheels() {
    std::vector<Node*> found;
    if (!prefix.empty()) Collect(node(), prefix, found);
    wheels_.clear();
    for (Node* n : found) wheels_.push_back({Ref<Node>(n), n->localRotation()});
    // The rests just taken already include any earlier turn, so the angle starts over.
    angle_ = 0;
}

void WheelSpin::LateUpdate() {
    const Vec3 here = node().position();
    const bool lost = wheels_.empty() || std::any_of(wheels_.begin(), wheels_.end(),
                                                     [](const Wheel& w) { return !w.node; });
    if (lost) FindWheels();
    // The first frame after enabling only records where the node is.
    if (!tracking_ || radius <= 0) {
        last_ = here;
        tracking_ = true;
        return;
    }
    const float travelled = Vec3::Dot(here - last_, node().forward());
    last_ = here;
    if (travelled == 0 || !std::isfinite(travelled)) return;
    // With radius 0.42, moving 0.42 adds about 57.3 degrees.
    angle_ = std::fmod(angle_ + travelled / radius * (180.0f / kPi), 360.0f);
    const Quat turn = Quat::AngleAxis(angle_, Vec3::right());
    for (const Wheel& w : wheels_)
        if (Node* n = w.node.get()) n->setLocalRotation(w.rest * turn);
}

}  // namespace rc
