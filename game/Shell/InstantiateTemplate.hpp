#pragma once

#include <string_view>

#include "engine/assets/Prefab.hpp"
#include "framework/Resource/ResourceManager.hpp"
#include "framework/Utils/GameDebug.hpp"

namespace rc {

// Loads the template at `path` as a T (the component on the template's root) and places a
// copy under `parent` (null: a root of the scene). Null when the template is missing,
// which the resource manager has logged, or when its root carries no T, logged here.
template <class T>
T* InstantiateTemplate(std::string_view path, Node* parent) {
    std::shared_ptr<Prefab> prefab = ResourceManager::Load<Prefab>(path);
    if (!prefab) return nullptr;
    if (!prefab->root().GetComponent<T>()) {
        GameDebug::LogError("template \"" + std::string(path) + "\" has no " +
                            T::StaticType().name());
        return nullptr;
    }
    Node* copy = Instantiate(prefab, parent);
    return copy ? copy->GetComponent<T>() : nullptr;
}

}  // namespace rc
