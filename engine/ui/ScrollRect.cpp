/*
 * Scrolls a content rectangle behind a viewport by drag, wheel, code or leftover speed. The
 * pointer handlers and setNormalizedPosition move the content through SetContentAnchoredPosition,
 * which holds locked axes still, and CalculateOffset tells them how far the content has left a gap
 * at an edge. LateUpdate then springs or glides the content while no drag is on, measures the
 * speed while one is, and reports movement to listeners. The handlers and LateUpdate share
 * m_Velocity and m_Dragging. Bounds are compared in the viewport's local space.
 */
#include "engine/ui/ScrollRect.hpp"

#include <cmath>

#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/Axis.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/RectTransformUtility.hpp"

namespace rc {

namespace {

// How far a drag past the edge shows: less and less the further it goes.
float RubberDelta(float overStretching, float viewSize) {
    // An empty view would mean dividing by zero below.
    if (viewSize <= 0) return 0;
    const float sign = overStretching < 0 ? -1.0f : 1.0f;
    // The result approaches viewSize but does not reach it: in a view of 100, a pull of 100 shows
    // as (1 - 1 / 1.55) * 100, about 35.5.
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * sign;
}

// A critically damped spring towards `target` over about `smoothTime` seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // Keeps omega finite when the smoothing time is 0.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    // A cheap approximation of e^-x that stays between 0 and 1 for x >= 0, so a long frame does
    // not make the spring unstable.
    const float exp = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float out = target + (change + temp) * exp;
    // Never past the target.
    if ((target - current > 0) == (out > target)) {
        // With out on the target the velocity below becomes 0, so the spring ends at rest; the dt
        // test avoids dividing by zero.
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0;
    }
    return out;
}

}  // namespace

void ScrollRect::DeclareFields(FieldList<ScrollRect>& f) {
    f.Add("m_Content", &ScrollRect::m_Content)
        .Add("m_Viewport", &ScrollRect::m_Viewport)
        .Add("m_Horizontal", &ScrollRect::m_Horizontal)
        .Add("m_Vertical", &ScrollRect::m_Vertical)
        .Add("m_MovementType", &ScrollRect::m_MovementType)
        .Add("m_Elasticity", &ScrollRect::m_Elasticity)
        .Add("m_Inertia", &ScrollRect::m_Inertia)
        .Add("m_DecelerationRate", &ScrollRect::m_DecelerationRate)
        .Add("m_ScrollSensitivity", &ScrollRect::m_ScrollSensitivity);
}

RectTransform* ScrollRect::content() const {
    return m_Content.get();
}

void ScrollRect::setContent(RectTransform* rect) {
    m_Content = rect;
    // Forgets the last position, so the jump from one content to another is neither reported as
    // scrolling nor measured as speed.
    m_HasPrev = false;
}

RectTransform* ScrollRect::viewport() const {
    // Without a viewport of its own the component's own rectangle serves as the view.
    if (RectTransform* v = m_Viewport.get()) return v;
    return GetComponent<RectTransform>();
}

void ScrollRect::setViewport(RectTransform* rect) {
    m_Viewport = rect;
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
    RectTransform* view = viewport();
    if (!view) return {};
    const Rect r = view->rect();
    return {{r.x, r.y}, {r.x + r.width, r.y + r.height}};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
    RectTransform* view = viewport();
    RectTransform* c = content();
    if (!view || !c) return {};
    const auto corners = RectTransformUtility::GetWorldCorners(*c);
    Bounds b;
    for (size_t i = 0; i < corners.size(); ++i) {
        // Going through world space lets the content sit at any depth below the view, with scale
        // and rotation in between taken into account.
        const Vec3 p = view->node().InverseTransformPoint(corners[i]);
        const Vec2 q{p.x, p.y};
        if (i == 0) {
            b.min = b.max = q;
        } else {
            b.min = {std::min(b.min.x, q.x), std::min(b.min.y, q.y)};
            b.max = {std::max(b.max.x, q.x), std::max(b.max.y, q.y)};
        }
    }
    // Content smaller than the view behaves as if it filled it from its top-left corner.
    const Bounds v = ViewBounds();
    // In a view 200 high, content 50 high counts as 200, reaching down from its top edge. So the
    // bounds are at least as large as the view, and CalculateOffset cannot find gaps at two
    // opposite edges at once.
    if (b.max.x - b.min.x < v.max.x - v.min.x) b.max.x = b.min.x + (v.max.x - v.min.x);
    if (b.max.y - b.min.y < v.max.y - v.min.y) b.min.y = b.max.y - (v.max.y - v.min.y);
    return b;
}

// Returns the shift that would close the gap at an edge if the content first moved by delta. With
// a view of 0 to 100 and content of 0 to 300, a delta of 20 opens a gap of 20 on the left and
// gives -20. Callers pass differences of anchored position as delta, so one anchored unit is taken
// as one unit in the view.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
    Vec2 offset;
    if (m_MovementType == MovementType::Unrestricted || !content()) return offset;
    const Bounds v = ViewBounds();
    Bounds c = ContentBounds();
    c.min += delta;
    c.max += delta;
    if (m_Horizontal) {
        if (c.min.x > v.min.x)
            offset.x = v.min.x - c.min.x;
        else if (c.max.x < v.max.x)
            offset.x = v.max.x - c.max.x;
    }
    if (m_Vertical) {
        if (c.max.y < v.max.y)
            offset.y = v.max.y - c.max.y;
        else if (c.min.y > v.min.y)
            offset.y = v.min.y - c.min.y;
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vec2 position) {
    RectTransform* c = content();
    if (!c) return;
    const Vec2 current = c->anchoredPosition();
    if (!m_Horizontal) position.x = current.x;
    if (!m_Vertical) position.y = current.y;
    // Skips the setter, and the layout sync it runs, when nothing would change.
    if (position == current) return;
    c->setAnchoredPosition(position);
}

bool ScrollRect::LocalPoint(const PointerEventData& eventData, Vec2& local) const {
    RectTransform* view = viewport();
    return view && RectTransformUtility::ScreenPointToLocalPointInRectangle(
                       *view, eventData.position, eventData.pressEventCamera(), local);
}

Vec2 ScrollRect::normalizedPosition() const {
    Vec2 out;
    const Bounds v = ViewBounds();
    const Bounds c = ContentBounds();
    for (int axis = 0; axis < 2; ++axis) {
        const float hidden =
            (Axis(c.max, axis) - Axis(c.min, axis)) - (Axis(v.max, axis) - Axis(v.min, axis));
        // An axis with nothing hidden reports 0.
        if (hidden <= 0) continue;
        // 0 means the left or bottom edges meet, 1 the right or top ones. With a view of 0 to 100
        // and content from -50 to 250, 200 is hidden and the result is 50 / 200 = 0.25. Content
        // pulled past an edge gives values outside 0 to 1.
        Axis(out, axis) = (Axis(v.min, axis) - Axis(c.min, axis)) / hidden;
    }
    return out;
}

void ScrollRect::setNormalizedPosition(Vec2 value) {
    RectTransform* c = content();
    if (!c) return;
    const Bounds v = ViewBounds();
    const Bounds b = ContentBounds();
    Vec2 position = c->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
        const float hidden =
            (Axis(b.max, axis) - Axis(b.min, axis)) - (Axis(v.max, axis) - Axis(v.min, axis));
        if (hidden <= 0) continue;
        // The reverse of normalizedPosition: 0.25 with 200 hidden puts the content's lower edge 50
        // below the view's. The position then moves by the difference from where that edge is now.
        const float targetMin = Axis(v.min, axis) - Mathf::Clamp01(Axis(value, axis)) * hidden;
        Axis(position, axis) += targetMin - Axis(b.min, axis);
    }
    SetContentAnchoredPosition(position);
    // Leftover speed would otherwise carry the content away from the place just set.
    m_Velocity = {};
}

void ScrollRect::setVerticalNormalizedPosition(float value) {
    setNormalizedPosition({normalizedPosition().x, value});
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left) return;
    // Stops a gliding content before a drag has begun.
    m_Velocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left || !isActiveAndEnabled() || !content()) return;
    // From where the press began, so the content stays under the finger although the drag
    // only starts once the finger has moved the drag threshold.
    PointerEventData press = eventData;
    // Set on a copy because LocalPoint reads position, and the caller's event has to keep its
    // current one.
    press.position = eventData.pressPosition;
    if (!LocalPoint(press, m_PointerStartLocal)) return;
    m_ContentStartPosition = content()->anchoredPosition();
    m_Dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!m_Dragging || eventData.button != InputButton::Left || !isActiveAndEnabled() || !content())
        return;
    Vec2 local;
    if (!LocalPoint(eventData, local)) return;
    // Computed from the start of the drag rather than added up per event, so rounding and clamping
    // do not accumulate. The pointer is measured in the view's space, which stays still while the
    // content moves.
    Vec2 position = m_ContentStartPosition + (local - m_PointerStartLocal);
    const Vec2 offset = CalculateOffset(position - content()->anchoredPosition());
    // Puts the content back at the edge; the elastic case then lets part of the pull show. For a
    // pull of 100 past the left edge of a view 100 wide, offset.x is -100, and subtracting the
    // negative RubberDelta leaves the content about 35.5 inside.
    position += offset;
    if (m_MovementType == MovementType::Elastic) {
        const Bounds v = ViewBounds();
        if (offset.x != 0) position.x -= RubberDelta(offset.x, v.max.x - v.min.x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, v.max.y - v.min.y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left) return;
    // Cleared even when the component is inactive, so a drag cannot stay on. The velocity is kept
    // for LateUpdate to glide with.
    m_Dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    if (!isActiveAndEnabled() || !content()) return;
    Vec2 delta = eventData.scrollDelta;
    // The wheel turned away from the user brings the top of the content into view.
    delta.y = -delta.y;
    if (m_Vertical && !m_Horizontal) {
        // When one axis scrolls, the stronger wheel direction drives it: a delta of (3, -1)
        // scrolls a vertical list by 3.
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    } else if (m_Horizontal && !m_Vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vec2 position = content()->anchoredPosition() + delta * m_ScrollSensitivity;
    // The wheel stops at the edges rather than pulling past them.
    if (m_MovementType != MovementType::Unrestricted)
        position += CalculateOffset(position - content()->anchoredPosition());
    // A wheel step is a jump of its own, so earlier glide does not continue after it.
    m_Velocity = {};
    SetContentAnchoredPosition(position);
    eventData.Use();
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content();
    if (!c) return;
    const float dt = Time::unscaledDeltaTime();
    const Vec2 offset = CalculateOffset({});
    // An offset alone is reason enough to run: content that shrank or was placed past an edge has
    // to come back although its speed is 0.
    if (!m_Dragging && dt > 0 && (offset != Vec2{} || m_Velocity != Vec2{})) {
        Vec2 position = c->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            const bool scrolls = axis == 0 ? m_Horizontal : m_Vertical;
            if (!scrolls) {
                // A locked axis must not keep speed, or the test above would stay true at rest.
                Axis(m_Velocity, axis) = 0;
                continue;
            }
            float& v = Axis(m_Velocity, axis);
            float& p = Axis(position, axis);
            if (m_MovementType == MovementType::Elastic && Axis(offset, axis) != 0) {
                // The target is the edge itself, since the offset is the remaining distance to it.
                p = SmoothDamp(p, p + Axis(offset, axis), v, m_Elasticity, dt);
                if (std::fabs(v) < 1) v = 0;
            } else if (m_Inertia) {
                // Raising the rate to dt makes the decay independent of frame length: at a rate of
                // 0.25, a speed of 1000 is 500 after half a second and 250 after one, however many
                // frames that took.
                v *= std::pow(m_DecelerationRate, dt);
                // Decay alone would only approach 0, so a speed below one unit per second is ended
                // here.
                if (std::fabs(v) < 1) v = 0;
                p += v * dt;
            } else {
                v = 0;
            }
        }
        // Checked after both axes have moved, so a glide that would overshoot ends exactly on the
        // edge.
        if (m_MovementType == MovementType::Clamped)
            position += CalculateOffset(position - c->anchoredPosition());
        SetContentAnchoredPosition(position);
    }
    const Vec2 now = c->anchoredPosition();
    // Needs a position from an earlier frame, and a dt above 0 to divide by.
    if (m_Dragging && m_Inertia && dt > 0 && m_HasPrev) {
        const Vec2 measured = (now - m_PrevPosition) / dt;
        // Blends over several frames to smooth out uneven pointer input: at dt 0.02 the new
        // measurement weighs 0.2, and from 0.1 on it replaces the old speed. A finger held still
        // before release brings the speed down towards 0.
        m_Velocity = Vec2::Lerp(m_Velocity, measured, Mathf::Clamp01(dt * 10));
    }
    // Compares with the last LateUpdate, so several moves within a frame give one call. A move
    // made by a listener is not in now and is reported on the next pass.
    if (m_HasPrev && now != m_PrevPosition) onValueChanged_.Invoke(normalizedPosition());
    m_PrevPosition = now;
    m_HasPrev = true;
}

}  // namespace rc
