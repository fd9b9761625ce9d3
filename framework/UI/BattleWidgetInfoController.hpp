#pragma once

#include <functional>
#include <string>

#include "engine/core/Node.hpp"
#include "framework/UI/WidgetCache.hpp"

namespace rc {

// Shows and hides keyed widgets (one per character, one per tip...) through a widget cache
// on the same node.
class BattleWidgetInfoController : public Component {
    RC_COMPONENT(BattleWidgetInfoController, Component)

  public:
    // Taken from this node, or added to it, on first use.
    WidgetCache* widgetCache();

    // The widget under `pId`, made from `pref` when there is none, under `parent`. `init`
    // runs on every request with the new node (null when reused) and the widget.
    template <class T>
    T* ShowObject(const std::string& pId, const std::function<void(Node*, T*)>& init,
                  const Node& pref, Node* parent) {
        Node* newObj = nullptr;
        Node* n = widgetCache()->GetCache<T>(pref, pId, newObj);
        if (!n) return nullptr;
        if (newObj) n->SetParent(parent, false);
        T* widget = n->GetComponent<T>();
        if (init) init(newObj, widget);
        return widget;
    }

    template <class T>
    void HideObject(const std::string& pId) {
        WidgetCache::KeyMap& map = widgetCache()->GetDict<T>();
        auto it = map.find(pId);
        if (it == map.end()) return;
        if (Node* n = it->second.get()) Destroy(n);
        map.erase(it);
    }

  private:
    Ref<WidgetCache> m_WidgetCache;
};

}  // namespace rc
