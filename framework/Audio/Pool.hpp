#pragma once

#include <memory>
#include <vector>

#include "engine/assets/Prefab.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Node.hpp"

namespace rc {

// Keeps copies of one template under its own node for reuse: a node handed out by Gen is
// given back with Recycle and handed out again, so short-lived things (one sound each) do
// not cost a new copy every time.
class Pool : public Component {
    RC_COMPONENT(Pool, Component)

  public:
    static void DeclareFields(FieldList<Pool>& f);

    // The top of the returned nodes, else a new copy of the template under this node at
    // its local origin; active and counted as handed out. Null, logged, without a template.
    Node* Gen();
    // Deactivates a node handed out by Gen and keeps it for the next Gen. Anything else
    // (a node never handed out, or one already given back) is left alone: taking it in
    // would hand one node to two users.
    void Recycle(Node* go);
    // Destroys every node that is handed out; the returned ones stay.
    void Clear();
    void SetTemplate(std::shared_ptr<Prefab> go);

    const std::shared_ptr<Prefab>& templatePrefab() const { return template_; }
    const std::vector<Ref<Node>>& activeSet() const { return activeSet_; }
    // The last element is the top.
    const std::vector<Ref<Node>>& inactiveStack() const { return inactiveStack_; }

  private:
    // Serialised as "template".
    std::shared_ptr<Prefab> template_;
    // Weak handles: a pooled node destroyed by someone else drops out instead of dangling.
    std::vector<Ref<Node>> activeSet_;
    std::vector<Ref<Node>> inactiveStack_;
};

}  // namespace rc
