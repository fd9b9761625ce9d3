#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace rc {

class Scene;

// A named node of the scene graph: hierarchy, transform, layer, activity and components.
// Nodes created in a scene get the lifecycle call-ins; detached trees (prefab templates)
// hold components that are never called until the tree is instantiated into a scene.
class Node : public Object {
public:
    // A new node in the current scene, or under `parent` (which may belong to a template).
    static Node* Create(std::string name = "Node", Node* parent = nullptr);
    // A new root of a tree that belongs to no scene.
    static std::unique_ptr<Node> CreateDetached(std::string name = "Node");

    ~Node() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    int layer() const { return layer_; }
    void setLayer(int layer);
    Scene* scene() const { return scene_; }

    // Activity.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);

    // Hierarchy.
    Node* parent() const { return parent_; }
    Node* root();
    size_t childCount() const { return children_.size(); }
    Node* GetChild(size_t index) const { return children_[index].get(); }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    // Moves the node under `parent` (null: a root of its scene). With
    // `worldPositionStays` the world pose is kept, otherwise the local one.
    void SetParent(Node* parent, bool worldPositionStays = true);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Child by path "A/B/C" (direct names, inactive ones included); null when missing.
    Node* Find(std::string_view path) const;
    bool IsChildOf(const Node& ancestor) const;

    // Transform, local.
    const Vec3& localPosition() const { return localPosition_; }
    void setLocalPosition(const Vec3& p);
    const Quat& localRotation() const { return localRotation_; }
    void setLocalRotation(const Quat& q);
    const Vec3& localScale() const { return localScale_; }
    void setLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(const Vec3& e) { setLocalRotation(Quat::Euler(e)); }
    void SetLocalPositionAndRotation(const Vec3& p, const Quat& q);

    // Transform, world.
    const Vec3& position() const;
    void setPosition(const Vec3& p);
    const Quat& rotation() const;
    void setRotation(const Quat& q);
    const Vec3& lossyScale() const;
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(const Vec3& e) { setRotation(Quat::Euler(e)); }
    void SetPositionAndRotation(const Vec3& p, const Quat& q);
    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    void setForward(const Vec3& f) { setRotation(Quat::LookRotation(f)); }

    void Translate(const Vec3& delta, bool worldSpace = false);
    void Rotate(const Vec3& eulerDeg, bool worldSpace = false);
    void RotateAround(const Vec3& point, const Vec3& axis, float angleDeg);
    void LookAt(const Vec3& target, const Vec3& worldUp = Vec3::up());
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(const Vec3& d) const { return Quat::Inverse(rotation()) * d; }
    Vec3 TransformVector(const Vec3& v) const { return rotation() * Vec3::Scale(lossyScale(), v); }
    Mat4 localToWorldMatrix() const { return Mat4::TRS(position(), rotation(), lossyScale()); }

    // Set whenever the world pose of this node changes (its own or an ancestor's move);
    // readers that mirror poses (physics) clear it after reading the pose.
    bool hasChanged() const { return hasChanged_; }
    void setHasChanged(bool value) { hasChanged_ = value; }

    // Components.
    template <class T>
    T* AddComponent();
    Component* AddComponent(const TypeInfo& type);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Every call-in that some component of the node takes (the types' call-in bits), so that
    // a caller with many nodes to tell can pass over the ones where nobody listens.
    uint32_t componentCallIns() const { return callIns_; }

    template <class T>
    T* GetComponent() const;
    // The node's T (a subclass counts), added when it has none.
    template <class T>
    T* GetOrAddComponent();
    // Exactly type T: a subclass does not match.
    template <class T>
    T* GetComponentExact() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    // This node first, then its subtree depth-first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This node first, then its ancestors.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;

    // Visits this node and its subtree depth-first; `f` returns false to stop early.
    template <class F>
    bool Visit(F&& f, bool includeInactive = true);

private:
    friend class Scene;
    friend class Component;
    friend void DestroyImmediate(Node* node);
    friend void DestroyImmediate(Component* component);
    friend void Destroy(Node* node);
    friend void Destroy(Component* component);
    friend Node* Instantiate(const Node& original, Node* parent, bool worldPositionStays);

    using ComponentPairs = std::vector<std::pair<const Component*, Component*>>;

    explicit Node(std::string name) : name_(std::move(name)) {}
    static std::unique_ptr<Node> CloneTree(const Node& src, CloneMap& map, ComponentPairs& pairs);

    Component* Attach(std::unique_ptr<Component> c);
    void UpdateActiveInHierarchy(bool parentActive);
    void CollectActivityChanges(bool parentActive, std::vector<Ref<Node>>& changed);
    void MarkWorldDirty();
    void RecomputeWorld() const;
    void AssignScene(Scene* scene);
    std::unique_ptr<Node> DetachFromParent();
    void MarkDestroying();

    std::string name_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    mutable bool worldDirty_ = true;
    bool hasChanged_ = true;
    uint32_t callIns_ = 0;
    Scene* scene_ = nullptr;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;

    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_{1, 1, 1};
    mutable Vec3 worldPosition_;
    mutable Quat worldRotation_;
    mutable Vec3 worldScale_{1, 1, 1};
};

// Destroys at the end of the current frame (at once for trees outside any scene).
void Destroy(Node* node);
void Destroy(Component* component);
// Destroys now: OnDisable and OnDestroy run, memory is freed, handles read empty.
void DestroyImmediate(Node* node);
void DestroyImmediate(Component* component);
template <class T>
void Destroy(const Ref<T>& r) {
    if (T* p = r.get()) Destroy(p);
}

// Deep copy of `original` and its subtree: components and their declared fields, with
// references into the copied tree remapped to the copy. The copy gets its creation
// call-ins if it lands in a scene. Null parent: a root of the current scene.
Node* Instantiate(const Node& original, Node* parent = nullptr, bool worldPositionStays = false);
Node* Instantiate(const Node& original, const Vec3& position, const Quat& rotation,
                  Node* parent = nullptr);
// Copies the component's node and returns the matching component of the copy.
template <class T>
T* Instantiate(const T& component, Node* parent = nullptr) {
    Node* copy = Instantiate(component.node(), parent, false);
    if (!copy) return nullptr;
    const auto& src = component.node().components();
    for (size_t i = 0; i < src.size(); ++i)
        if (src[i].get() == &component) return static_cast<T*>(copy->components()[i].get());
    return nullptr;
}

// ---- templates ----

template <class T>
T* Node::AddComponent() {
    return static_cast<T*>(Attach(std::make_unique<T>()));
}

template <class T>
T* Node::GetComponent() const {
    // A final type has no subclasses: comparing the exact type is enough, and much cheaper
    // than a cast that looks through the hierarchy.
    if constexpr (std::is_final_v<T>) {
        for (const auto& c : components_) {
            Component* component = c.get();
            if (typeid(*component) == typeid(T)) return static_cast<T*>(component);
        }
    } else {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
T* Node::GetOrAddComponent() {
    if (T* existing = GetComponent<T>()) return existing;
    return AddComponent<T>();
}

template <class T>
T* Node::GetComponentExact() const {
    const TypeInfo& wanted = T::StaticType();
    for (const auto& c : components_)
        if (&c->GetType() == &wanted) return static_cast<T*>(c.get());
    return nullptr;
}

template <class T>
void Node::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
}

template <class F>
bool Node::Visit(F&& f, bool includeInactive) {
    if (!includeInactive && !activeInHierarchy_) return true;
    if (!f(*this)) return false;
    for (size_t i = 0; i < children_.size(); ++i)
        if (!children_[i]->Visit(f, includeInactive)) return false;
    return true;
}

template <class T>
T* Node::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    const_cast<Node*>(this)->Visit(
        [&](Node& n) {
            found = n.GetComponent<T>();
            return found == nullptr;
        },
        includeInactive);
    return found;
}

template <class T>
std::vector<T*> Node::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    const_cast<Node*>(this)->Visit(
        [&](Node& n) {
            n.GetComponents(out);
            return true;
        },
        includeInactive);
    return out;
}

template <class T>
T* Node::GetComponentInParent(bool includeInactive) const {
    for (const Node* n = this; n; n = n->parent_) {
        if (!includeInactive && !n->activeInHierarchy_) continue;
        if (T* t = n->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Node::GetComponentsInParent(bool includeInactive) const {
    std::vector<T*> out;
    for (const Node* n = this; n; n = n->parent_)
        if (includeInactive || n->activeInHierarchy_) n->GetComponents(out);
    return out;
}

template <class T>
T* Component::GetComponent() const {
    return node_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return node_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return node_->GetComponentInParent<T>();
}

template <class T>
void FieldTraits<Ref<T>>::Read(Ref<T>& m, const nlohmann::json& j, const LoadContext& ctx) {
    Node* node = detail::NodeForReference(j, ctx);
    if (!node) {
        m.reset();
        return;
    }
    if constexpr (std::is_same_v<T, Node>) {
        m = Ref<Node>(node);
    } else {
        T* c = node->GetComponent<T>();
        if (!c)
            throw std::invalid_argument("node \"" + node->name() + "\" has no " +
                                        T::StaticType().name());
        m = Ref<T>(c);
    }
}

}  // namespace rc
