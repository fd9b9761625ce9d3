/*
 * Evaluates the stored function at a parameter, with fixed fallbacks instead of failures.
 */
#include "framework/Anim/Curve.hpp"

namespace rc {

Vec2 Curve::GetPoint(float _t) const {
    return func ? func(_t) : Vec2::zero();
}

std::vector<float> Curve::GetPoint(float /*x*/, std::vector<float>& t) const {
    t = {0.0f};
    return {0.0f};
}

}  // namespace rc
