/*
 * Connects a component to its node, scene and engine. Enabling and disabling go through the scene,
 * which makes the lifecycle calls, while routines and delayed calls are handed to the current
 * Engine with this component as their owner. With no current engine, stopping and cancelling do
 * nothing and IsInvoking is false.
 */
#include "engine/core/Component.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/Log.hpp"

namespace rc {

const TypeInfo& Component::StaticType() {
    // The local static registers the type once, on first use. Naming Component as its own base
    // marks the root, which gets a null base.
    static const TypeInfo& info = TypeInfo::Register<Component, Component>("Component");
    return info;
}

void Component::DeclareFields(FieldList<Component>& f) { f.Add("enabled", &Component::enabled_); }

Component::Component() = default;
Component::~Component() = default;

const std::string& Component::name() const { return node_->name(); }

Scene* Component::scene() const { return node_ ? node_->scene() : nullptr; }

bool Component::isActiveAndEnabled() const {
    return enabled_ && node_ && node_->activeInHierarchy();
}

void Component::setEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    Scene* s = scene();
    // The new flag is already stored, so it still counts when the node becomes active later. A
    // component without a node has a null scene, so the first test also guards node_.
    if (!s || !node_->activeInHierarchy() || destroyPending_) return;
    if (value) {
        // OnEnable must not run ahead of Awake.
        if (awoken_) s->CallEnable(*this);
    } else {
        s->CallDisable(*this);
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    Engine* e = Engine::current();
    if (!e || !isActiveAndEnabled()) {
        Log::Error("StartRoutine on " + GetType().name() + " \"" + (node_ ? name() : "") +
                   "\": the component is not active, the routine is not started");
        return {};
    }
    return e->routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
    if (Engine* e = Engine::current()) e->routines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (Engine* e = Engine::current()) e->routines().StopAll(*this);
}

void Component::Invoke(std::function<void()> fn, float seconds) {
    // The closing 0 is the repeat rate and means a single call, which is why InvokeRepeating
    // refuses rates of 0 and below.
    if (Engine* e = Engine::current()) e->Invoke(*this, std::move(fn), seconds, 0);
}

void Component::InvokeRepeating(std::function<void()> fn, float seconds, float repeatRate) {
    if (repeatRate <= 0) {
        Log::Error("InvokeRepeating needs a repeat rate above 0");
        return;
    }
    if (Engine* e = Engine::current()) e->Invoke(*this, std::move(fn), seconds, repeatRate);
}

void Component::CancelInvoke() {
    if (Engine* e = Engine::current()) e->CancelInvokes(*this);
}

bool Component::IsInvoking() const {
    const Engine* e = Engine::current();
    return e && e->HasInvokes(*this);
}

}  // namespace rc
