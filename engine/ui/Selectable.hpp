#pragma once

#include "engine/core/Component.hpp"
#include "engine/ui/EnumJson.hpp"
#include "engine/ui/EventData.hpp"
#include "engine/ui/Graphic.hpp"

namespace rc {

// The tints of a selectable's target graphic in each state, multiplied by
// colorMultiplier and faded to over fadeDuration seconds of unscaled time.
struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
    bool operator==(const ColorBlock&) const = default;
};
void to_json(nlohmann::json& j, const ColorBlock& c);
void from_json(const nlohmann::json& j, ColorBlock& c);

enum class SelectableTransition { None = 0, ColorTint = 1 };
RC_UI_ENUM_JSON(SelectableTransition, "None", "ColorTint")
enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

// Base of the controls: interactable or not, and the state the pointer puts it in
// (highlighted while over it, pressed while held down on it with the left button), shown
// by tinting the target graphic. The target graphic is the graphic on the same node
// unless another is set.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
    RC_COMPONENT(Selectable, Component)

  public:
    static void DeclareFields(FieldList<Selectable>& f);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    bool interactable() const { return m_Interactable; }
    void setInteractable(bool value);
    // Interactable itself and allowed by the canvas groups above it.
    bool IsInteractable() const;
    SelectableTransition transition() const { return m_Transition; }
    void setTransition(SelectableTransition t);
    const ColorBlock& colors() const { return m_Colors; }
    void setColors(const ColorBlock& colors);
    Graphic* targetGraphic() const { return m_TargetGraphic.get(); }
    void setTargetGraphic(Graphic* graphic);

    SelectionState currentSelectionState() const;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;

  protected:
    void EvaluateAndTransitionToSelectionState(bool instant);

    bool m_Interactable = true;
    SelectableTransition m_Transition = SelectableTransition::ColorTint;
    ColorBlock m_Colors;
    Ref<Graphic> m_TargetGraphic;

  private:
    bool isPointerInside_ = false;
    bool isPointerDown_ = false;
};

}  // namespace rc
