/*
 * Turns pointer events and interactability into one of four states and shows that state as a tint
 * on a target graphic. The pointer handlers and most setters change a flag or a setting and then
 * call EvaluateAndTransitionToSelectionState, which works out the state afresh and starts a colour
 * fade. The state itself is not stored, only the two pointer flags are, so it follows canvas group
 * changes at the next evaluation. The JSON conversion of the colour block is here too.
 */
#include "engine/ui/Selectable.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/Node.hpp"
#include "engine/ui/CanvasGroup.hpp"

namespace rc {

void to_json(nlohmann::json& j, const ColorBlock& c) {
    j = {{"normalColor", c.normalColor},         {"highlightedColor", c.highlightedColor},
         {"pressedColor", c.pressedColor},       {"disabledColor", c.disabledColor},
         {"colorMultiplier", c.colorMultiplier}, {"fadeDuration", c.fadeDuration}};
}

// Builds a fresh block, so a missing key takes its default and not the old value in c. Because c
// is assigned last, an exception from a malformed colour leaves it unchanged.
void from_json(const nlohmann::json& j, ColorBlock& c) {
    if (!j.is_object()) throw std::invalid_argument("expected a colour block");
    ColorBlock out;
    if (j.contains("normalColor")) out.normalColor = j["normalColor"].get<Color>();
    if (j.contains("highlightedColor")) out.highlightedColor = j["highlightedColor"].get<Color>();
    if (j.contains("pressedColor")) out.pressedColor = j["pressedColor"].get<Color>();
    if (j.contains("disabledColor")) out.disabledColor = j["disabledColor"].get<Color>();
    out.colorMultiplier = j.value("colorMultiplier", out.colorMultiplier);
    out.fadeDuration = j.value("fadeDuration", out.fadeDuration);
    c = out;
}

void Selectable::DeclareFields(FieldList<Selectable>& f) {
    f.Add("m_Interactable", &Selectable::m_Interactable)
        .Add("m_Transition", &Selectable::m_Transition)
        .Add("m_Colors", &Selectable::m_Colors)
        .Add("m_TargetGraphic", &Selectable::m_TargetGraphic);
}

void Selectable::Awake() {
    if (!m_TargetGraphic) m_TargetGraphic = GetComponent<Graphic>();
}

// Starts with no hover or press carried over from before, and snaps to the state's tint without a
// fade.
void Selectable::OnEnable() {
    isPointerInside_ = isPointerDown_ = false;
    EvaluateAndTransitionToSelectionState(true);
}

// Puts the renderer colour back to white, so the last state's tint does not stay on the graphic
// while the control is off.
void Selectable::OnDisable() {
    isPointerInside_ = isPointerDown_ = false;
    if (Graphic* g = m_TargetGraphic.get(); g && m_Transition == SelectableTransition::ColorTint)
        g->SetCanvasRendererColor(Color::white());
}

void Selectable::setInteractable(bool value) {
    if (m_Interactable == value) return;
    m_Interactable = value;
    // A press does not outlive the loss of interactability, so enabling it again shows Highlighted
    // or Normal. The hover flag is kept because the pointer may still be over it.
    if (!value) isPointerDown_ = false;
    EvaluateAndTransitionToSelectionState(false);
}

void Selectable::setTransition(SelectableTransition t) {
    m_Transition = t;
    // The evaluation below returns early for None, so a tint left by ColorTint has to be cleared
    // here.
    if (Graphic* g = m_TargetGraphic.get(); g && t == SelectableTransition::None)
        g->SetCanvasRendererColor(Color::white());
    EvaluateAndTransitionToSelectionState(true);
}

void Selectable::setColors(const ColorBlock& colors) {
    m_Colors = colors;
    EvaluateAndTransitionToSelectionState(true);
}

void Selectable::setTargetGraphic(Graphic* graphic) {
    m_TargetGraphic = graphic;
    EvaluateAndTransitionToSelectionState(true);
}

bool Selectable::IsInteractable() const {
    return m_Interactable && CanvasGroup::GroupsAllowInteraction(node());
}

// The order of the tests is the priority. A pressed control that the pointer has left stays
// Pressed until the button is released.
SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (isPointerDown_) return SelectionState::Pressed;
    if (isPointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::EvaluateAndTransitionToSelectionState(bool instant) {
    if (!isActiveAndEnabled() || m_Transition != SelectableTransition::ColorTint) return;
    Graphic* g = m_TargetGraphic.get();
    if (!g) return;
    Color tint = m_Colors.normalColor;
    switch (currentSelectionState()) {
        case SelectionState::Normal:
            tint = m_Colors.normalColor;
            break;
        case SelectionState::Highlighted:
            tint = m_Colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            tint = m_Colors.pressedColor;
            break;
        case SelectionState::Disabled:
            tint = m_Colors.disabledColor;
            break;
    }
    // The multiplier scales alpha as well: the default disabled alpha of about 0.5 with a
    // multiplier of 2 gives about 1.
    const float m = m_Colors.colorMultiplier;
    g->CrossFadeColor({tint.r * m, tint.g * m, tint.b * m, tint.a * m},
                      instant ? 0.0f : m_Colors.fadeDuration, true, true);
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left || !IsInteractable()) return;
    isPointerDown_ = true;
    EvaluateAndTransitionToSelectionState(false);
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    // Interactability is not checked here, unlike on press, so a control blocked while held down
    // still drops its pressed flag.
    if (eventData.button != InputButton::Left) return;
    isPointerDown_ = false;
    EvaluateAndTransitionToSelectionState(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    isPointerInside_ = true;
    EvaluateAndTransitionToSelectionState(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    isPointerInside_ = false;
    EvaluateAndTransitionToSelectionState(false);
}

}  // namespace rc
