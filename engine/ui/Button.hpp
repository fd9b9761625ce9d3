#pragma once

#include "engine/ui/Selectable.hpp"
#include "engine/ui/UIEvent.hpp"

namespace rc {

// Raises onClick when a left press is released over it, while it is active and
// interactable.
class Button : public Selectable, public IPointerClickHandler {
    RC_COMPONENT(Button, Selectable)

  public:
    UIEvent<>& onClick() { return onClick_; }

    void OnPointerClick(PointerEventData& eventData) override;
    // What a click does, for code that presses the button itself.
    void Press();

  private:
    UIEvent<> onClick_;
};

}  // namespace rc
