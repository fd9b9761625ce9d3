#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace rc {

class Node;

// What a vehicle offers the figures riding it, in the vehicle's own frame: the part of its
// roof a rider may be drawn standing on (`roofMin` to `roofMax`, y being the roof's
// height) and the box of its body, whose sides a climber holds on to.
class RideSurface : public Component {
    RC_COMPONENT(RideSurface, Component)

  public:
    static void DeclareFields(FieldList<RideSurface>& f);

    Vec3 roofMin{-1, 2, -2}, roofMax{1, 2, 2};
    Vec3 bodyMin{-1.2f, 0, -2.5f}, bodyMax{1.2f, 2, 2.5f};
};

// Draws a rider where the eye expects it. Gameplay keeps a character that boards a vehicle
// where it touched the vehicle's box, which may be beside the body or past its bumper; while
// the character's parent has a RideSurface, this moves the character's `visual` node (its
// drawn figure) so that on the roof it stands inside the roof's area and below the roof
// (climbing) it hangs against the nearest side of the body. The character's own node, its
// colliders and everything gameplay reads stay where the game put them. Off a vehicle the
// figure eases back to its place.
class RiderFit : public Component {
    RC_COMPONENT(RiderFit, Component)

  public:
    static void DeclareFields(FieldList<RiderFit>& f);

    void LateUpdate() override;

    Ref<Node> visual;
    float easeSpeed = 12;          // per second
    float climbReach = 0.3f;       // from a climber's centre to the side it holds
    float standTolerance = 0.15f;  // below the roof that still counts as standing on it

    // The offset applied now, in the parent's frame.
    const Vec3& offset() const { return offset_; }

  private:
    Vec3 Target(const RideSurface& surface) const;

    Vec3 rest_;
    bool restTaken_ = false;
    Vec3 offset_;
};

}  // namespace rc
