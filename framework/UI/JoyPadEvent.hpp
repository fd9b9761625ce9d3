#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Node.hpp"
#include "engine/ui/EventData.hpp"
#include "framework/UI/JoyPad.hpp"

namespace rc {

// Reads the pointer for a JoyPad and drives it. In polling mode (the pad's `stayStopMode`)
// it reads the primary button or first touch anywhere no other UI covers, in the shared UI
// camera's coordinates; in event mode a press counts only when the event system delivers it
// to this object, and the pointer is then followed in screen pixels until that pointer
// lifts. Offsets are measured from the press point (clamped to the knob radius, zero inside
// the dead zone) or, in the pad's `relativeMode`, from the previous frame.
class JoyPadEvent : public Component,
                    public IPointerDownHandler,
                    public IDragHandler,
                    public IPointerUpHandler {
    RC_COMPONENT(JoyPadEvent, Component)

  public:
    static constexpr int32_t noPointerId = -100;
    // The knob radius, and the dead-zone radius.
    static constexpr float limitMax = 100;
    static constexpr float limitMin = 20;

    static void DeclareFields(FieldList<JoyPadEvent>& f);

    void Update() override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

    // A second finger released inside this rectangle (screen pixels) does not release the
    // pad; left at zeros it is empty.
    void SetAvoidCheckRange(float minX, float maxX, float minY, float maxY);
    bool CheckInAvoidRange(const Vec3& touchPosition) const;
    // The knob offset for a pointer at `position`, in the coordinates of the current mode.
    Vec2 GetOffset(Vec2 position);

    // The pointer followed in event mode; noPointerId when none.
    int32_t pointerId() const { return m_PointerId; }
    // Polling mode: whether a press is held, and where it began.
    bool pressHeld() const { return m_HasPointerDown; }
    Vec2 pressPoint() const { return m_StartPos; }
    // Polling mode: goes on with a press another pad had when it was replaced under a finger
    // that stayed down, so the finger steers on from where it pressed.
    void ContinuePress(Vec2 pressPoint);

    Ref<JoyPad> joyPad;

  private:
    // False when the pointer is over UI other than this object alone: the frame is not
    // the pad's.
    bool PointerIsOurs(Vec2 pointer);
    void PollingStep(JoyPad& pad, Vec2 pointer);
    void EventStep(JoyPad& pad);
    void Release(JoyPad& pad, Vec2 position);

    int32_t m_PointerId = noPointerId;
    Vec2 m_StartPos;
    bool m_HasPointerDown = false;
    Vec2 m_OldPos;
    // Reused by every pointer-over-UI test.
    std::vector<RaycastResult> results;
    float m_AvoidCheckRangeMinX = 0;
    float m_AvoidCheckRangeMaxX = 0;
    float m_AvoidCheckRangeMinY = 0;
    float m_AvoidCheckRangeMaxY = 0;
    bool m_HasGetRelativeOffset = false;
};

}  // namespace rc
