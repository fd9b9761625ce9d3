#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Math.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/EventData.hpp"

namespace rc {

// The start area: a press on it arms it, and the first time the pointer is then more than
// ten pixels from the press point, wherever it is, the level starts.
class StartButton : public Component, public IPointerDownHandler, public IPointerUpHandler {
    RC_COMPONENT(StartButton, Component)

  public:
    static constexpr int32_t NotPointerDownFingerId = -100;
    // Squared pixels the pointer must travel from the press point.
    static constexpr float startDistanceSqr = 100;

    // Binds the start to the main interface above the button.
    void Start() override;
    void Update() override;
    void OnPointerDown(PointerEventData& eventData) override;
    // A tap leaves the button armed.
    void OnPointerUp(PointerEventData&) override {}

    bool armed() const { return m_PointerDownFinger != NotPointerDownFingerId; }

    std::function<void()> m_OnTouch;

  private:
    int32_t m_PointerDownFinger = NotPointerDownFingerId;
    Vec3 m_PointerDownPos;
};

}  // namespace rc
