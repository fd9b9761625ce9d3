/*
 * Turns touches and mouse input into pointer events for the nodes under them. Process handles
 * touches first and falls back to the mouse when there are none. Each pointer has a
 * PointerEventData kept in pointers_ between frames, which is reset, given its new position and
 * raycast, then passed through press, move and drag handling. The order matters: a press picks the
 * click and drag targets that later steps use, and a release clears them. Handlers may destroy the
 * module, so each dispatch is followed by a check before members are used again.
 */
#include "engine/ui/StandaloneInputModule.hpp"

#include "engine/core/Engine.hpp"
#include "engine/input/Input.hpp"

namespace rc {

namespace {
// Presses of the same object closer together than this count as a multiple click.
constexpr float kMultiClickSeconds = 0.3f;

// Remembers the previous object only when it changes. Clearing the press on release therefore
// moves the released object into lastPress, where the next press looks for a multiple click.
void SetPointerPress(PointerEventData& data, const Ref<Node>& value) {
    if (data.pointerPress == value) return;
    data.lastPress = data.pointerPress;
    data.pointerPress = value;
}
}  // namespace

// The map keeps ownership, and a finger's entry is erased when it lifts, so the result should not
// be held across frames.
PointerEventData* StandaloneInputModule::GetLastPointerEventData(int pointerId) const {
    const auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : it->second.get();
}

bool StandaloneInputModule::IsPointerOverGameObject(int pointerId) const {
    const PointerEventData* data = GetLastPointerEventData(pointerId);
    return data && data->pointerEnter;
}

// Returns a shared pointer so that the caller's copy keeps the data alive while handlers run, even
// if the map goes away with the module.
std::shared_ptr<PointerEventData> StandaloneInputModule::GetPointerData(int id, bool& created) {
    auto& slot = pointers_[id];
    created = !slot;
    if (created) {
        slot = std::make_shared<PointerEventData>();
        slot->pointerId = id;
    }
    return slot;
}

void StandaloneInputModule::Process() {
    if (!ProcessTouchEvents()) ProcessMouseEvent();
}

void StandaloneInputModule::Raycast(PointerEventData& data) {
    EventSystem* system = eventSystem();
    if (!system) {
        data.pointerCurrentRaycast.Clear();
        return;
    }
    system->RaycastAll(data, raycastCache_);
    data.pointerCurrentRaycast = FindFirstRaycast(raycastCache_);
    raycastCache_.clear();
}

bool StandaloneInputModule::ProcessTouchEvents() {
    // Turns false if a handler destroys this module. The function then returns without touching
    // pointers_ or other members.
    const Ref<StandaloneInputModule> alive(this);
    const int count = Input::touchCount();
    for (int i = 0; i < count; ++i) {
        const Touch touch = Input::GetTouch(i);
        bool created = false;
        const std::shared_ptr<PointerEventData> pointer = GetPointerData(touch.fingerId, created);
        PointerEventData& data = *pointer;
        data.Reset();
        // A finger seen for the first time counts as pressed in whatever phase it is, so a missed
        // Began still produces a press.
        const bool pressed = created || touch.phase == TouchPhase::Began;
        const bool released =
            touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        if (created) data.position = touch.position;
        // Must come before the position is overwritten. Moving from (100, 50) to (104, 50) gives
        // (4, 0), while a press has no movement.
        data.delta = pressed ? Vec2{} : touch.position - data.position;
        data.position = touch.position;
        data.button = InputButton::Left;
        // A canceled touch is treated as over nothing, which leaves its release without a target
        // for a click or a drop.
        if (touch.phase == TouchPhase::Canceled)
            data.pointerCurrentRaycast.Clear();
        else
            Raycast(data);
        ProcessPress(data, pressed, released, true);
        if (!alive) return true;
        if (released) {
            // The next touch that reuses this id then starts as a new pointer. Move and drag are
            // skipped because the release has already ended both.
            pointers_.erase(touch.fingerId);
            continue;
        }
        ProcessMove(data);
        if (!alive) return true;
        ProcessDrag(data);
        if (!alive) return true;
    }
    return count > 0;
}

void StandaloneInputModule::ProcessMouseEvent() {
    const Ref<StandaloneInputModule> alive(this);
    bool created = false;
    const std::shared_ptr<PointerEventData> leftPointer = GetPointerData(kMouseLeftId, created);
    PointerEventData& left = *leftPointer;
    left.Reset();
    const Vec2 position = Input::mousePosition();
    // Without this the first frame would report a movement from the default position to the mouse.
    if (created) left.position = position;
    left.delta = position - left.position;
    left.position = position;
    left.button = InputButton::Left;
    Raycast(left);

    // The index doubles as the button number given to Input and the value cast to InputButton, so
    // the order of the ids must match both.
    const int ids[] = {kMouseLeftId, kMouseRightId, kMouseMiddleId};
    std::shared_ptr<PointerEventData> others[3];
    for (int button = 1; button < 3; ++button) {
        others[button] = GetPointerData(ids[button], created);
        PointerEventData& other = *others[button];
        other.Reset();
        other.position = left.position;
        other.delta = left.delta;
        // One raycast, made for the left button, serves all three.
        other.pointerCurrentRaycast = left.pointerCurrentRaycast;
        // Hover is tracked through the left pointer, the only one of the three that goes through
        // ProcessMove, so the others copy it.
        other.pointerEnter = left.pointerEnter;
        other.button = static_cast<InputButton>(button);
    }

    ProcessPress(left, Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0), false);
    if (!alive) return;
    ProcessMove(left);
    if (!alive) return;
    ProcessDrag(left);
    if (!alive) return;
    left.scrollDelta = Input::mouseScrollDelta();
    if (left.scrollDelta.sqrMagnitude() > 0) {
        // The wheel goes to the first scroll handler above what the pointer is over.
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(left.pointerCurrentRaycast.gameObject.get(),
                                                        left, &IScrollHandler::OnScroll);
        if (!alive) return;
    }
    for (int button = 1; button < 3 && alive; ++button) {
        PointerEventData& other = *others[button];
        ProcessPress(other, Input::GetMouseButtonDown(button), Input::GetMouseButtonUp(button),
                     false);
        if (!alive) return;
        ProcessDrag(other);
    }
}

// The press part runs before the release part, so a button that goes down and up within one frame
// still gives a full click. Each pointer keeps its own press, click and drag targets.
void StandaloneInputModule::ProcessPress(PointerEventData& data, bool pressed, bool released,
                                         bool touch) {
    const Ref<Node> over = data.pointerCurrentRaycast.gameObject;
    if (pressed) {
        data.eligibleForClick = true;
        data.delta = {};
        data.dragging = false;
        data.useDragThreshold = true;
        data.pressPosition = data.position;
        data.pointerPressRaycast = data.pointerCurrentRaycast;
        // A finger has no hover before it lands, so enter is sent here, ahead of pointer down. The
        // mouse gets its hover from ProcessMove.
        if (touch && data.pointerEnter != over) HandlePointerExitAndEnter(data, over.get());

        Ref<Node> newPressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
            over.get(), data, &IPointerDownHandler::OnPointerDown);
        Ref<Node> newClick(ExecuteEvents::GetEventHandler<IPointerClickHandler>(over.get()));
        // A node that handles clicks but not pointer down still becomes the pressed object, so it
        // can receive pointer up and count repeated clicks.
        if (!newPressed) newPressed = newClick;

        const float now = Time::realtimeSinceStartup();
        // Gaps run from press to press. Presses of one object at 1.0, 1.2 and 1.6 seconds, each
        // released in between, count 1, 2 and 1, since 0.2 is under the limit and 0.4 is not. This
        // has to read lastPress before SetPointerPress replaces it.
        if (newPressed && newPressed == data.lastPress)
            data.clickCount = now - data.clickTime < kMultiClickSeconds ? data.clickCount + 1 : 1;
        else
            data.clickCount = 1;
        SetPointerPress(data, newPressed);
        data.rawPointerPress = over;
        data.pointerClick = newClick;
        data.clickTime = now;

        // The drag target is chosen at the press, not when movement begins. Its handler may clear
        // useDragThreshold, as Slider does, which is why the flag is set to true earlier in this
        // block.
        data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over.get());
        if (Node* drag = data.pointerDrag.get())
            ExecuteEvents::Execute<IInitializePotentialDragHandler>(
                drag, data, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
    }
    if (released) {
        if (Node* press = data.pointerPress.get())
            ExecuteEvents::Execute<IPointerUpHandler>(press, data, &IPointerUpHandler::OnPointerUp);
        // Compares click handlers, not the nodes hit, so pressing one child of a button and
        // releasing over another still clicks. Releasing over a different handler does not.
        Node* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over.get());
        if (data.eligibleForClick && data.pointerClick && data.pointerClick == clickHandler)
            ExecuteEvents::Execute<IPointerClickHandler>(clickHandler, data,
                                                         &IPointerClickHandler::OnPointerClick);
        // The drop is sent before the end of the drag, while pointerDrag still names the dragged
        // object.
        if (data.pointerDrag && data.dragging)
            ExecuteEvents::ExecuteHierarchy<IDropHandler>(over.get(), data, &IDropHandler::OnDrop);

        data.eligibleForClick = false;
        SetPointerPress(data, nullptr);
        data.rawPointerPress.reset();
        data.pointerClick.reset();
        // The dragging flag and pointerDrag are cleared only after this call, so OnEndDrag still
        // sees them, but the press is already gone by then.
        if (Node* drag = data.pointerDrag.get(); drag && data.dragging)
            ExecuteEvents::Execute<IEndDragHandler>(drag, data, &IEndDragHandler::OnEndDrag);
        data.dragging = false;
        data.pointerDrag.reset();

        if (touch) {
            // The finger has left the screen: it is over nothing any more.
            HandlePointerExitAndEnter(data, nullptr);
        } else if (data.pointerEnter != over) {
            HandlePointerExitAndEnter(data, nullptr);
            HandlePointerExitAndEnter(data, over.get());
        }
    }
}

void StandaloneInputModule::ProcessMove(PointerEventData& data) {
    HandlePointerExitAndEnter(data, data.pointerCurrentRaycast.gameObject.get());
}

bool StandaloneInputModule::ShouldStartDrag(const PointerEventData& data) const {
    if (!data.useDragThreshold) return true;
    const EventSystem* system = eventSystem();
    const float threshold = system ? static_cast<float>(system->pixelDragThreshold()) : 10.0f;
    // Compares squares, which avoids a square root. With a threshold of 10, a move of (6, 8) gives
    // 100 against 100 and starts the drag.
    return (data.pressPosition - data.position).sqrMagnitude() >= threshold * threshold;
}

void StandaloneInputModule::ProcessDrag(PointerEventData& data) {
    if (!data.IsPointerMoving() || !data.pointerDrag) return;
    if (!data.dragging && ShouldStartDrag(data)) {
        if (Node* drag = data.pointerDrag.get())
            ExecuteEvents::Execute<IBeginDragHandler>(drag, data, &IBeginDragHandler::OnBeginDrag);
        // Set after OnBeginDrag, so that handler still sees dragging as false. OnDrag follows in
        // the same frame.
        data.dragging = true;
    }
    if (!data.dragging) return;
    // Dragging a scroll area by a button inside it releases the button, whereas a slider that is
    // both pressed and dragged keeps its press. On later frames pointerPress is already empty, so
    // no second pointer up is sent.
    if (data.pointerPress != data.pointerDrag) {
        // The press turned into a drag of something else: the pressed object lets go and
        // will not be clicked.
        if (Node* press = data.pointerPress.get())
            ExecuteEvents::Execute<IPointerUpHandler>(press, data, &IPointerUpHandler::OnPointerUp);
        data.eligibleForClick = false;
        SetPointerPress(data, nullptr);
        data.rawPointerPress.reset();
    }
    // Looked up again because the handlers called above may have destroyed the dragged node.
    if (Node* drag = data.pointerDrag.get())
        ExecuteEvents::Execute<IDragHandler>(drag, data, &IDragHandler::OnDrag);
}

}  // namespace rc
