/*
 * Shows at most one toast per tip id, using the widget cache's ToastTips map as the record of what
 * exists. ShowTips weighs the new tip against the other showing toasts, hides them if it may
 * appear, drops its own toast if that one is fading, and then gets one from the cache. Tip is the
 * shared lookup, and HideTips acts only on a toast that is still showing.
 */
#include "game/UI/Widget/BattleTipsCtrl.hpp"

#include <vector>

#include "framework/Utils/GameDebug.hpp"

namespace rc {

void BattleTipsCtrl::DeclareFields(FieldList<BattleTipsCtrl>& f) {
    f.Add("battleTipsPref", &BattleTipsCtrl::battleTipsPref);
}

void BattleTipsCtrl::Awake() {
    if (Node* pref = battleTipsPref.get()) pref->SetActive(false);
}

WidgetCache* BattleTipsCtrl::widgetCache() {
    if (!m_WidgetCache.get()) m_WidgetCache = node().GetOrAddComponent<WidgetCache>();
    return m_WidgetCache.get();
}

ToastTips* BattleTipsCtrl::Tip(const std::string& tipsId) {
    WidgetCache::KeyMap& tips = widgetCache()->GetDict<ToastTips>();
    auto it = tips.find(tipsId);
    // An entry can outlast its node, so a key that is found may still mean there is no toast.
    Node* n = it == tips.end() ? nullptr : it->second.get();
    return n ? n->GetComponent<ToastTips>() : nullptr;
}

ToastTips* BattleTipsCtrl::ShowTips(const std::string& tipsId, int priority,
                                    const std::string& content) {
    // Held by reference so that the erase further down changes the cache itself.
    WidgetCache::KeyMap& tips = widgetCache()->GetDict<ToastTips>();
    std::vector<ToastTips*> others;
    for (auto& [key, ref] : tips) {
        Node* n = ref.get();
        ToastTips* toast = n && key != tipsId ? n->GetComponent<ToastTips>() : nullptr;
        if (!toast || !toast->isShowing()) continue;
        // Equal priority does not block: a tip of 2 replaces a showing 2 but gives way to a 3.
        // Hiding waits until the loop is done, so a refused tip leaves the others up.
        if (toast->Priority() > priority) return nullptr;
        others.push_back(toast);
    }
    for (ToastTips* toast : others) toast->Hide();

    // A toast fading out destroys itself when its fade ends, whatever is asked of it
    // meanwhile: the tip comes back as a new toast.
    if (ToastTips* leaving = Tip(tipsId); leaving && !leaving->isShowing()) tips.erase(tipsId);

    Node* pref = battleTipsPref.get();
    if (!pref) {
        if (!m_MissingReported) GameDebug::LogError("battleTipsPref == null");
        m_MissingReported = true;
        return nullptr;
    }
    Node* made = nullptr;
    Node* n = widgetCache()->GetCache<ToastTips>(*pref, tipsId, made);
    if (!n) return nullptr;
    n->SetParent(&node(), false);
    n->setLocalPosition({0, 0, 0});
    auto* toast = n->GetComponent<ToastTips>();
    if (!toast || toast->isShowing()) return toast;
    n->SetActive(true);
    toast->Show();
    toast->setPriority(priority);
    toast->SetContent(content);
    return toast;
}

void BattleTipsCtrl::HideTips(const std::string& tipsId) {
    if (ToastTips* toast = Tip(tipsId); toast && toast->isShowing()) toast->Hide();
}

}  // namespace rc
