#pragma once

#include <functional>

#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"

namespace rc {

// The reward multiplier mini-game: an arrow swings from end to end over a scale, the
// multiplier under it (highest in the middle) is written on the claim button, and a tap on
// that button stops the arrow and hands the multiplier over.
class TapTimingView : public Component {
    RC_COMPONENT(TapTimingView, Component)

  public:
    static constexpr const char* claimFormat = "Claim X{0}";
    // Seconds after the start before the plain "next" button comes back.
    static constexpr float nextBtnDelay = 2;

    static void DeclareFields(FieldList<TapTimingView>& f);

    // The claim button stops the arrow.
    void Awake() override;
    void Update() override;

    void Show(int defauleMulti, std::function<void(int)> onClick);
    // Reports the multiplier once; a second stop before the next show does nothing, so one
    // game cannot pay twice.
    void Stop();

    // The multiplier under the arrow. Exactly in the middle the arrow is nudged to 0.49, so
    // the middle pays the same as the step beside it.
    int Multiplier();
    float pos() const { return _pos; }
    void setPos(float value) { _pos = value; }
    bool stopped() const { return _stop; }

    Ref<Node> DefaultButtonDock;
    Ref<Node> TapTimingButtonDock;
    Ref<Button> ClaimButton;
    Ref<Node> Arrow;
    Ref<Node> nextBtn;
    // Local x of the arrow at either end of the scale.
    float MinPos = -300;
    float MaxPos = 300;
    // Multiplier steps from an end to the middle.
    int Steps = 3;
    Ref<rc::Text> Text;
    Ref<rc::Text> defaultMultiText;

  private:
    void Place();

    float _pos = 0.5f;
    bool _reverse = false;
    bool _stop = false;
    std::function<void(int)> _callback;
};

}  // namespace rc
