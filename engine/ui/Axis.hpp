#pragma once

#include "engine/core/Math.hpp"

namespace rc {

// The x (0) or y (1) part of a 2D vector, for layout code written once for both axes.
inline float& Axis(Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
inline float Axis(const Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
inline void SetAxis(Vec2& v, int axis, float value) {
    Axis(v, axis) = value;
}

}  // namespace rc
