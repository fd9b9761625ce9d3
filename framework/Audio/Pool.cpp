/*
 * Lends out nodes and takes them back through two lists: the set of nodes in use and a stack of
 * returned ones. Gen moves a node to the first list and Recycle moves it to the second, so a node
 * sits in at most one of them. Both lists hold weak handles, so each method has to cope with nodes
 * destroyed in the meantime.
 */
#include "framework/Audio/Pool.hpp"

#include <algorithm>
#include <utility>

#include "framework/Utils/GameDebug.hpp"

namespace rc {

void Pool::DeclareFields(FieldList<Pool>& f) {
    f.Add("template", &Pool::template_);
}

Node* Pool::Gen() {
    Node* go = nullptr;
    // Handles whose node is gone read as null and are dropped on the way: with A below a destroyed
    // B, B is popped and discarded and A is reused.
    while (!go && !inactiveStack_.empty()) {
        go = inactiveStack_.back().get();
        inactiveStack_.pop_back();
    }
    if (!go) {
        if (!template_) {
            GameDebug::LogError("Pool on \"" + node().name() + "\" has no template");
            return nullptr;
        }
        go = Instantiate(*template_, &node());
        if (!go) return nullptr;
        go->setLocalPosition(Vec3());
    }
    go->SetActive(true);
    activeSet_.emplace_back(go);
    return go;
}

void Pool::Recycle(Node* go) {
    if (!go) return;
    std::erase_if(activeSet_, [](const Ref<Node>& n) { return !n; });
    const auto it = std::find(activeSet_.begin(), activeSet_.end(), go);
    if (it == activeSet_.end()) return;
    activeSet_.erase(it);
    // Both lists are updated before the deactivation, so code that runs during it already finds
    // the node returned, and a second Recycle does nothing.
    inactiveStack_.emplace_back(go);
    go->SetActive(false);
}

void Pool::Clear() {
    // The set is emptied before the first node is destroyed, so a Recycle of one of these nodes
    // from then on is ignored and cannot put a dying node on the stack.
    const std::vector<Ref<Node>> handedOut = std::move(activeSet_);
    activeSet_.clear();
    for (const Ref<Node>& n : handedOut) Destroy(n);
}

void Pool::SetTemplate(std::shared_ptr<Prefab> go) {
    template_ = std::move(go);
}

}  // namespace rc
