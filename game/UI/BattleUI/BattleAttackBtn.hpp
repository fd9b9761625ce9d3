#pragma once

#include <functional>

#include "engine/core/Node.hpp"
#include "engine/ui/EventData.hpp"

namespace rc {

// The attack button: a short tap launches the attack a moment after the release; a press
// held for stayJudgeTime or longer does nothing.
class BattleAttackBtn : public Component, public IPointerDownHandler, public IPointerUpHandler {
    RC_COMPONENT(BattleAttackBtn, Component)

  public:
    // The release runs the attack one frame's time later, off the input call.
    static constexpr float launchDelay = 0.016f;

    static void DeclareFields(FieldList<BattleAttackBtn>& f);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

    float stayJudgeTime = 0.15f;
    std::function<void()> onClick;

  private:
    float m_ButtonDownTime = 0;
};

}  // namespace rc
