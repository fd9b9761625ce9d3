/*
 * Moves the knob, scales pointer offsets and raises the matching callback. A press runs
 * OnPointerDown, then SetBallOffset or OnPointerStay while it is held, then OnPointerUp, which
 * hides and recentres the pad for the next press. The time OnPointerDown records decides when
 * OnPointerStay may report.
 */
#include "framework/UI/JoyPad.hpp"

#include "engine/core/Engine.hpp"
#include "framework/UI/JoyPadEvent.hpp"

namespace rc {

void JoyPad::DeclareFields(FieldList<JoyPad>& f) {
    f.Add("joinPadView", &JoyPad::joinPadView)
        .Add("ball", &JoyPad::ball)
        .Add("relativeMode", &JoyPad::relativeMode)
        .Add("stayStopMode", &JoyPad::stayStopMode);
}

void JoyPad::Start() {
    HideView();
}

void JoyPad::Raise(const Callback& callback, Vec2 value) {
    // A copy runs: the listener may bind another callback in its place.
    Callback run = callback;
    if (run) run(value);
}

void JoyPad::OnPointerDown() {
    m_ButtonDownTime = Time::realtimeSinceStartup();
    ShowView();
}

void JoyPad::SetBallOffset(Vec2 offset) {
    if (Image* knob = ball.get()) knob->node().setLocalPosition({offset.x, offset.y, 0});
    // With limitMax at 100, an offset of (50, 0) is reported as (0.5, 0); in relative mode it
    // stays (50, 0).
    Raise(onMove, relativeMode ? offset : offset / JoyPadEvent::limitMax);
    ShowView();
}

void JoyPad::OnPointerStay(Vec2 offset) {
    if (Time::realtimeSinceStartup() - m_ButtonDownTime < stayJudgeTime) return;
    Raise(onStay, offset / JoyPadEvent::limitMax);
    ShowView();
}

void JoyPad::OnPointerUp(Vec2 position) {
    // The listener runs before the hide, so a ShowView called from it does not last.
    Raise(onStop, position / JoyPadEvent::limitMax);
    HideView();
    ResetPosition();
}

void JoyPad::ResetPosition() {
    if (Image* knob = ball.get()) knob->node().setLocalPosition({0, 0, 0});
}

void JoyPad::ShowView() {
    if (Node* view = joinPadView.get()) view->SetActive(true);
}

void JoyPad::HideView() {
    if (Node* view = joinPadView.get()) view->SetActive(false);
}

void JoyPad::SetAvoidCheckRange(float minX, float maxX, float minY, float maxY) {
    if (auto* pad = GetComponentInChildren<JoyPadEvent>(true))
        pad->SetAvoidCheckRange(minX, maxX, minY, maxY);
}

}  // namespace rc
