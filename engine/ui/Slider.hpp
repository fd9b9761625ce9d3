#pragma once

#include "engine/ui/Selectable.hpp"
#include "engine/ui/UIEvent.hpp"

namespace rc {

class RectTransform;

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
RC_UI_ENUM_JSON(SliderDirection, "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom")

// A value between minValue and maxValue shown by a fill and a handle. The fill rectangle
// stretches across its parent (the fill area) up to the value, or a filled image's fill
// amount follows it; the handle rectangle sits at the value within its parent (the handle
// slide area). Pressing and dragging sets the value from the pointer's place in the
// handle's (else the fill's) area; a press on the handle keeps the grab offset.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
    RC_COMPONENT(Slider, Selectable)

  public:
    static void DeclareFields(FieldList<Slider>& f);

    void OnEnable() override;

    RectTransform* fillRect() const { return m_FillRect.get(); }
    void setFillRect(RectTransform* rect);
    RectTransform* handleRect() const { return m_HandleRect.get(); }
    void setHandleRect(RectTransform* rect);
    SliderDirection direction() const { return m_Direction; }
    void setDirection(SliderDirection d);
    float minValue() const { return m_MinValue; }
    void setMinValue(float v);
    float maxValue() const { return m_MaxValue; }
    void setMaxValue(float v);
    bool wholeNumbers() const { return m_WholeNumbers; }
    void setWholeNumbers(bool v);

    float value() const;
    void setValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void setNormalizedValue(float v);
    UIEvent<float>& onValueChanged() { return onValueChanged_; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;

    // Puts the fill and the handle where the value says.
    void UpdateVisuals();

  private:
    int axis() const;
    bool reverseValue() const;
    float ClampValue(float v) const;
    void Set(float v, bool sendCallback);
    bool MayDrag(const PointerEventData& eventData) const;
    void UpdateDrag(const PointerEventData& eventData, const Camera* camera);
    RectTransform* ContainerOf(RectTransform* rect) const;

    Ref<RectTransform> m_FillRect;
    Ref<RectTransform> m_HandleRect;
    SliderDirection m_Direction = SliderDirection::LeftToRight;
    float m_MinValue = 0;
    float m_MaxValue = 1;
    bool m_WholeNumbers = false;
    float m_Value = 0;
    UIEvent<float> onValueChanged_;
    Vec2 offset_;
};

}  // namespace rc
