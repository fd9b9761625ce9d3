#include "engine/ui/Button.hpp"

namespace rc {

namespace {
// Registered up front so prefabs can name the types before any code has touched them.
[[maybe_unused]] const TypeInfo& kButtonType = Button::StaticType();
}  // namespace

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left) return;
    Press();
}

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick_.Invoke();
}

}  // namespace rc
