#pragma once

#include <optional>

#include "engine/core/Math.hpp"
#include "engine/ui/RectTransform.hpp"

namespace rc {

class BattleMainUI;

// An arrow at the edge of the screen pointing to the rival while the rival is off screen,
// so a player who has overtaken it, or lost it behind a bus, knows where to go. It shows only
// while the level is being played and the rival is still free.
class RivalPointer : public Component {
    RC_COMPONENT(RivalPointer, Component)

  public:
    static void DeclareFields(FieldList<RivalPointer>& f);

    void Awake() override;
    // After the cameras have moved for the frame.
    void LateUpdate() override;

    // Where the arrow goes for a point at `viewport` of the level camera (z: distance in front,
    // negative behind), inside a screen of `size` canvas units centred on the origin, kept
    // `margin` from its edges; nullopt when the point is on screen. `angle` receives the
    // arrow's turn in degrees, 0 pointing up, counter-clockwise.
    static std::optional<Vec2> EdgePoint(const Vec3& viewport, Vec2 size, float margin,
                                         float& angle);

    bool showing() const;

    // The arrow, drawn pointing up; anchored at the middle of this node's rectangle.
    Ref<RectTransform> arrow;
    // Canvas units between the arrow's centre and the screen's edge.
    float edgeMargin = 90;
    // Height over the rival's feet that the arrow aims at, in metres.
    float aimHeight = 1;

  private:
    void Hide();

    Ref<BattleMainUI> m_Panel;
};

}  // namespace rc
