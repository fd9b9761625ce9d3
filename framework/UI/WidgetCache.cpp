/*
 * Returns the live node stored under a key, or makes, activates and stores one.
 */
#include "framework/UI/WidgetCache.hpp"

namespace rc {

Node* WidgetCache::GetCache(KeyMap& map, const std::function<Node*()>& getNewObj,
                            const std::string& key, Node*& newObj) {
    newObj = nullptr;
    if (Node* live = map[key].get(); live && !live->destroyPending()) return live;
    Node* made = getNewObj ? getNewObj() : nullptr;
    if (!made) {
        // Drops the entry that the lookup above found dead or created.
        map.erase(key);
        return nullptr;
    }
    made->SetActive(true);
    map[key] = made;
    newObj = made;
    return made;
}

}  // namespace rc
