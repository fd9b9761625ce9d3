#pragma once

#include "engine/core/Math.hpp"

namespace rc {

// A push handed to ZTranslateAnim: it becomes a velocity of `power` / mass along `dir`
// that loses `atten` units of speed per physics step.
class Force {
  public:
    Force(const Vec3& _dir, float _power) : dir(_dir), power(_power) {}
    Force(const Vec3& _dir, float _power, float _atten) : dir(_dir), power(_power), atten(_atten) {}

    Vec3 dir;  // any length
    float power = 0;
    float atten = 1;
};

}  // namespace rc
