/*
 * Places a UI element in world space first, because the anchored x and y are read back from that
 * result.
 */
#include "framework/Utils/Extensions.hpp"

#include "engine/core/Node.hpp"

namespace rc {

void Extensions::SetUIPosition(RectTransform& uiTrans, const Vec3& worldPos) {
    uiTrans.node().setPosition(worldPos);
    const Vec3 anchored = uiTrans.anchoredPosition3D();
    uiTrans.setAnchoredPosition3D({anchored.x, anchored.y, 10});
}

}  // namespace rc
