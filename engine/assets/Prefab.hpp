#pragma once

#include <memory>

#include "engine/core/Asset.hpp"
#include "engine/core/Node.hpp"

namespace rc {

// A node tree kept outside any scene as a template. Its components never receive
// call-ins; every instance is a deep copy made by Instantiate, which remaps references
// inside the tree to the copy and runs the copy's creation call-ins in the scene.
class Prefab : public Asset {
  public:
    // `root` is a detached tree (Node::CreateDetached) and must not be null.
    explicit Prefab(std::unique_ptr<Node> root) : root_(std::move(root)) {}
    Prefab(const Prefab&) = delete;
    Prefab& operator=(const Prefab&) = delete;

    Node& root() { return *root_; }
    const Node& root() const { return *root_; }

  private:
    std::unique_ptr<Node> root_;
};

// A copy of the template under `parent` (null: a root of the current scene, at the
// template root's pose). Null when there is nowhere to put it (logged by the core).
Node* Instantiate(const Prefab& prefab, Node* parent = nullptr, bool worldPositionStays = false);
Node* Instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation,
                  Node* parent = nullptr);
// The same for a loaded handle: a null prefab gives null, so a failed Load can be passed
// straight on.
Node* Instantiate(const std::shared_ptr<Prefab>& prefab, Node* parent = nullptr,
                  bool worldPositionStays = false);

}  // namespace rc
