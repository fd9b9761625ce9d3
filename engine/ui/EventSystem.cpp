/*
 * Keeps the enabled raycasters and event systems of the current context in two lists and drives
 * pointer input from them. On update the front event system refreshes the canvases and lets its
 * input module process the frame. RaycastAll merges what the raycasters report into one
 * front-to-back list, and HandlePointerExitAndEnter turns a change of the node under the pointer
 * into exit and enter events. Event handlers may destroy nodes, so nodes are held through Ref and
 * looked up again before each call.
 */
#include "engine/ui/EventSystem.hpp"

#include <algorithm>

#include "engine/platform/Context.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasDrawSource.hpp"

namespace rc {

namespace {
struct RaycastersState {
    std::vector<BaseRaycaster*> list;
};
std::vector<BaseRaycaster*>& Raycasters() {
    return Context::Current<RaycastersState>().list;
}
struct SystemsState {
    std::vector<EventSystem*> list;
};
std::vector<EventSystem*>& Systems() {
    return Context::Current<SystemsState>().list;
}
}  // namespace

bool RaycastResult::isValid() const {
    return module && gameObject;
}

Camera* PointerEventData::enterEventCamera() const {
    BaseRaycaster* m = pointerCurrentRaycast.module.get();
    return m ? m->eventCamera() : nullptr;
}

Camera* PointerEventData::pressEventCamera() const {
    BaseRaycaster* m = pointerPressRaycast.module.get();
    return m ? m->eventCamera() : nullptr;
}

void BaseRaycaster::OnEnable() {
    Raycasters().push_back(this);
}
void BaseRaycaster::OnDisable() {
    std::erase(Raycasters(), this);
}
void BaseRaycaster::Raycast(const PointerEventData&, std::vector<RaycastResult>&) {}
bool BaseRaycaster::GetLayer(CanvasLayer&) const {
    return false;
}
const std::vector<BaseRaycaster*>& BaseRaycaster::allRaycasters() {
    return Raycasters();
}

void EventSystem::DeclareFields(FieldList<EventSystem>& f) {
    f.Add("m_DragThreshold", &EventSystem::m_DragThreshold);
}

// The front of the list is current, so when that system is disabled the next in the list takes
// over.
EventSystem* EventSystem::current() {
    return Systems().empty() ? nullptr : Systems().front();
}

// Moves the system to the front and keeps the others in order. A system that is not enabled is not
// in the list, so the call changes nothing.
void EventSystem::setCurrent(EventSystem* system) {
    auto& list = Systems();
    const auto it = std::find(list.begin(), list.end(), system);
    if (it == list.end()) return;
    list.erase(it);
    list.insert(list.begin(), system);
}

void EventSystem::OnEnable() {
    Systems().push_back(this);
}
void EventSystem::OnDisable() {
    std::erase(Systems(), this);
}

BaseInputModule* EventSystem::currentInputModule() const {
    for (const auto& c : node().components())
        if (auto* m = dynamic_cast<BaseInputModule*>(c.get()); m && m->enabled()) return m;
    return nullptr;
}

void EventSystem::Update() {
    // Several systems may be enabled, but only the front one processes input.
    if (current() != this) return;
    if (BaseInputModule* module = currentInputModule()) {
        // Raycasts must see this frame's canvases: the screen or a camera may have moved.
        Canvas::ForceUpdateCanvases();
        module->Process();
    }
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    BaseInputModule* module = currentInputModule();
    return module && module->IsPointerOverGameObject(pointerId);
}

void EventSystem::RaycastAll(const PointerEventData& eventData,
                             std::vector<RaycastResult>& results) const {
    results.clear();
    struct Hit {
        RaycastResult result;
        int layer;  // index into layers; -1: no layer
    };
    std::vector<CanvasLayer> layers;
    std::vector<Hit> hits;
    std::vector<RaycastResult> partial;
    // A copy, so that a raycaster joining or leaving the list during the loop does not invalidate
    // the iteration.
    const std::vector<BaseRaycaster*> raycasters = BaseRaycaster::allRaycasters();
    for (BaseRaycaster* r : raycasters) {
        if (!r->isActiveAndEnabled()) continue;
        partial.clear();
        r->Raycast(eventData, partial);
        if (partial.empty()) continue;
        CanvasLayer layer;
        // Raycasters whose layers have the same canvas share a slot, so their hits are compared by
        // depth and distance and not by layer.
        int slot = -1;
        if (r->GetLayer(layer)) {
            for (size_t i = 0; i < layers.size(); ++i)
                if (layers[i].canvas == layer.canvas) slot = static_cast<int>(i);
            if (slot < 0) {
                slot = static_cast<int>(layers.size());
                layers.push_back(std::move(layer));
            }
        }
        for (auto& p : partial) hits.push_back({std::move(p), slot});
    }
    std::stable_sort(hits.begin(), hits.end(), [&](const Hit& a, const Hit& b) {
        if (a.layer != b.layer) {
            if (a.layer < 0 || b.layer < 0) return b.layer < 0;
            return InFrontOf(layers[static_cast<size_t>(a.layer)],
                             layers[static_cast<size_t>(b.layer)]);
        }
        // Within one layer a higher depth is drawn later and lies on top, so it comes first; the
        // nearer hit, then the raycaster's own order, settle ties.
        if (a.result.depth != b.result.depth) return a.result.depth > b.result.depth;
        if (a.result.distance != b.result.distance) return a.result.distance < b.result.distance;
        return a.result.index < b.result.index;
    });
    results.reserve(hits.size());
    for (auto& h : hits) results.push_back(std::move(h.result));
}

RaycastResult BaseInputModule::FindFirstRaycast(const std::vector<RaycastResult>& results) {
    for (const auto& r : results)
        if (r.gameObject) return r;
    return {};
}

// Finds the nearest common ancestor, a node counting as its own: for a parent and its child it is
// the parent. Null when the nodes are in separate trees.
Node* BaseInputModule::FindCommonRoot(Node* a, Node* b) {
    if (!a || !b) return nullptr;
    for (Node* x = a; x; x = x->parent())
        for (Node* y = b; y; y = y->parent())
            if (x == y) return x;
    return nullptr;
}

void BaseInputModule::HandlePointerExitAndEnter(PointerEventData& data, Node* newEnterTarget) {
    if (!newEnterTarget || !data.pointerEnter) {
        // A copy, since each handler receives data and may change hovered during the loop.
        const std::vector<Ref<Node>> hovered = data.hovered;
        for (const auto& h : hovered)
            if (Node* n = h.get())
                ExecuteEvents::Execute<IPointerExitHandler>(n, data,
                                                            &IPointerExitHandler::OnPointerExit);
        data.hovered.clear();
        if (!newEnterTarget) {
            data.pointerEnter.reset();
            return;
        }
    }
    if (data.pointerEnter == newEnterTarget) return;

    Ref<Node> target(newEnterTarget);
    // Nodes from here up stay hovered and get no event. Going from A/B/C to A/D, first C and then
    // B exit, D enters and A hears nothing.
    Ref<Node> commonRoot(FindCommonRoot(data.pointerEnter.get(), newEnterTarget));
    if (Node* old = data.pointerEnter.get()) {
        std::vector<Ref<Node>> chain;
        // The chain is gathered before the first call because a handler may move or destroy nodes,
        // which would disturb a walk through parent().
        for (Node* n = old; n && n != commonRoot.get(); n = n->parent()) chain.emplace_back(n);
        for (auto& ref : chain) {
            Node* n = ref.get();
            if (!n) continue;
            ExecuteEvents::Execute<IPointerExitHandler>(n, data,
                                                        &IPointerExitHandler::OnPointerExit);
            // Drops this node and also entries whose node no longer exists.
            std::erase_if(data.hovered, [&](const Ref<Node>& h) { return h == ref || !h; });
        }
    }
    data.pointerEnter = target;
    // An exit handler may have destroyed the new target.
    if (!target) return;
    std::vector<Ref<Node>> chain;
    for (Node* n = target.get(); n && n != commonRoot.get(); n = n->parent()) chain.emplace_back(n);
    for (auto& ref : chain) {
        Node* n = ref.get();
        if (!n) continue;
        ExecuteEvents::Execute<IPointerEnterHandler>(n, data,
                                                     &IPointerEnterHandler::OnPointerEnter);
        // Recorded whether or not the node has an enter handler, so that a later exit can still
        // reach it.
        data.hovered.push_back(ref);
    }
}

}  // namespace rc
