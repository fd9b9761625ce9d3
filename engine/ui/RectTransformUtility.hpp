#pragma once

#include <array>

#include "engine/core/Math.hpp"

namespace rc {

class Camera;
class RectTransform;

enum class RectEdge { Left = 0, Right = 1, Top = 2, Bottom = 3 };
enum class RectAxis { Horizontal = 0, Vertical = 1 };

// Screen / rectangle conversions for UI code. `camera` is the camera the rectangle's
// canvas is drawn with (an event's press camera), or null for overlay canvases, whose
// world space is the screen's pixel space.
class RectTransformUtility {
  public:
    // The point of the rectangle's plane under a screen point, in the rectangle's local
    // space (the pivot at the origin). False when the ray through the point runs parallel
    // to the plane or meets it behind the camera.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint,
                                                   const Camera* camera, Vec2& localPoint);
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vec2 screenPoint,
                                                   const Camera* camera, Vec3& worldPoint);
    // Whether the screen point falls inside the rectangle (its left and bottom edges
    // included, its right and top edges excluded).
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screenPoint,
                                             const Camera* camera);
    static Vec2 WorldToScreenPoint(const Camera* camera, const Vec3& worldPoint);

    // Corners of the rectangle, bottom-left, top-left, top-right, bottom-right: in its
    // local space, and in world space.
    static std::array<Vec3, 4> GetLocalCorners(const RectTransform& rect);
    static std::array<Vec3, 4> GetWorldCorners(const RectTransform& rect);

    // The lower-left and upper-right corners relative to the anchors' corners.
    static Vec2 GetOffsetMin(const RectTransform& rect);
    static Vec2 GetOffsetMax(const RectTransform& rect);
    static void SetOffsetMin(RectTransform& rect, Vec2 value);
    static void SetOffsetMax(RectTransform& rect, Vec2 value);
    // Anchors the rectangle to one edge of its parent, `inset` from it, `size` across.
    static void SetInsetAndSizeFromParentEdge(RectTransform& rect, RectEdge edge, float inset,
                                              float size);
    // Sets the size along one axis, keeping the anchors (and the pivot where it is).
    static void SetSizeWithCurrentAnchors(RectTransform& rect, RectAxis axis, float size);
};

}  // namespace rc
