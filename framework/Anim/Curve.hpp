#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Math.hpp"

namespace rc {

// A parametric 2-D curve: a point for every parameter. The curves InterpolationCalculate
// builds run from their first point at parameter 0 to their last at parameter 1.
class Curve {
  public:
    using Func = std::function<Vec2(float)>;

    Curve() = default;
    explicit Curve(Func _func) : func(std::move(_func)) {}

    // (0, 0) when there is no `func`.
    Vec2 GetPoint(float _t) const;
    // Solving for the parameters at a given x is not supported: `t` becomes {0} and the
    // result is {0}, whatever the curve.
    std::vector<float> GetPoint(float x, std::vector<float>& t) const;

    // Only QuadraticCurve records its end points; every other curve leaves them at (0, 0).
    Vec2 beginPoint;
    Vec2 endPoint;
    Func func;
};

}  // namespace rc
