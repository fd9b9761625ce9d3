#pragma once

#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Node.hpp"
#include "framework/Anim/ZTransformAnim.hpp"
#include "game/Battle/ViewEntity.hpp"

namespace rc {

// Slots that carry entities: each one added sits on the next point, and once the points
// run out the rest share the last one. Entities come off again last in, first out.
class CarryPoses : public Component {
    RC_COMPONENT(CarryPoses, Component)

  public:
    static constexpr float kPlaceTime = 0.2f;

    static void DeclareFields(FieldList<CarryPoses>& f);

    // Without points set in the asset, the node's direct children become the points, each
    // emptied of what it held.
    void Awake() override;

    // Parents the entity to the next slot and settles it there, over kPlaceTime seconds
    // with `anim`. Without any point there is no slot: it logs and leaves the entity alone.
    void Add(ViewEntity* BalloonEntity, bool anim);
    // Takes the last entity added off the list; none when the list is empty.
    ViewEntity* GetUseWidget();
    // Takes the entity off the list wherever it is; the slot count stays.
    bool Remove(ViewEntity* widget);

    const std::vector<Ref<ViewEntity>>& widgets() const { return m_Wdigets; }
    int widgetsCount() const { return static_cast<int>(m_Wdigets.size()); }
    const std::vector<Ref<Node>>& points() const { return m_Points; }
    int curIndex() const { return m_CurIndex; }
    ZTransformAnim* transformAnim();

  private:
    std::vector<Ref<ViewEntity>> m_Wdigets;
    std::vector<Ref<Node>> m_Points;
    int m_CurIndex = 0;
    Ref<ZTransformAnim> m_ZTransformAnim;
};

}  // namespace rc
