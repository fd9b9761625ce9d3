#pragma once

#include "engine/core/Math.hpp"

namespace rc {

// A speed along a direction, as ZTranslateAnim keeps it: momentary ones lose `atten` per
// physics step, continuous ones keep `v` until cleared.
class Velocity {
  public:
    // Normalises `_dir`; loses 1 per step; no original speed is recorded.
    Velocity(const Vec3& _dir, float _v) : dir(_dir.normalized()), v(_v) {}
    // Takes `_dir` as it is and records `_v` as the original speed.
    Velocity(const Vec3& _dir, float _v, float _atten)
        : dir(_dir), v(_v), atten(_atten), m_OriginalV(_v) {}

    float originalV() const { return m_OriginalV; }
    void Atten() { v -= atten; }

    Vec3 dir;
    float v = 0;      // units per second
    float atten = 1;  // speed lost per physics step
    // Extra speed for the next physics step only.
    float tempValue = 0;

  private:
    float m_OriginalV = 0;
};

}  // namespace rc
