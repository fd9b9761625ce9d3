#pragma once

#include <exception>
#include <string>
#include <vector>

#include "engine/core/Guard.hpp"
#include "engine/core/Node.hpp"

namespace rc {

class Camera;
class PointerEventData;
struct CanvasLayer;
struct RaycastResult;

// Finds UI objects under a screen point for the event system. Enabled raycasters on
// active nodes take part in every RaycastAll.
class BaseRaycaster : public Component {
    RC_COMPONENT(BaseRaycaster, Component)

  public:
    void OnEnable() override;
    void OnDisable() override;

    // Appends the hits at the event's position, front-most first.
    virtual void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results);
    virtual Camera* eventCamera() const { return nullptr; }
    // The drawing layer hits belong to, for ordering hits of different raycasters; false
    // when the raycaster has none (then its hits go behind every layer's).
    virtual bool GetLayer(CanvasLayer& layer) const;

    static const std::vector<BaseRaycaster*>& allRaycasters();
};

// One UI object under a screen point.
struct RaycastResult {
    Ref<Node> gameObject;       // the node hit
    Ref<BaseRaycaster> module;  // the raycaster that found it
    float distance = 0;         // from the event camera; 0 for overlay canvases
    int index = 0;              // order in which the raycaster reported it
    int depth = 0;              // drawing order within its canvas layer
    int sortingOrder = 0;       // of its canvas layer
    Vec3 worldPosition;
    Vec3 worldNormal;
    Vec2 screenPosition;

    bool isValid() const;
    void Clear() { *this = {}; }
};

enum class InputButton { Left = 0, Right = 1, Middle = 2 };

// The state of one pointer (the mouse's buttons, or one finger) as the input module
// tracks it from press to release, handed to every pointer handler.
class PointerEventData {
  public:
    // -1, -2, -3: the mouse's left, right and middle buttons; otherwise a finger id.
    int pointerId = -1;
    Vec2 position;       // screen pixels, origin bottom-left
    Vec2 delta;          // since the last frame
    Vec2 pressPosition;  // where the current press began
    Vec2 scrollDelta;    // the wheel's movement this frame
    InputButton button = InputButton::Left;

    RaycastResult pointerCurrentRaycast;  // the front-most hit under the pointer now
    RaycastResult pointerPressRaycast;    // the front-most hit when the press began

    Ref<Node> pointerEnter;     // the node the pointer is over
    Ref<Node> pointerPress;     // the node that took the press (up goes here)
    Ref<Node> rawPointerPress;  // the node under the press, handler or not
    Ref<Node> lastPress;        // the node of the previous press
    Ref<Node> pointerDrag;      // the node receiving drag events
    Ref<Node> pointerClick;     // the node that will get the click
    std::vector<Ref<Node>> hovered;

    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    float clickTime = 0;

    // The camera the hit under the pointer now, and the one at the press, were raycast
    // through; null for overlay canvases.
    Camera* enterEventCamera() const;
    Camera* pressEventCamera() const;

    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0; }
    bool used() const { return used_; }
    void Use() { used_ = true; }
    void Reset() { used_ = false; }

  private:
    bool used_ = false;
};

class IPointerEnterHandler {
  public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler {
  public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IInitializePotentialDragHandler {
  public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
class IScrollHandler {
  public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& eventData) = 0;
};
class IDropHandler {
  public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& eventData) = 0;
};

// Delivery of pointer events to the handler components of nodes. Handlers are components
// that implement one of the interfaces above and are enabled on an active node; every
// such component of the target node is called, in component order. A handler that throws
// is logged and the others still run.
namespace ExecuteEvents {

template <class H>
using Callback = void (H::*)(PointerEventData&);

template <class H>
bool CanHandleEvent(const Node* node) {
    if (!node || !node->activeInHierarchy()) return false;
    for (const auto& c : node->components())
        if (c->enabled() && dynamic_cast<H*>(c.get())) return true;
    return false;
}

// Calls the handlers on `target`; true when there was at least one.
template <class H>
bool Execute(Node* target, PointerEventData& data, Callback<H> fn) {
    if (!CanHandleEvent<H>(target)) return false;
    std::vector<Ref<Component>> handlers;
    for (const auto& c : target->components())
        if (c->enabled() && dynamic_cast<H*>(c.get())) handlers.emplace_back(c.get());
    // A handler may destroy or disable the others (or its own node): each is checked
    // again just before it is called.
    for (auto& ref : handlers) {
        Component* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        Guarded([&] { return "UI event handler " + c->GetType().name(); },
                [&] { (dynamic_cast<H*>(c)->*fn)(data); });
    }
    return true;
}

// The first node from `root` up the hierarchy that handles H; null when none does.
template <class H>
Node* GetEventHandler(Node* root) {
    for (Node* n = root; n; n = n->parent())
        if (CanHandleEvent<H>(n)) return n;
    return nullptr;
}

// Delivers to the first node from `root` up that handles H; returns that node (empty
// when none handled it, or when the handler destroyed it).
template <class H>
Ref<Node> ExecuteHierarchy(Node* root, PointerEventData& data, Callback<H> fn) {
    Ref<Node> handler(GetEventHandler<H>(root));
    if (Node* n = handler.get()) Execute<H>(n, data, fn);
    return handler;
}

}  // namespace ExecuteEvents

}  // namespace rc
