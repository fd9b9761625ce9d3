/*
 * Turns mouse or touch input into JoyPad calls. Update drops the frame when other UI is under the
 * pointer, then takes one of two paths by the pad's stayStopMode: PollingStep reads the buttons
 * itself and keeps the press in m_HasPointerDown, while EventStep follows the pointer
 * OnPointerDown stored in m_PointerId. Both get the knob offset from GetOffset. A release has to
 * clear m_HasGetRelativeOffset, or in event mode the next relative press would begin with a jump
 * from a stale position.
 */
#include "framework/UI/JoyPadEvent.hpp"

#include "engine/core/Application.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/RectTransformUtility.hpp"
#include "framework/UI/PanelCommon.hpp"

namespace rc {

namespace {

// Pointers the event system may report the pad's finger or mouse under.
constexpr int kFirstFingerId = 0;
constexpr int kMouseId = -1;

// Output lengths below this are the dead zone's zero, not a small move.
constexpr float kStayLength = 0.05f;

bool InDesktopEditor() {
    return Application::isEditor() && !Application::isMobilePlatform();
}

// The x and y of a screen point in the shared UI camera's world, where polling-mode offsets
// are measured, so the knob travels the same distance on every screen size.
bool ToUiWorld(const Vec3& screen, Vec2& world) {
    const Camera* camera = PanelCommon::uiCamera();
    if (!camera) return false;
    const Vec3 w = camera->ScreenToWorldPoint(screen);
    world = {w.x, w.y};
    return true;
}

}  // namespace

void JoyPadEvent::DeclareFields(FieldList<JoyPadEvent>& f) {
    f.Add("joyPad", &JoyPadEvent::joyPad);
}

void JoyPadEvent::SetAvoidCheckRange(float minX, float maxX, float minY, float maxY) {
    m_AvoidCheckRangeMinX = minX;
    m_AvoidCheckRangeMaxX = maxX;
    m_AvoidCheckRangeMinY = minY;
    m_AvoidCheckRangeMaxY = maxY;
}

bool JoyPadEvent::CheckInAvoidRange(const Vec3& touchPosition) const {
    // The comparisons are strict, so a range of zero width holds nothing: no x satisfies 0 < x <
    // 0.
    return m_AvoidCheckRangeMinX < touchPosition.x && touchPosition.x < m_AvoidCheckRangeMaxX &&
           m_AvoidCheckRangeMinY < touchPosition.y && touchPosition.y < m_AvoidCheckRangeMaxY;
}

Vec2 JoyPadEvent::GetOffset(Vec2 position) {
    const JoyPad* pad = joyPad.get();
    // The first call after a release only records the position. Later calls give the step since
    // the call before: x at 10, then 14, gives 4.
    if (pad && pad->relativeMode) {
        Vec2 offset;
        if (m_HasGetRelativeOffset)
            offset = position - m_OldPos;
        else
            m_HasGetRelativeOffset = true;
        m_OldPos = position;
        return offset;
    }
    const Vec2 d = position - m_StartPos;
    const float sqr = d.sqrMagnitude();
    // A drag of (300, 400) is 500 long and is cut to (60, 80). A drag of (12, 9) is 15 long,
    // inside the dead zone, and gives zero.
    if (sqr > limitMax * limitMax) return d.normalized() * limitMax;
    if (sqr < limitMin * limitMin) return {};
    return d;
}

bool JoyPadEvent::PointerIsOurs(Vec2 pointer) {
    const EventSystem* system = EventSystem::current();
    if (!system) return true;
    if (!system->IsPointerOverGameObject(kFirstFingerId) &&
        !system->IsPointerOverGameObject(kMouseId))
        return true;
    PointerEventData data;
    data.position = pointer;
    system->RaycastAll(data, results);
    // More than one hit means other UI shares this spot, so the frame is refused even if this node
    // is among the hits.
    if (results.size() > 1) return false;
    for (const auto& hit : results)
        if (hit.gameObject == &node()) return true;
    return false;
}

void JoyPadEvent::Update() {
    JoyPad* pad = joyPad.get();
    if (!pad) return;
    const Vec2 pointer = Input::mousePosition();
    if (!PointerIsOurs(pointer)) return;
    if (pad->stayStopMode)
        PollingStep(*pad, pointer);
    else
        EventStep(*pad);
}

void JoyPadEvent::Release(JoyPad& pad, Vec2 position) {
    pad.OnPointerUp(position);
    m_HasGetRelativeOffset = false;
    m_HasPointerDown = false;
}

void JoyPadEvent::PollingStep(JoyPad& pad, Vec2 pointer) {
    if (Input::GetMouseButtonUp(0) || Input::GetMouseButtonUp(1)) {
        // A release without a recorded press is ignored, so a finger that pressed elsewhere raises
        // no onStop.
        if (!m_HasPointerDown) return;
        // With several touches the second one's position decides. Returning early leaves
        // m_HasPointerDown set, so steering goes on in the next frame.
        if (Input::touchCount() > 1) {
            const Vec2 second = Input::GetTouch(1).position;
            if (CheckInAvoidRange({second.x, second.y, 0})) return;
            Release(pad, second);
            return;
        }
        Release(pad, pointer);
        return;
    }

    Vec3 input{pointer.x, pointer.y, 0};
    // Outside the desktop editor the first touch gives the position when there is one; otherwise
    // the mouse does.
    if (!InDesktopEditor() && Input::touchCount() > 0) {
        const Vec2 first = Input::GetTouch(0).position;
        input = {first.x, first.y, 0};
    }
    if (Input::GetMouseButtonDown(0) || Input::GetMouseButtonDown(1)) {
        if (Input::GetMouseButtonDown(0)) {
            // Without a UI camera the press stays unrecorded, and the held branch below starts it
            // on a later frame once there is one.
            if (!ToUiWorld(input, m_StartPos)) return;
            m_OldPos = m_StartPos;
            m_HasPointerDown = true;
        }
        pad.OnPointerDown();
        return;
    }
    if (!Input::GetMouseButton(0)) return;

    Vec2 world;
    if (!ToUiWorld(input, world)) return;
    if (!m_HasPointerDown) {
        // A finger already down when the pad first sees it (it went down on a start area or
        // a button that has gone since) steers from here, not from a press point of the past.
        m_StartPos = world;
        m_OldPos = world;
        m_HasPointerDown = true;
        pad.OnPointerDown();
        return;
    }
    const Vec2 offset = GetOffset(world);
    // Outside relative mode GetOffset gives either zero or a length from 20 to 100, so this small
    // limit parts a rest from a move.
    if (!pad.relativeMode && offset.magnitude() < kStayLength) {
        pad.OnPointerStay(offset);
        return;
    }
    pad.SetBallOffset(offset);
}

void JoyPadEvent::ContinuePress(Vec2 pressPoint) {
    JoyPad* pad = joyPad.get();
    if (!pad || !pad->stayStopMode || !Input::GetMouseButton(0)) return;
    m_StartPos = pressPoint;
    m_OldPos = pressPoint;
    // Marks the press as known, so the next PollingStep does not take the finger's present
    // position as a new press point.
    m_HasPointerDown = true;
    pad->OnPointerDown();
}

void JoyPadEvent::EventStep(JoyPad& pad) {
    if (m_PointerId == noPointerId) return;
    pad.SetBallOffset(GetOffset(Input::mousePosition()));
}

void JoyPadEvent::OnPointerDown(PointerEventData& eventData) {
    // The first pointer to press keeps the pad; another one is ignored until it lifts.
    if (m_PointerId != noPointerId) return;
    m_PointerId = eventData.pointerId;
    m_StartPos = eventData.position;
}

void JoyPadEvent::OnDrag(PointerEventData& eventData) {
    JoyPad* pad = joyPad.get();
    if (!pad || !pad->stayStopMode || eventData.pointerId != m_PointerId) return;
    pad->SetBallOffset(GetOffset(eventData.position));
}

void JoyPadEvent::OnPointerUp(PointerEventData& eventData) {
    if (eventData.pointerId != m_PointerId) return;
    // Freed before the pad is told, so an onStop listener already reads noPointerId from
    // pointerId().
    m_PointerId = noPointerId;
    Vec2 local;
    if (const auto* rect = GetComponent<RectTransform>())
        RectTransformUtility::ScreenPointToLocalPointInRectangle(
            *rect, eventData.position, eventData.pressEventCamera(), local);
    const Vec2 offset = GetOffset(local);
    if (JoyPad* pad = joyPad.get()) pad->OnPointerUp(offset);
    m_HasGetRelativeOffset = false;
}

}  // namespace rc
