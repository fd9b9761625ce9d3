#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/ui/EventSystem.hpp"

namespace rc {

// Pointer events from rc::Input, the way phones and desktops deliver them. While any
// finger touches the screen the touches are processed, each with its finger id as
// pointer id; otherwise the mouse is, as pointers -1 (left), -2 (right) and -3 (middle).
//
// Per pointer and frame: the front-most UI hit under it is found; a press sends pointer
// down up the hierarchy to the first node that handles it (that node later gets pointer
// up, wherever the pointer is released) and arms a click for the first click handler; a
// release sends up, then click when released over the same click handler, then drop and
// end drag. A press moving at least the event system's drag threshold from where it
// began starts a drag on the first drag handler above the pressed object (begin drag,
// then drag every frame it moves). Enter and exit follow the pointer.
class StandaloneInputModule : public BaseInputModule {
    RC_COMPONENT(StandaloneInputModule, BaseInputModule)

  public:
    static constexpr int kMouseLeftId = -1;
    static constexpr int kMouseRightId = -2;
    static constexpr int kMouseMiddleId = -3;

    void Process() override;
    bool IsPointerOverGameObject(int pointerId) const override;
    // The module's record of a pointer; null when it is not tracked (a finger that has
    // lifted, a mouse button before the first mouse frame).
    PointerEventData* GetLastPointerEventData(int pointerId) const;

  private:
    enum class Transition { None, Pressed, Released, PressedAndReleased };

    std::shared_ptr<PointerEventData> GetPointerData(int id, bool& created);
    bool ProcessTouchEvents();
    void ProcessMouseEvent();
    void ProcessPress(PointerEventData& data, bool pressed, bool released, bool touch);
    void ProcessMove(PointerEventData& data);
    void ProcessDrag(PointerEventData& data);
    void Raycast(PointerEventData& data);
    bool ShouldStartDrag(const PointerEventData& data) const;

    // Shared so a pointer's record outlives the module while its handlers run: a handler
    // may destroy the event system, module included, in the middle of a pass.
    std::map<int, std::shared_ptr<PointerEventData>> pointers_;
    std::vector<RaycastResult> raycastCache_;
};

}  // namespace rc
