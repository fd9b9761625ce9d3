/*
 * Turns left clicks and direct Press calls into onClick while the button is usable.
 */
#include "engine/ui/Button.hpp"

namespace rc {

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left) return;
    Press();
}

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick_.Invoke();
}

}  // namespace rc
