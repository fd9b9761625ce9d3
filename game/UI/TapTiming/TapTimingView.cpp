/*
 * Runs the multiplier mini-game on one number, _pos, the arrow's place between 0 and 1. Show
 * resets it to the middle and stores the callback, then each frame Update moves it and Place turns
 * it into the arrow's x and the button's text. A tap on the claim button, wired in Awake, reaches
 * Stop, which passes Multiplier's result to the callback. _stop holds Update still and makes a
 * second Stop return early.
 */
#include "game/UI/TapTiming/TapTimingView.hpp"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Engine.hpp"
#include "framework/Utils/DoActionDelay.hpp"

namespace rc {

void TapTimingView::DeclareFields(FieldList<TapTimingView>& f) {
    f.Add("DefaultButtonDock", &TapTimingView::DefaultButtonDock)
        .Add("TapTimingButtonDock", &TapTimingView::TapTimingButtonDock)
        .Add("ClaimButton", &TapTimingView::ClaimButton)
        .Add("Arrow", &TapTimingView::Arrow)
        .Add("nextBtn", &TapTimingView::nextBtn)
        .Add("MinPos", &TapTimingView::MinPos)
        .Add("MaxPos", &TapTimingView::MaxPos)
        .Add("Steps", &TapTimingView::Steps)
        .Add("Text", &TapTimingView::Text)
        .Add("defaultMultiText", &TapTimingView::defaultMultiText);
}

void TapTimingView::Awake() {
    if (Button* claim = ClaimButton.get()) {
        Ref<TapTimingView> self(this);
        claim->onClick().AddListener([self] {
            if (TapTimingView* view = self.get()) view->Stop();
        });
    }
}

// Position 0.2 with 3 steps gives floor(1.2) + 2 = 3, and 0.49 gives floor(2.94) + 2 = 4. Without
// the nudge, exactly 0.5 would give 5, a step above its neighbours.
int TapTimingView::Multiplier() {
    if (_pos == 0.5f) _pos = 0.49f;
    const float p = _pos < 0.5f ? _pos : 1 - _pos;
    return static_cast<int>(std::floor(2 * p * static_cast<float>(Steps))) + 2;
}

void TapTimingView::Place() {
    if (Node* arrow = Arrow.get())
        arrow->setLocalPosition({MinPos + (MaxPos - MinPos) * _pos, 0, 0});
    if (rc::Text* label = Text.get()) label->setText(fmt::format(claimFormat, Multiplier()));
}

void TapTimingView::Update() {
    if (_stop) return;
    const float d = Time::deltaTime();
    if (_reverse) {
        _pos -= d;
        if (_pos <= 0) {
            // An overshoot is mirrored here, so -0.03 becomes 0.03, while the far end clamps to 1.
            _pos = -_pos;
            _reverse = false;
        }
    } else {
        _pos += d;
        if (_pos >= 1) {
            _pos = 1;
            _reverse = true;
        }
    }
    Place();
}

void TapTimingView::Show(int defauleMulti, std::function<void(int)> onClick) {
    _pos = 0.5f;
    _reverse = true;
    _stop = false;
    _callback = std::move(onClick);
    if (Button* claim = ClaimButton.get()) claim->setInteractable(true);
    if (rc::Text* label = defaultMultiText.get())
        label->setText(fmt::format(claimFormat, defauleMulti));
    if (Node* dock = TapTimingButtonDock.get()) dock->SetActive(true);
    if (Node* dock = DefaultButtonDock.get()) dock->SetActive(false);
    if (Node* next = nextBtn.get()) {
        next->SetActive(false);
        DoActionDelay::DelayAction(nextBtnDelay, [next = Ref<Node>(next)] {
            if (Node* n = next.get()) n->SetActive(true);
        });
    }
}

void TapTimingView::Stop() {
    if (_stop) return;
    if (Button* claim = ClaimButton.get()) claim->setInteractable(false);
    _stop = true;
    const int multi = Multiplier();
    Ref<TapTimingView> self(this);
    if (_callback) _callback(multi);
    // The callback may destroy this view, so no member is touched until the reference proves it
    // still exists.
    if (!self.get()) return;
    if (Node* dock = TapTimingButtonDock.get()) dock->SetActive(false);
}

}  // namespace rc
