#pragma once

#include <string>

#include "framework/UI/TipsBase.hpp"
#include "framework/UI/WidgetCache.hpp"

namespace rc {

// The in-level tips: one toast per tip id, a tip of higher priority keeping lower ones
// away while it shows, and a new one sending away those already up.
class BattleTipsCtrl : public Component {
    RC_COMPONENT(BattleTipsCtrl, Component)

  public:
    static void DeclareFields(FieldList<BattleTipsCtrl>& f);

    void Awake() override;

    // The toast showing `content`, or null when a tip of higher priority is up or there is
    // no template (logged once). A tip already showing under `tipsId` keeps its content.
    ToastTips* ShowTips(const std::string& tipsId, int priority, const std::string& content);
    void HideTips(const std::string& tipsId);
    // The live toast under `tipsId`, showing or fading out; null when there is none.
    ToastTips* Tip(const std::string& tipsId);

    // Taken from this node, or added to it, on first use.
    WidgetCache* widgetCache();

    Ref<Node> battleTipsPref;

  private:
    Ref<WidgetCache> m_WidgetCache;
    bool m_MissingReported = false;
};

}  // namespace rc
