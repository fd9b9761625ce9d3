#pragma once

#include <functional>

#include "engine/core/Node.hpp"
#include "engine/ui/Image.hpp"

namespace rc {

// The on-screen joypad: the pad's visible part with its knob, and the move, stay and stop
// callbacks the in-level UI listens to. A JoyPadEvent on the pad (or on a child of it) reads
// the pointer and drives it. The two switches choose how the pointer is read; they belong to
// the asset and no code changes them.
class JoyPad : public Component {
    RC_COMPONENT(JoyPad, Component)

  public:
    using Callback = std::function<void(Vec2)>;

    // Real seconds after a press during which a rest in the dead zone is not reported, so a
    // short tap never reads as a stay.
    static constexpr float stayJudgeTime = 0.15f;

    static void DeclareFields(FieldList<JoyPad>& f);

    // The pad is shown only while it is pressed.
    void Start() override;

    void OnPointerDown();
    // Puts the knob at `offset` and reports it: unchanged in relative mode, else as a
    // fraction of the knob radius.
    void SetBallOffset(Vec2 offset);
    void OnPointerStay(Vec2 offset);
    void OnPointerUp(Vec2 position);
    void ResetPosition();
    void ShowView();
    void HideView();
    // Hands the rectangle (screen pixels) to the first JoyPadEvent on the pad or below it,
    // inactive ones included: the pad may be hidden when the rectangle is set.
    void SetAvoidCheckRange(float minX, float maxX, float minY, float maxY);

    Ref<Node> joinPadView;
    Ref<Image> ball;
    Callback onStop;
    Callback onMove;
    Callback onStay;
    bool relativeMode = false;
    bool stayStopMode = false;

  private:
    static void Raise(const Callback& callback, Vec2 value);

    float m_ButtonDownTime = 0;
};

}  // namespace rc
