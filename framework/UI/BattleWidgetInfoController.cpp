/*
 * Finds or adds the node's WidgetCache on first use, and again whenever the held reference gives
 * null.
 */
#include "framework/UI/BattleWidgetInfoController.hpp"

namespace rc {

WidgetCache* BattleWidgetInfoController::widgetCache() {
    if (WidgetCache* live = m_WidgetCache.get()) return live;
    m_WidgetCache = node().GetOrAddComponent<WidgetCache>();
    return m_WidgetCache.get();
}

}  // namespace rc
