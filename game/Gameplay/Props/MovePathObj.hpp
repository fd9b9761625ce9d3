#pragma once

#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Node.hpp"

namespace rc {

// Moves scenery round a loop of points for ever, at `moveSpeed` units per second. The
// points are the children of `pointsParent`, which is moved beside the mover at start so
// that they stay where the level put them while the mover goes.
class MovePathObj : public Component {
    RC_COMPONENT(MovePathObj, Component)

  public:
    // Closer than this (3-D) to its target, the mover heads for the next point.
    static constexpr float kArriveDistance = 0.2f;

    static void DeclareFields(FieldList<MovePathObj>& f);

    int index() const { return m_Index; }
    const std::vector<Ref<Node>>& pathPoints() const { return points; }

    void Start() override;
    void Update() override;

    Ref<Node> pointsParent;
    // Turns the mover to face where it is going.
    bool focusDir = true;
    float moveSpeed = 1;

  private:
    // The point being headed for; the world origin past the end of the loop or when the
    // point has gone.
    Vec3 Target() const;

    int m_Index = 0;
    std::vector<Ref<Node>> points;
};

}  // namespace rc
