/*
 * Converts between a value in a range, a pointer position and the anchors of a fill and a handle.
 * On input, UpdateDrag turns the pointer's place in the container into a fraction, and
 * setNormalizedValue passes it on to Set, which clamps, stores, redraws and notifies. On output,
 * UpdateVisuals turns the stored value back into anchors or a fill amount. The base class keeps
 * the pressed and highlighted states, so the overrides here call it first.
 */
#include "engine/ui/Slider.hpp"

#include <cmath>

#include "engine/core/Node.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Axis.hpp"
#include "engine/ui/RectTransformUtility.hpp"

namespace rc {

void Slider::DeclareFields(FieldList<Slider>& f) {
    f.Add("m_FillRect", &Slider::m_FillRect)
        .Add("m_HandleRect", &Slider::m_HandleRect)
        .Add("m_Direction", &Slider::m_Direction)
        .Add("m_MinValue", &Slider::m_MinValue)
        .Add("m_MaxValue", &Slider::m_MaxValue)
        .Add("m_WholeNumbers", &Slider::m_WholeNumbers)
        .Add("m_Value", &Slider::m_Value);
}

// A stored value may lie outside the range, so it is clamped here directly, without raising the
// callback.
void Slider::OnEnable() {
    Selectable::OnEnable();
    m_Value = ClampValue(m_Value);
    UpdateVisuals();
}

void Slider::setFillRect(RectTransform* rect) {
    m_FillRect = rect;
    UpdateVisuals();
}

void Slider::setHandleRect(RectTransform* rect) {
    m_HandleRect = rect;
    UpdateVisuals();
}

void Slider::setDirection(SliderDirection d) {
    m_Direction = d;
    UpdateVisuals();
}

void Slider::setMinValue(float v) {
    m_MinValue = v;
    UpdateVisuals();
    Set(m_Value, true);
}

void Slider::setMaxValue(float v) {
    m_MaxValue = v;
    UpdateVisuals();
    Set(m_Value, true);
}

void Slider::setWholeNumbers(bool v) {
    m_WholeNumbers = v;
    UpdateVisuals();
    Set(m_Value, true);
}

int Slider::axis() const {
    return m_Direction == SliderDirection::LeftToRight ||
                   m_Direction == SliderDirection::RightToLeft
               ? 0
               : 1;
}

bool Slider::reverseValue() const {
    return m_Direction == SliderDirection::RightToLeft ||
           m_Direction == SliderDirection::TopToBottom;
}

float Slider::ClampValue(float v) const {
    // The minimum wins over a maximum set below it, as while the range is being edited.
    float out = v < m_MinValue ? m_MinValue : (v > m_MaxValue ? m_MaxValue : v);
    if (m_WholeNumbers) out = std::round(out);
    return out;
}

float Slider::value() const {
    return m_WholeNumbers ? std::round(m_Value) : m_Value;
}

float Slider::normalizedValue() const {
    // Equal limits leave no range to divide by, so the slider shows its start.
    if (Mathf::Approximately(m_MinValue, m_MaxValue)) return 0;
    return Mathf::InverseLerp(m_MinValue, m_MaxValue, value());
}

void Slider::setNormalizedValue(float v) {
    setValue(Mathf::Lerp(m_MinValue, m_MaxValue, v));
}

// Compares after clamping, so dragging past an end or within one whole number raises nothing. The
// value and visuals are current before listeners run, and a listener that sets the same value
// again stops at the comparison.
void Slider::Set(float v, bool sendCallback) {
    const float clamped = ClampValue(v);
    if (m_Value == clamped) return;
    m_Value = clamped;
    UpdateVisuals();
    if (sendCallback) onValueChanged_.Invoke(clamped);
}

// Returns null for a rectangle on the slider's own node, since moving its anchors would move the
// whole slider. Callers skip the rectangle in that case.
RectTransform* Slider::ContainerOf(RectTransform* rect) const {
    if (!rect || &rect->node() == &node()) return nullptr;
    Node* parent = rect->node().parent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

void Slider::UpdateVisuals() {
    const int a = axis();
    // Here t is measured from the left or bottom. A normalized value of 0.25 with RightToLeft
    // gives 0.75, so the fill spans 0.75 to 1 and the handle sits at 0.75.
    const float t = reverseValue() ? 1 - normalizedValue() : normalizedValue();
    if (RectTransform* fill = m_FillRect.get(); fill && ContainerOf(fill)) {
        Vec2 anchorMin{0, 0}, anchorMax{1, 1};
        auto* image = fill->node().GetComponent<Image>();
        if (image && image->type() == ImageType::Filled) {
            // The anchors stay at 0 and 1 here, so the image covers its whole parent and the
            // unreversed value shows only through the fill amount.
            image->setFillAmount(normalizedValue());
        } else if (reverseValue()) {
            SetAxis(anchorMin, a, t);
        } else {
            SetAxis(anchorMax, a, t);
        }
        if (fill->anchorMin() != anchorMin) fill->setAnchorMin(anchorMin);
        if (fill->anchorMax() != anchorMax) fill->setAnchorMax(anchorMax);
    }
    if (RectTransform* handle = m_HandleRect.get(); handle && ContainerOf(handle)) {
        Vec2 anchorMin{0, 0}, anchorMax{1, 1};
        // Equal anchors along the axis pin the handle to one point, while across it the handle
        // still spans the parent.
        SetAxis(anchorMin, a, t);
        SetAxis(anchorMax, a, t);
        if (handle->anchorMin() != anchorMin) handle->setAnchorMin(anchorMin);
        if (handle->anchorMax() != anchorMax) handle->setAnchorMax(anchorMax);
    }
}

bool Slider::MayDrag(const PointerEventData& eventData) const {
    return isActiveAndEnabled() && IsInteractable() && eventData.button == InputButton::Left;
}

void Slider::UpdateDrag(const PointerEventData& eventData, const Camera* camera) {
    RectTransform* area = ContainerOf(m_HandleRect.get());
    if (!area) area = ContainerOf(m_FillRect.get());
    if (!area) return;
    const Rect r = area->rect();
    const int a = axis();
    const float length = a == 0 ? r.width : r.height;
    if (length <= 0) return;
    Vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, eventData.position, camera,
                                                                  local))
        return;
    // Shifts the origin to the rectangle's minimum corner. With width 200, r.x -100, a local x of
    // 50 and a grab offset of 10, this gives (150 - 10) / 200 = 0.7, or 0.3 when reversed.
    local -= Vec2{r.x, r.y};
    const float v = Mathf::Clamp01(Axis(local - offset_, a) / length);
    setNormalizedValue(reverseValue() ? 1 - v : v);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    if (!MayDrag(eventData)) return;
    Selectable::OnPointerDown(eventData);
    // Cleared before either branch, because UpdateDrag subtracts it and an old grab offset would
    // shift the jump to the pressed point. A press on the handle only records the offset and
    // leaves the value alone.
    offset_ = {};
    RectTransform* handle = m_HandleRect.get();
    if (handle && ContainerOf(handle) &&
        RectTransformUtility::RectangleContainsScreenPoint(*handle, eventData.position,
                                                           eventData.enterEventCamera())) {
        Vec2 local;
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(
                *handle, eventData.pressPosition, eventData.pressEventCamera(), local))
            offset_ = local;
    } else {
        UpdateDrag(eventData, eventData.pressEventCamera());
    }
}

void Slider::OnDrag(PointerEventData& eventData) {
    // Checked on each move, so a slider that stops being interactable during a drag stops
    // following the pointer.
    if (!MayDrag(eventData)) return;
    UpdateDrag(eventData, eventData.pressEventCamera());
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) {
    // Lets the drag begin at the first movement, without waiting for the pixel threshold.
    eventData.useDragThreshold = false;
}

}  // namespace rc
