/*
 * Seats entities on points and gives them back from the end of a list. Add chooses the point by
 * m_CurIndex, which GetUseWidget steps back and Remove leaves alone, so that count and the list's
 * size can differ.
 */
#include "game/Gameplay/Props/CarryPoses.hpp"

#include <algorithm>

#include "framework/Utils/GameDebug.hpp"

namespace rc {

void CarryPoses::DeclareFields(FieldList<CarryPoses>& f) {
    f.Add("m_Points", &CarryPoses::m_Points);
}

void CarryPoses::Awake() {
    // Points set beforehand win, and what they hold is kept.
    if (!m_Points.empty()) return;
    for (const auto& child : node().children()) {
        m_Points.emplace_back(child.get());
        for (const auto& held : child->children()) Destroy(held.get());
    }
}

void CarryPoses::Add(ViewEntity* BalloonEntity, bool anim) {
    if (!BalloonEntity) return;
    if (m_Points.empty()) {
        GameDebug::LogError("CarryPoses " + node().name() + " has no point for " +
                            BalloonEntity->node().name());
        return;
    }
    if (std::find(m_Wdigets.begin(), m_Wdigets.end(), BalloonEntity) == m_Wdigets.end())
        m_Wdigets.emplace_back(BalloonEntity);
    const int last = static_cast<int>(m_Points.size()) - 1;
    // With three points, indexes 0, 1 and 2 get their own; 3 and above are capped to 2.
    Node* point = m_Points[static_cast<size_t>(std::min(m_CurIndex, last))].get();
    Node& carried = BalloonEntity->node();
    carried.SetParent(point);
    if (anim) {
        transformAnim()->MoveTo(&carried, Vec3::zero(), kPlaceTime, nullptr, true);
        transformAnim()->RotateTo(&carried, Quat::identity(), kPlaceTime, nullptr, true);
    } else {
        carried.SetLocalPositionAndRotation(Vec3::zero(), Quat::identity());
    }
    ++m_CurIndex;
}

ViewEntity* CarryPoses::GetUseWidget() {
    if (m_Wdigets.empty()) return nullptr;
    // The entity stays parented to its point; moving it away is up to the caller.
    ViewEntity* last = m_Wdigets.back().get();
    m_Wdigets.pop_back();
    --m_CurIndex;
    return last;
}

bool CarryPoses::Remove(ViewEntity* widget) {
    const auto it = std::find(m_Wdigets.begin(), m_Wdigets.end(), widget);
    if (it != m_Wdigets.end()) m_Wdigets.erase(it);
    // True even when the widget was not listed.
    return true;
}

ZTransformAnim* CarryPoses::transformAnim() {
    if (!m_ZTransformAnim) {
        m_ZTransformAnim = node().GetOrAddComponent<ZTransformAnim>();
    }
    return m_ZTransformAnim.get();
}

}  // namespace rc
