#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/ui/EnumJson.hpp"
#include "engine/ui/EventData.hpp"
#include "engine/ui/UIEvent.hpp"

namespace rc {

class RectTransform;

// Unrestricted lets the content go anywhere; Elastic lets a drag pull it past the edges and
// springs it back; Clamped keeps it within them.
enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
RC_UI_ENUM_JSON(MovementType, "Unrestricted", "Elastic", "Clamped")

// Scrolls `content` inside `viewport` (its own node when unset) by dragging and by the
// mouse wheel. A drag moves the content with the pointer; on release it keeps its speed and
// slows down by `decelerationRate` per second (inertia). Content smaller than the viewport
// stays at its top-left. Pair it with a RectMask2D on the viewport so the content outside
// is cut off. The content's anchored position is what moves.
class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
    RC_COMPONENT(ScrollRect, Component)

  public:
    static void DeclareFields(FieldList<ScrollRect>& f);

    RectTransform* content() const;
    void setContent(RectTransform* rect);
    RectTransform* viewport() const;
    void setViewport(RectTransform* rect);
    bool horizontal() const { return m_Horizontal; }
    void setHorizontal(bool value) { m_Horizontal = value; }
    bool vertical() const { return m_Vertical; }
    void setVertical(bool value) { m_Vertical = value; }
    MovementType movementType() const { return m_MovementType; }
    void setMovementType(MovementType type) { m_MovementType = type; }
    float elasticity() const { return m_Elasticity; }
    void setElasticity(float value) { m_Elasticity = value; }
    bool inertia() const { return m_Inertia; }
    void setInertia(bool value) { m_Inertia = value; }
    float decelerationRate() const { return m_DecelerationRate; }
    void setDecelerationRate(float value) { m_DecelerationRate = value; }
    // Canvas units per notch of the wheel.
    float scrollSensitivity() const { return m_ScrollSensitivity; }
    void setScrollSensitivity(float value) { m_ScrollSensitivity = value; }

    // Content units per second, in the viewport's space.
    Vec2 velocity() const { return m_Velocity; }
    void setVelocity(Vec2 v) { m_Velocity = v; }
    bool dragging() const { return m_Dragging; }
    // 0 at the left / bottom end, 1 at the right / top end; 0 on an axis with nothing to
    // scroll.
    Vec2 normalizedPosition() const;
    void setNormalizedPosition(Vec2 value);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void setVerticalNormalizedPosition(float value);
    // Stops the inertia where it is.
    void StopMovement() { m_Velocity = {}; }
    // Raised with the normalized position whenever the content moved.
    UIEvent<Vec2>& onValueChanged() { return onValueChanged_; }

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;
    void LateUpdate() override;

  private:
    struct Bounds {
        Vec2 min, max;
    };
    // The viewport's and the content's rectangles in the viewport's local space.
    Bounds ViewBounds() const;
    Bounds ContentBounds() const;
    // How far the content, moved by `delta`, overshoots the viewport's edges (what must be
    // added to bring it back); 0 on an axis that does not scroll.
    Vec2 CalculateOffset(Vec2 delta) const;
    void SetContentAnchoredPosition(Vec2 position);
    bool LocalPoint(const PointerEventData& eventData, Vec2& local) const;

    Ref<RectTransform> m_Content;
    Ref<RectTransform> m_Viewport;
    bool m_Horizontal = false;
    bool m_Vertical = true;
    MovementType m_MovementType = MovementType::Elastic;
    float m_Elasticity = 0.1f;
    bool m_Inertia = true;
    float m_DecelerationRate = 0.135f;
    float m_ScrollSensitivity = 60;

    Vec2 m_Velocity;
    bool m_Dragging = false;
    Vec2 m_PointerStartLocal;
    Vec2 m_ContentStartPosition;
    Vec2 m_PrevPosition;
    bool m_HasPrev = false;
    UIEvent<Vec2> onValueChanged_;
};

}  // namespace rc
