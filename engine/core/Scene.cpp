/*
 * Drives component call-ins for a tree of nodes and carries out postponed destruction. An enabled
 * component first gets OnEnable, then waits in the pending starts until RunStarts calls Start, and
 * after that sits in the call lists for the update kinds its type takes. Disabling takes it out of
 * those lists and stops its routines. User code may enable, disable or destroy objects from inside
 * a call-in, so flags are set before calls and references are checked after them.
 */
#include "engine/core/Scene.hpp"

#include <exception>

#include "engine/core/Engine.hpp"
#include "engine/core/Guard.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/platform/Log.hpp"

namespace rc {

namespace {
// Per thread, as engines are: each thread's newest engine's scene.
thread_local Scene* g_current = nullptr;
}

void GuardedCall(Component& c, const char* callIn, void (Component::*fn)()) {
    Guarded([&] { return std::string(callIn) + " of " + c.GetType().name(); }, [&] { (c.*fn)(); });
}

Scene::Scene() = default;

Scene::~Scene() {
    Scene* previous = g_current;
    // Call-ins run by Clear must see this scene as the current one, even when another has since
    // taken its place.
    g_current = this;
    Clear();
    g_current = previous == this ? nullptr : previous;
}

void Scene::setPhysics(std::unique_ptr<PhysicsWorld> world) {
    // Components already in a world would be left pointing at the one replaced.
    if (physics_ || !roots_.empty()) {
        Log::Error("Scene::setPhysics: the scene has its world or nodes already; it keeps them");
        return;
    }
    physics_ = std::move(world);
}

Scene* Scene::current() { return g_current; }
void Scene::setCurrent(Scene* scene) { g_current = scene; }

Node* Scene::FindNode(std::string_view name) const {
    Node* found = nullptr;
    for (const auto& r : roots_) {
        r->Visit(
            [&](Node& n) {
                if (n.name() == name) found = &n;
                return found == nullptr;
            },
            false);
        if (found) break;
    }
    return found;
}

void Scene::AddRoot(std::unique_ptr<Node> node) { roots_.push_back(std::move(node)); }

// The component itself stores its index in this list, through the slot_ member pointer; a negative
// slot means absent. That makes a repeated Add harmless and Remove free of searching.
void Scene::CallList::Add(Component* c) {
    if (c->*slot_ >= 0) return;
    c->*slot_ = static_cast<int>(items_.size());
    items_.push_back(c);
}

void Scene::CallList::Remove(Component* c) {
    const int slot = c->*slot_;
    if (slot < 0) return;
    items_[static_cast<size_t>(slot)] = nullptr;
    c->*slot_ = -1;
    ++holes_;
    // Moving entries during a run would shift components under the loop, so the hole stays until
    // no run is active. Compacting [A, null, B] then gives B slot 1 and a size of 2.
    if (running_ == 0) Compact();
}

void Scene::CallList::Compact() {
    size_t out = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (Component* c = items_[i]) {
            c->*slot_ = static_cast<int>(out);
            items_[out++] = c;
        }
    }
    items_.resize(out);
    holes_ = 0;
}

void Scene::Register(Component& c) {
    const uint32_t calls = c.GetType().callIns();
    if (calls & kCallUpdate) updates_.Add(&c);
    if (calls & kCallLateUpdate) lateUpdates_.Add(&c);
    if (calls & kCallFixedUpdate) fixedUpdates_.Add(&c);
}

void Scene::Unregister(Component& c) {
    updates_.Remove(&c);
    lateUpdates_.Remove(&c);
    fixedUpdates_.Remove(&c);
}

void Scene::CallAwake(Component& c) {
    if (c.awoken_) return;
    c.awoken_ = true;
    GuardedCall(c, "Awake", &Component::Awake);
}

void Scene::CallEnable(Component& c) {
    if (c.enabledCalled_ || c.destroyPending_) return;
    c.enabledCalled_ = true;
    // OnEnable may destroy or disable this very component; the reference is tested first because c
    // may no longer exist.
    Ref<Component> ref(&c);
    GuardedCall(c, "OnEnable", &Component::OnEnable);
    if (!ref || !c.enabledCalled_) return;
    // A component that has already started goes straight back to its lists; a new one must have
    // Start before its first update.
    if (c.started_)
        Register(c);
    else
        QueueStart(c);
}

void Scene::CallDisable(Component& c) {
    if (!c.enabledCalled_) return;
    // Cleared before OnDisable runs, so a nested disable returns at once.
    c.enabledCalled_ = false;
    Unregister(c);
    if (Engine* e = Engine::current()) e->routines().StopAll(c);
    GuardedCall(c, "OnDisable", &Component::OnDisable);
}

void Scene::QueueStart(Component& c) {
    if (c.startQueued_) return;
    c.startQueued_ = true;
    pendingStarts_.emplace_back(&c);
}

void Scene::RunStarts() {
    // Start may enable further components; they start in the same pass.
    for (size_t i = 0; i < pendingStarts_.size(); ++i) {
        Component* c = pendingStarts_[i].get();
        if (!c) continue;
        // Unqueued even when skipped below: a component disabled before its Start is passed over
        // now and must be able to queue again on its next enable.
        c->startQueued_ = false;
        if (c->started_ || !c->enabledCalled_) continue;
        c->started_ = true;
        Ref<Component> ref(c);
        GuardedCall(*c, "Start", &Component::Start);
        // If Start disabled and re-enabled the component, CallEnable has registered it already,
        // and Add ignores the second request.
        if (ref && c->enabledCalled_) Register(*c);
    }
    pendingStarts_.clear();
}

void Scene::RunFixedUpdates() {
    fixedUpdates_.Run([](Component& c) { GuardedCall(c, "FixedUpdate", &Component::FixedUpdate); });
}

void Scene::RunUpdates() {
    updates_.Run([](Component& c) { GuardedCall(c, "Update", &Component::Update); });
}

void Scene::RunLateUpdates() {
    lateUpdates_.Run([](Component& c) { GuardedCall(c, "LateUpdate", &Component::LateUpdate); });
}

void Scene::RunDeferredDestroys() {
    // OnDestroy may ask for more destruction; keep going until nothing is pending.
    while (!pendingComponentDestroys_.empty() || !pendingNodeDestroys_.empty()) {
        // The batch is moved out first, so requests made by call-ins go into the emptied member
        // list and are picked up by another round.
        auto components = std::move(pendingComponentDestroys_);
        pendingComponentDestroys_.clear();
        for (auto& c : components) DestroyImmediate(c.get());
        auto nodes = std::move(pendingNodeDestroys_);
        pendingNodeDestroys_.clear();
        for (auto& n : nodes) DestroyImmediate(n.get());
    }
}

void Scene::NotifyApplicationPause(bool paused) {
    // Collected before calling, since a handler may change the hierarchy being visited. One
    // destroyed by an earlier handler is skipped; one merely disabled is still told.
    std::vector<Ref<Component>> all;
    for (const auto& r : roots_)
        r->Visit(
            [&](Node& n) {
                for (const auto& c : n.components())
                    if (c->isActiveAndEnabled()) all.emplace_back(c.get());
                return true;
            },
            false);
    for (auto& ref : all) {
        Component* c = ref.get();
        if (!c) continue;
        Guarded([&] { return "OnApplicationPause of " + c->GetType().name(); },
                [&] { c->OnApplicationPause(paused); });
    }
}

void Scene::Clear() {
    // Destroying roots runs user code that may alter roots_, so the loop works from its own list
    // of references.
    std::vector<Ref<Node>> snapshot;
    for (const auto& r : roots_) snapshot.emplace_back(r.get());
    for (auto& r : snapshot) DestroyImmediate(r.get());
    // Whatever OnDestroy created meanwhile goes without call-ins.
    roots_.clear();
    pendingStarts_.clear();
    pendingNodeDestroys_.clear();
    pendingComponentDestroys_.clear();
}

}  // namespace rc
