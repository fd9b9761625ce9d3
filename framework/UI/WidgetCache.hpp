#pragma once

#include <functional>
#include <map>
#include <string>
#include <typeindex>

#include "engine/core/Node.hpp"

namespace rc {

// Widgets kept by type and key, so asking twice for the same key gives the same widget. A
// key whose node has been destroyed meanwhile is filled anew on the next request.
class WidgetCache : public Component {
    RC_COMPONENT(WidgetCache, Component)

  public:
    using KeyMap = std::map<std::string, Ref<Node>>;

    template <class T>
    KeyMap& GetDict() {
        return m_Dict[std::type_index(typeid(T))];
    }

    // The live node under `key`, made with `getNewObj` and activated when there is none;
    // `newObj` is that new node, or null when the stored one was reused.
    template <class T>
    Node* GetCache(const std::function<Node*()>& getNewObj, const std::string& key, Node*& newObj) {
        return GetCache(GetDict<T>(), getNewObj, key, newObj);
    }
    template <class T>
    Node* GetCache(const Node& pref, const std::string& key, Node*& newObj) {
        return GetCache<T>([&pref] { return Instantiate(pref); }, key, newObj);
    }

  private:
    static Node* GetCache(KeyMap& map, const std::function<Node*()>& getNewObj,
                          const std::string& key, Node*& newObj);

    std::map<std::type_index, KeyMap> m_Dict;
};

}  // namespace rc
