#pragma once

#include <coroutine>
#include <functional>
#include <string>

#include "engine/core/Routine.hpp"
#include "engine/core/TypeInfo.hpp"

namespace rc {

class Node;
class Scene;
class Collider;
struct Collision;
void Destroy(Component* component);
void DestroyImmediate(Node* node);
void DestroyImmediate(Component* component);

// Behaviour attached to a node. The frame loop calls the overridden call-ins only:
// a type that does not override Update is never put on the update list.
class Component : public Object {
public:
    static const TypeInfo& StaticType();
    virtual const TypeInfo& GetType() const { return StaticType(); }
    static void DeclareFields(FieldList<Component>& f);

    Component();
    ~Component() override;

    Node& node() const { return *node_; }
    const std::string& name() const;
    Scene* scene() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool value);
    // Enabled, and its node active in the hierarchy: the call-ins run.
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Routines run on this component; they stop when it is disabled or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Calls `fn` after `seconds` of scaled time unless the component is destroyed first.
    void Invoke(std::function<void()> fn, float seconds);
    // Calls `fn` after `seconds`, then every `repeatRate` seconds.
    void InvokeRepeating(std::function<void()> fn, float seconds, float repeatRate);
    void CancelInvoke();
    bool IsInvoking() const;

    // Lifecycle call-ins, in the order the engine makes them.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    // Physics contact call-ins; `other` is the collider of the other party.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}

private:
    friend class Node;
    friend class Scene;
    friend void Destroy(Component* component);
    friend void DestroyImmediate(Node* node);
    friend void DestroyImmediate(Component* component);

    Node* node_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
    bool startQueued_ = false;
    int updateSlot_ = -1, lateSlot_ = -1, fixedSlot_ = -1;
};

template <class T, class Base>
const TypeInfo& TypeInfo::Register(const char* name) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
    TypeInfo::Factory factory = nullptr;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        factory = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
    }
    const TypeInfo* base = nullptr;
    if constexpr (!std::is_same_v<T, Base>) base = &Base::StaticType();
    TypeInfo& info = Add(name, base, factory);
    // A call-in counts as overridden when the name found in T is not Component's own.
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>)
        info.callIns_ |= kCallUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
        info.callIns_ |= kCallLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
        info.callIns_ |= kCallFixedUpdate;
    using TriggerFn = void (Component::*)(Collider&);
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), TriggerFn> ||
                  !std::is_same_v<decltype(&T::OnTriggerStay), TriggerFn> ||
                  !std::is_same_v<decltype(&T::OnTriggerExit), TriggerFn>)
        info.callIns_ |= kCallTriggers;
    using CollisionFn = void (Component::*)(const Collision&);
    if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), CollisionFn> ||
                  !std::is_same_v<decltype(&T::OnCollisionStay), CollisionFn> ||
                  !std::is_same_v<decltype(&T::OnCollisionExit), CollisionFn>)
        info.callIns_ |= kCallCollisions;
    if constexpr (requires { static_cast<void (*)(FieldList<T>&)>(&T::DeclareFields); }) {
        FieldList<T> list(info.fields_);
        T::DeclareFields(list);
    }
    return info;
}

}  // namespace rc
