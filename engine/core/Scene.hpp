#pragma once

#include <memory>
#include <vector>

#include "engine/core/Node.hpp"

namespace rc {

class PhysicsWorld;

// The live scene graph: its root nodes and the call lists of the frame loop.
class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene new nodes go into; the engine sets it, tests may too.
    static Scene* current();
    static void setCurrent(Scene* scene);

    // The scene's physics world; null for a scene made without an engine, whose physics
    // components stay out of any world.
    PhysicsWorld* physics() const { return physics_.get(); }
    // The engine gives its scene a world while the scene is still empty.
    void setPhysics(std::unique_ptr<PhysicsWorld> world);

    const std::vector<std::unique_ptr<Node>>& roots() const { return roots_; }
    size_t rootCount() const { return roots_.size(); }

    // First active component of type T, roots in order, each subtree depth-first.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    // First node with this name anywhere in the scene (active nodes only, like a search
    // from the editor's hierarchy); null when missing.
    Node* FindNode(std::string_view name) const;

    // Frame stages, run by the engine.
    void RunStarts();
    void RunFixedUpdates();
    void RunUpdates();
    void RunLateUpdates();
    void RunDeferredDestroys();
    void NotifyApplicationPause(bool paused);
    // Destroys every root node; OnDisable and OnDestroy run for each.
    void Clear();

    size_t updateCount() const { return updates_.live(); }
    size_t lateUpdateCount() const { return lateUpdates_.live(); }
    size_t fixedUpdateCount() const { return fixedUpdates_.live(); }

private:
    friend class Node;
    friend class Component;
    friend void Destroy(Node* node);
    friend void Destroy(Component* component);
    friend void DestroyImmediate(Node* node);
    friend void DestroyImmediate(Component* component);
    friend Node* Instantiate(const Node& original, Node* parent, bool worldPositionStays);

    // A list of components to call, with O(1) removal: a removed entry leaves a hole
    // that is squeezed out after the pass, so removal during a pass is safe.
    class CallList {
    public:
        explicit CallList(int Component::*slot) : slot_(slot) {}
        void Add(Component* c);
        void Remove(Component* c);
        template <class F>
        void Run(F&& call);
        size_t live() const { return items_.size() - holes_; }

    private:
        void Compact();
        int Component::*slot_;
        std::vector<Component*> items_;
        size_t holes_ = 0;
        int running_ = 0;
    };

    void Register(Component& c);
    void Unregister(Component& c);
    void QueueStart(Component& c);
    void CallEnable(Component& c);
    void CallDisable(Component& c);
    void CallAwake(Component& c);
    void AddRoot(std::unique_ptr<Node> node);
    void QueueDestroy(Object* o);

    // First, so it goes last: the nodes' physics components leave it as they go.
    std::unique_ptr<PhysicsWorld> physics_;
    std::vector<std::unique_ptr<Node>> roots_;
    CallList updates_{&Component::updateSlot_};
    CallList lateUpdates_{&Component::lateSlot_};
    CallList fixedUpdates_{&Component::fixedSlot_};
    std::vector<Ref<Component>> pendingStarts_;
    std::vector<Ref<Node>> pendingNodeDestroys_;
    std::vector<Ref<Component>> pendingComponentDestroys_;
};

// Runs a call-in, logging whatever it throws so one faulty behaviour cannot stop the
// frame for every other one.
void GuardedCall(Component& c, const char* callIn, void (Component::*fn)());

template <class T>
T* Scene::FindObjectOfType(bool includeInactive) const {
    for (const auto& r : roots_)
        if (T* t = r->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (const auto& r : roots_) {
        auto part = r->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

template <class F>
void Scene::CallList::Run(F&& call) {
    ++running_;
    // Entries added during the pass are called from the next pass on.
    const size_t n = items_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = items_[i]) call(*c);
    --running_;
    if (running_ == 0 && holes_ > 0) Compact();
}

}  // namespace rc
