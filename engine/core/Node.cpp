/*
 * Keeps the tree of nodes: ownership, cached world transforms, active state, components, cloning
 * and destruction. A node is owned by its parent's children_ or, at the top, by the scene's
 * roots_, while parent_ is a plain back pointer; a tree without a scene serves as a template and
 * gets no call-ins. Setters store local values and mark the subtree dirty, and the world getters
 * recompute on demand. Structural changes finish before Awake, OnEnable, OnDisable or OnDestroy
 * run, since those may destroy or move nodes; loops around them therefore hold weak Ref handles
 * and test them again after a call.
 */
#include "engine/core/Node.hpp"

#include <algorithm>
#include <limits>

#include "engine/core/Engine.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/Log.hpp"

namespace rc {

namespace {

// Snapshot of a subtree as weak handles, parents before children, so call-ins that
// destroy or move nodes cannot invalidate the walk.
void CollectTree(Node& root, std::vector<Ref<Node>>& out) {
    root.Visit([&](Node& n) {
        out.emplace_back(&n);
        return true;
    });
}

// Weak copies, because a call-in may add or remove components and so invalidate an iterator over
// the live list. One added meanwhile is not in the copy; Attach makes its first calls.
std::vector<Ref<Component>> ComponentsOf(const Node& n) {
    std::vector<Ref<Component>> out;
    out.reserve(n.components().size());
    for (const auto& c : n.components()) out.emplace_back(c.get());
    return out;
}

}  // namespace

// Returns a non-owning pointer, as the parent or the scene keeps the node. Under a template parent
// the new node has no scene either.
Node* Node::Create(std::string name, Node* parent) {
    std::unique_ptr<Node> n(new Node(std::move(name)));
    Node* raw = n.get();
    if (parent) {
        raw->parent_ = parent;
        raw->scene_ = parent->scene_;
        // Copying the flag is enough here: the node has no components yet, so there is nothing to
        // awaken.
        raw->activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.push_back(std::move(n));
        return raw;
    }
    Scene* scene = Scene::current();
    if (!scene) {
        Log::Error("Node::Create(\"" + raw->name_ + "\"): there is no current scene");
        return nullptr;
    }
    raw->scene_ = scene;
    scene->AddRoot(std::move(n));
    return raw;
}

std::unique_ptr<Node> Node::CreateDetached(std::string name) {
    return std::unique_ptr<Node>(new Node(std::move(name)));
}

Node::~Node() {
    // Children and components go first, while this node is still whole.
    children_.clear();
    // Clearing explicitly fixes the order; left to member destruction, it would depend on the
    // order of declaration in the header.
    components_.clear();
}

void Node::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("layer " + std::to_string(layer) + " is outside 0..31; \"" + name_ +
                   "\" keeps layer " + std::to_string(layer_));
        return;
    }
    layer_ = layer;
}

Node* Node::root() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

// Changes the node's own switch. Under an inactive parent only the flag is stored, because the
// combined state stays false and no call-in runs.
void Node::SetActive(bool value) {
    if (activeSelf_ == value || destroying_) return;
    activeSelf_ = value;
    UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void Node::CollectActivityChanges(bool parentActive, std::vector<Ref<Node>>& changed) {
    const bool now = parentActive && activeSelf_;
    // A node whose combined state stays the same shields its subtree, since descendants depend on
    // it alone. A child that was switched off itself thus stops the walk when its parent goes off
    // or on.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    changed.emplace_back(this);
    for (auto& child : children_) child->CollectActivityChanges(now, changed);
}

void Node::UpdateActiveInHierarchy(bool parentActive) {
    // The whole subtree takes its new state first, so an Awake or OnEnable already sees
    // its children active; then the call-ins run node by node, depth-first.
    std::vector<Ref<Node>> changed;
    const bool now = parentActive && activeSelf_;
    CollectActivityChanges(parentActive, changed);
    // Templates take the new flags but never run Awake, OnEnable or OnDisable from here.
    if (!scene_) return;
    for (auto& ref : changed) {
        Node* n = ref.get();
        // A call-in may have switched this node back; that switch made its own call-ins.
        if (!n || n->activeInHierarchy_ != now || n->destroying_) continue;
        for (auto& cref : ComponentsOf(*n)) {
            Component* c = cref.get();
            // A component waiting to be destroyed is passed over; DestroyImmediate disables it
            // when its turn comes.
            if (!c || c->destroyPending_) continue;
            if (now) {
                if (!c->awoken_) scene_->CallAwake(*c);
                // Awake may have destroyed the component, disabled it or switched the node off, so
                // everything is checked again. A live component implies a live node, which is why
                // n can be read after cref.get(). Awake itself does not depend on enabled_.
                if ((c = cref.get()) && c->enabled_ && n->activeInHierarchy_) scene_->CallEnable(*c);
            } else {
                scene_->CallDisable(*c);
            }
            // The last call may have destroyed the node, and its remaining components with it.
            if (!ref) break;
        }
    }
}

void Node::SetParent(Node* newParent, bool worldPositionStays) {
    if (destroying_ || newParent == parent_) return;
    // A node placed below itself would form a ring of owners cut off from every root, and walks
    // along parent_ would never end.
    if (newParent && (newParent == this || newParent->IsChildOf(*this))) {
        Log::Error("SetParent: \"" + name_ + "\" cannot become a child of its own subtree");
        return;
    }
    // No list owns the root of a detached tree, so DetachFromParent would have no pointer to hand
    // over.
    if (!parent_ && !scene_) {
        Log::Error("SetParent: \"" + name_ + "\" is the root of a detached tree; instantiate it");
        return;
    }
    Scene* target = newParent ? newParent->scene_ : scene_;
    if (target != scene_) {
        Log::Error("SetParent: \"" + name_ + "\" cannot move between a scene and a template");
        return;
    }
    // A template's child with a null newParent passes the previous test, because target and scene_
    // are both null, so it needs its own refusal.
    if (!newParent && !scene_) {
        Log::Error("SetParent: \"" + name_ +
                   "\" belongs to a template and cannot become a scene root; instantiate it");
        return;
    }
    // Copies, not references: the getters return the cached fields, which are overwritten once the
    // node is recomputed under its new parent. They must be read before detaching clears parent_.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    std::unique_ptr<Node> self = DetachFromParent();
    if (newParent) {
        parent_ = newParent;
        newParent->children_.push_back(std::move(self));
    } else {
        scene_->roots_.push_back(std::move(self));
    }
    if (worldPositionStays) {
        if (parent_) {
            const Vec3 ps = parent_->lossyScale();
            // World scale 6 under a parent scale of 2 becomes local 3. On an axis where the
            // parent's scale is 0 no factor can restore it, so the world value is stored as it is.
            const auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
            localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y),
                           safeDiv(worldScale.z, ps.z)};
        } else {
            localScale_ = worldScale;
        }
        MarkWorldDirty();
        SetPositionAndRotation(worldPos, worldRot);
    } else {
        // Local values stay, so the node moves in the world: local x 2 under an unturned, unscaled
        // parent at x 10 gives world x 12.
        MarkWorldDirty();
    }
    // Comes last, so call-ins see the node in its final place, and nothing touches this node after
    // they have run.
    UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

int Node::GetSiblingIndex() const {
    const auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
    if (!list) return 0;
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == this) return static_cast<int>(i);
    return 0;
}

// The index counts positions after the node has been taken out: in A, B, C, moving A to 1 gives B,
// A, C. Negative values go to the front and large ones to the end.
void Node::SetSiblingIndex(int index) {
    auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
    if (!list) return;
    auto it = std::find_if(list->begin(), list->end(), [&](const auto& p) { return p.get() == this; });
    if (it == list->end()) return;
    std::unique_ptr<Node> self = std::move(*it);
    list->erase(it);
    // Negative values are raised to 0 before the cast, which would otherwise turn them into huge
    // sizes and send the node to the end.
    const size_t at = std::min(static_cast<size_t>(std::max(index, 0)), list->size());
    list->insert(list->begin() + static_cast<std::ptrdiff_t>(at), std::move(self));
}

void Node::SetAsLastSibling() {
    SetSiblingIndex(std::numeric_limits<int>::max());
}

// Walks down one name at a time and takes the first sibling that matches, active or not. Empty
// parts are skipped, so "A//B/" equals "A/B", and an empty path returns this node.
Node* Node::Find(std::string_view path) const {
    const Node* n = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const Node* next = nullptr;
        for (const auto& c : n->children_)
            if (c->name_ == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        n = next;
    }
    return const_cast<Node*>(n);
}

// A node is not a child of itself, which is why SetParent tests that case separately.
bool Node::IsChildOf(const Node& ancestor) const {
    for (const Node* p = parent_; p; p = p->parent_)
        if (p == &ancestor) return true;
    return false;
}

// RecomputeWorld cleans a parent before its child, so the walk can stop at a marked node. It
// leaves hasChanged_ set, so the two flags can differ and both must be set to stop.
void Node::MarkWorldDirty() {
    if (worldDirty_ && hasChanged_) return;  // the subtree is already marked
    worldDirty_ = true;
    hasChanged_ = true;
    for (auto& c : children_) c->MarkWorldDirty();
}

void Node::RecomputeWorld() const {
    if (!worldDirty_) return;
    if (parent_) {
        // Climbs until it meets a clean ancestor, so the parent values read below are current.
        parent_->RecomputeWorld();
        const Vec3& ps = parent_->worldScale_;
        // Scales multiply per axis and ignore any skew from turned parents, hence the name
        // lossyScale.
        worldScale_ = Vec3::Scale(ps, localScale_);
        // Most parents are not turned (lanes, traffic, the level's groups): composing with no
        // turn gives the same values, but for the sign of a zero.
        if (parent_->worldRotation_ == Quat::identity()) {
            worldRotation_ = localRotation_;
            worldPosition_ = parent_->worldPosition_ + Vec3::Scale(ps, localPosition_);
        } else {
            worldRotation_ = parent_->worldRotation_ * localRotation_;
            // The local offset is scaled, then turned, then shifted; InverseTransformPoint undoes
            // these steps in reverse.
            worldPosition_ =
                parent_->worldPosition_ + parent_->worldRotation_ * Vec3::Scale(ps, localPosition_);
        }
    } else {
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
        worldPosition_ = localPosition_;
    }
    worldDirty_ = false;
}

void Node::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    MarkWorldDirty();
}

void Node::setLocalRotation(const Quat& q) {
    // Quat::Inverse only negates x, y and z, so the inverse conversions need unit length here.
    localRotation_ = q.normalized();
    MarkWorldDirty();
}

void Node::setLocalScale(const Vec3& s) {
    localScale_ = s;
    MarkWorldDirty();
}

void Node::SetLocalPositionAndRotation(const Vec3& p, const Quat& q) {
    localPosition_ = p;
    localRotation_ = q.normalized();
    MarkWorldDirty();
}

// The reference points at the cache and changes with later recomputes; copy it to keep an old
// value.
const Vec3& Node::position() const {
    RecomputeWorld();
    return worldPosition_;
}

const Quat& Node::rotation() const {
    RecomputeWorld();
    return worldRotation_;
}

const Vec3& Node::lossyScale() const {
    RecomputeWorld();
    return worldScale_;
}

void Node::setPosition(const Vec3& p) {
    setLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Node::setRotation(const Quat& q) {
    // RecomputeWorld puts the parent's rotation back on the left, which cancels this inverse and
    // leaves q.
    setLocalRotation(parent_ ? Quat::Inverse(parent_->rotation()) * q : q);
}

void Node::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    if (parent_)
        SetLocalPositionAndRotation(parent_->InverseTransformPoint(p),
                                    Quat::Inverse(parent_->rotation()) * q);
    else
        SetLocalPositionAndRotation(p, q);
}

void Node::Translate(const Vec3& delta, bool worldSpace) {
    // A local delta is turned but not scaled, so its length is in world units.
    setPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void Node::Rotate(const Vec3& eulerDeg, bool worldSpace) {
    const Quat r = Quat::Euler(eulerDeg);
    // Multiplying on the left turns about world axes, on the right about the node's own axes.
    if (worldSpace)
        setRotation(r * rotation());
    else
        setLocalRotation(localRotation_ * r);
}

// Turns the offset from the point and the facing by the same rotation: a node at (1, 0, 0) turned
// 180 degrees about y around the origin ends at (-1, 0, 0), up to rounding.
void Node::RotateAround(const Vec3& point, const Vec3& axis, float angleDeg) {
    const Quat q = Quat::AngleAxis(angleDeg, axis);
    SetPositionAndRotation(point + q * (position() - point), q * rotation());
}

void Node::LookAt(const Vec3& target, const Vec3& worldUp) {
    const Vec3 dir = target - position();
    // The limit is on the squared length, so targets closer than about 1e-6 give no usable
    // direction and the rotation is kept.
    if (dir.sqrMagnitude() < 1e-12f) return;
    setRotation(Quat::LookRotation(dir, worldUp));
}

Vec3 Node::TransformPoint(const Vec3& p) const {
    // An unturned node, as most are, places the point by position and scale alone.
    const Vec3 scaled = Vec3::Scale(lossyScale(), p);
    return rotation() == Quat::identity() ? position() + scaled : position() + rotation() * scaled;
}

Vec3 Node::InverseTransformPoint(const Vec3& p) const {
    const Vec3 local = Quat::Inverse(rotation()) * (p - position());
    const Vec3& s = lossyScale();
    // A point at x 14 seen from a node at x 10 with scale 2 is local 2. An axis with zero scale
    // has lost its coordinate, so it yields 0.
    const auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {div(local.x, s.x), div(local.y, s.y), div(local.z, s.z)};
}

// Takes ownership. On an inactive or sceneless node the first calls wait for a later activation;
// null comes back if a call-in destroyed the component.
Component* Node::Attach(std::unique_ptr<Component> c) {
    if (!c) return nullptr;
    Component* raw = c.get();
    raw->node_ = this;
    callIns_ |= raw->GetType().callIns();
    components_.push_back(std::move(c));
    if (!scene_ || !activeInHierarchy_ || destroying_) return raw;
    Ref<Component> ref(raw);
    scene_->CallAwake(*raw);
    // ref must be tested first, since Awake may have destroyed the component or even this node.
    if (ref && raw->enabled_ && activeInHierarchy_) scene_->CallEnable(*raw);
    return ref.get();
}

Component* Node::AddComponent(const TypeInfo& type) {
    auto c = type.Create();
    if (!c) {
        Log::Error("AddComponent: " + type.name() + " is abstract and cannot be added");
        return nullptr;
    }
    return Attach(std::move(c));
}

void Node::AssignScene(Scene* scene) {
    scene_ = scene;
    for (auto& c : children_) c->AssignScene(scene);
}

// Hands ownership to the caller, so dropping the result destroys the subtree. scene_ and the
// cached world values stay as they were; SetParent marks them dirty itself.
std::unique_ptr<Node> Node::DetachFromParent() {
    auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
    if (!list) return nullptr;
    auto it = std::find_if(list->begin(), list->end(), [&](const auto& p) { return p.get() == this; });
    if (it == list->end()) return nullptr;
    std::unique_ptr<Node> self = std::move(*it);
    list->erase(it);
    parent_ = nullptr;
    return self;
}

// Flags the whole subtree before any call-in, so a nested destroy, SetActive or SetParent on one
// of its nodes returns early.
void Node::MarkDestroying() {
    destroying_ = true;
    destroyPending_ = true;
    for (auto& c : components_) c->destroyPending_ = true;
    for (auto& child : children_) child->MarkDestroying();
}

void Destroy(Node* node) {
    if (!node || node->destroyPending_) return;
    if (!node->scene_) {
        DestroyImmediate(node);
        return;
    }
    // Until the queue is processed the node stays in the tree; the flag keeps a second request
    // from queuing it again.
    node->destroyPending_ = true;
    node->scene_->pendingNodeDestroys_.emplace_back(node);
}

void Destroy(Component* component) {
    if (!component || component->destroyPending_) return;
    Scene* s = component->scene();
    if (!s) {
        DestroyImmediate(component);
        return;
    }
    component->destroyPending_ = true;
    s->pendingComponentDestroys_.emplace_back(component);
}

void DestroyImmediate(Node* node) {
    if (!node || node->destroying_) return;
    Ref<Node> self(node);
    node->MarkDestroying();
    if (Scene* s = node->scene_) {
        std::vector<Ref<Node>> tree;
        CollectTree(*node, tree);
        // Disables the entire tree before the first OnDestroy, so OnDisable still finds the
        // components around it not yet told of their end.
        for (auto& n : tree)
            if (n)
                for (auto& c : ComponentsOf(*n))
                    if (c) s->CallDisable(*c);
        for (auto& n : tree) {
            if (!n) continue;
            for (auto& ref : ComponentsOf(*n)) {
                Component* c = ref.get();
                if (!c) continue;
                if (c->awoken_) {
                    // Cleared before the call, so a nested destroy cannot run OnDestroy twice. A
                    // component that never awoke gets none.
                    c->awoken_ = false;
                    GuardedCall(*c, "OnDestroy", &Component::OnDestroy);
                }
                if ((c = ref.get())) {
                    s->Unregister(*c);
                    if (Engine* e = Engine::current()) {
                        e->routines().StopAll(*c);
                        e->CancelInvokes(*c);
                    }
                }
            }
        }
    }
    // A call-in may have destroyed an ancestor, and with it this node, already.
    if (Node* n = self.get()) n->DetachFromParent().reset();
}

void DestroyImmediate(Component* component) {
    if (!component) return;
    Node* node = component->node_;
    Ref<Component> ref(component);
    component->destroyPending_ = true;
    if (Scene* s = component->scene()) {
        s->CallDisable(*component);
        if (ref && component->awoken_) {
            component->awoken_ = false;
            GuardedCall(*component, "OnDestroy", &Component::OnDestroy);
        }
        // OnDisable or OnDestroy may have freed the component, and perhaps its node, so neither
        // may be touched.
        if (!ref) return;
        s->Unregister(*component);
        if (Engine* e = Engine::current()) {
            e->routines().StopAll(*component);
            e->CancelInvokes(*component);
        }
    }
    auto& list = node->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == component; });
    if (it != list.end()) list.erase(it);
    // Bits shared by several components cannot simply be removed, so the union is rebuilt: with 01
    // and 11, taking away the second must leave 01.
    node->callIns_ = 0;
    for (const auto& c : list) node->callIns_ |= c->GetType().callIns();
}

// Copies structure and node settings and records which copy belongs to which original. Component
// fields are left to Instantiate, and no call-in runs.
std::unique_ptr<Node> Node::CloneTree(const Node& src, CloneMap& map, ComponentPairs& pairs) {
    std::unique_ptr<Node> dst(new Node(src.name_));
    dst->layer_ = src.layer_;
    dst->activeSelf_ = src.activeSelf_;
    dst->activeInHierarchy_ = false;  // computed once the copy is placed
    dst->localPosition_ = src.localPosition_;
    dst->localRotation_ = src.localRotation_;
    dst->localScale_ = src.localScale_;
    map[&src] = dst.get();
    for (const auto& c : src.components_) {
        auto copy = c->GetType().Create();
        if (!copy) {
            Log::Error("Instantiate: " + c->GetType().name() + " on \"" + src.name_ +
                       "\" cannot be created and is left out of the copy");
            continue;
        }
        // Linked by hand rather than through Attach, which could run Awake before the fields are
        // filled.
        copy->node_ = dst.get();
        map[c.get()] = copy.get();
        pairs.emplace_back(c.get(), copy.get());
        dst->callIns_ |= copy->GetType().callIns();
        dst->components_.push_back(std::move(copy));
    }
    for (const auto& child : src.children_) {
        std::unique_ptr<Node> childCopy = CloneTree(*child, map, pairs);
        childCopy->parent_ = dst.get();
        dst->children_.push_back(std::move(childCopy));
    }
    return dst;
}

Node* Instantiate(const Node& original, Node* parent, bool worldPositionStays) {
    Scene* scene = parent ? parent->scene_ : Scene::current();
    if (!parent && !scene) {
        Log::Error("Instantiate(\"" + original.name_ + "\"): there is no current scene");
        return nullptr;
    }
    CloneMap map;
    Node::ComponentPairs pairs;
    std::unique_ptr<Node> copy = Node::CloneTree(original, map, pairs);
    // Fields are copied in a second pass, once the map is complete, because a reference may point
    // to a node or component cloned later than its holder.
    for (const auto& pair : pairs)
        pair.first->GetType().ForEachField(
            [&](const FieldInfo& f) { f.copy(*pair.first, *pair.second, map); });

    Node* raw = copy.get();
    raw->parent_ = parent;
    if (parent)
        parent->children_.push_back(std::move(copy));
    else
        scene->roots_.push_back(std::move(copy));
    raw->AssignScene(scene);
    raw->MarkWorldDirty();
    // Without a parent the copy takes the original's world pose; with one, and worldPositionStays
    // false, the copied local values apply under the new parent.
    if (worldPositionStays || !parent) raw->SetPositionAndRotation(original.position(), original.rotation());
    // Awake and OnEnable run now, node by node, for the active part of the copy.
    raw->UpdateActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
    return raw;
}

Node* Instantiate(const Node& original, const Vec3& position, const Quat& rotation, Node* parent) {
    Node* copy = Instantiate(original, parent, false);
    // The given pose is in world space and is set after the inner call, by which time Awake and
    // OnEnable have run for an active copy.
    if (copy) copy->SetPositionAndRotation(position, rotation);
    return copy;
}

}  // namespace rc
