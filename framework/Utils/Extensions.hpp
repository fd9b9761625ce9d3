#pragma once

#include "engine/core/Math.hpp"
#include "engine/ui/RectTransform.hpp"

namespace rc {

class Extensions {
  public:
    // Puts a UI element at a world position, then sets the depth of its anchored position
    // to 10 (keeping x and y) so it draws in front of the canvas plane.
    static void SetUIPosition(RectTransform& uiTrans, const Vec3& worldPos);
};

}  // namespace rc
