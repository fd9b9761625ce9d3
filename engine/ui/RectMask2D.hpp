#pragma once

#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace rc {

class Camera;
class Node;
class RectTransform;

// Clips everything drawn on its node and below it to its rectangle, and lets the pointer
// hit those graphics only inside it. Masks nest: a graphic shows in the overlap of every
// enabled mask above it. The rectangle is taken as the screen-aligned box around its
// corners (our canvases do not turn), and clipping is done by the renderer's scissor, so
// a masked panel costs no extra drawing.
class RectMask2D : public Component {
    RC_COMPONENT(RectMask2D, Component)

  public:
    RectTransform& rectTransform() const;
    // The mask's rectangle in screen pixels as seen through `camera` (null: overlay).
    Rect ScreenRect(const Camera* camera) const;

    // The overlap of the enabled masks on `node` and above it, in screen pixels: false when
    // no mask applies. An empty overlap (width or height 0) hides the graphic.
    static bool ClipRectFor(const Node& node, const Camera* camera, Rect& clip);
    // Whether `screenPoint` lies inside every enabled mask above `node`.
    static bool IsRaycastLocationValid(const Node& node, Vec2 screenPoint, const Camera* camera);
};

// The overlap of two screen rectangles; width and height 0 when they do not meet.
Rect IntersectRects(const Rect& a, const Rect& b);

}  // namespace rc
