#include "game/Gameplay/Props/MovePathObj.hpp"

#include "engine/core/Engine.hpp"
#include "game/Gameplay/Role/RoleEntity.hpp"

namespace rc {

void MovePathObj::DeclareFields(FieldList<MovePathObj>& f) {
    f.Add("pointsParent", &MovePathObj::pointsParent)
        .Add("focusDir", &MovePathObj::focusDir)
        .Add("moveSpeed", &MovePathObj::moveSpeed);
}

void MovePathObj::Start() {
    Node* parent = pointsParent.get();
    if (!parent) return;
    parent->SetParent(node().parent());
    points.clear();
    for (const auto& child : parent->children()) points.emplace_back(child.get());
}

Vec3 MovePathObj::Target() const {
    if (m_Index < 0 || static_cast<size_t>(m_Index) >= points.size()) return Vec3::zero();
    const Node* point = points[static_cast<size_t>(m_Index)].get();
    return point ? point->position() : Vec3::zero();
}

void MovePathObj::Update() {
    Vec3 target = Target();
    // An empty loop has no next point: the mover stays on its way to the origin.
    if (Vec3::Distance(node().position(), target) < kArriveDistance && !points.empty()) {
        m_Index = static_cast<int>((static_cast<size_t>(m_Index) + 1) % points.size());
        target = Target();
    }
    const Vec3 dir = (target - node().position()).normalized();
    node().setPosition(node().position() + dir * moveSpeed * Time::deltaTime());
    // Straight up or down there is no heading to face.
    if (focusDir && (dir.x != 0 || dir.z != 0))
        node().setRotation(Quat::Euler(0, RoleEntity::DirToRotateAngle({dir.x, dir.z}), 0));
}

}  // namespace rc
