/*
 * Keeps a node's local position and its anchored position in step, and derives the element's size
 * from its parent's. Sync decides which of the two positions is the truth and writes the other;
 * the getters run it before they answer, and the layout setters run it over the subtree through
 * SyncTree. Sizes are not stored: rect() and Size() call each other up the parent chain each time.
 */
#include "engine/ui/RectTransform.hpp"

#include "engine/core/Node.hpp"

namespace rc {

void RectTransform::DeclareFields(FieldList<RectTransform>& f) {
    f.Add("anchorMin", &RectTransform::m_AnchorMin)
        .Add("anchorMax", &RectTransform::m_AnchorMax)
        .Add("pivot", &RectTransform::m_Pivot)
        .Add("sizeDelta", &RectTransform::m_SizeDelta)
        .Add("anchoredPosition3D", &RectTransform::m_AnchoredPosition3D);
}

// The first SyncTree records moves made from outside while the old layout still holds; the second
// places the nodes by the new one. Without the first, a pending move would be measured from the
// new reference point and the node would ignore the change. The other layout setters follow the
// same pattern.
void RectTransform::setAnchorMin(Vec2 value) {
    SyncTree();
    m_AnchorMin = value;
    SyncTree();
}

void RectTransform::setAnchorMax(Vec2 value) {
    SyncTree();
    m_AnchorMax = value;
    SyncTree();
}

void RectTransform::setPivot(Vec2 value) {
    SyncTree();
    m_Pivot = value;
    SyncTree();
}

void RectTransform::setSizeDelta(Vec2 value) {
    SyncTree();
    m_SizeDelta = value;
    SyncTree();
}

Vec3 RectTransform::anchoredPosition3D() const {
    Sync();
    return m_AnchoredPosition3D.value;
}

void RectTransform::setAnchoredPosition3D(const Vec3& value) {
    m_AnchoredPosition3D.value = value;
    m_AnchoredPosition3D.given = true;
    // Makes Sync write the node from the given value; otherwise a pending outside move would
    // overwrite the value just set.
    m_Synced = false;
    Sync();
}

Vec2 RectTransform::anchoredPosition() const {
    Sync();
    return {m_AnchoredPosition3D.value.x, m_AnchoredPosition3D.value.y};
}

void RectTransform::setAnchoredPosition(Vec2 value) {
    // Picks up an outside move first, so the z passed on is the current one.
    Sync();
    setAnchoredPosition3D({value.x, value.y, m_AnchoredPosition3D.value.z});
}

Rect RectTransform::rect() const {
    const Vec2 size = Size();
    return {-m_Pivot.x * size.x, -m_Pivot.y * size.y, size.x, size.y};
}

Vec2 RectTransform::Size() const {
    Vec2 parentSize;
    if (Node* p = node().parent())
        if (const auto* parentRect = p->GetComponent<RectTransform>()) {
            const Rect r = parentRect->rect();
            parentSize = {r.width, r.height};
        }
    // With a parent 200 wide, anchors 0.25 to 0.75 and a sizeDelta of 10, the width is 200 * 0.5 +
    // 10 = 110.
    return {parentSize.x * (m_AnchorMax.x - m_AnchorMin.x) + m_SizeDelta.x,
            parentSize.y * (m_AnchorMax.y - m_AnchorMin.y) + m_SizeDelta.y};
}

Vec2 RectTransform::ReferencePoint() const {
    Node* p = node().parent();
    const auto* parentRect = p ? p->GetComponent<RectTransform>() : nullptr;
    if (!parentRect) return {};
    const Rect r = parentRect->rect();
    const Vec2 lo{r.x + r.width * m_AnchorMin.x, r.y + r.height * m_AnchorMin.y};
    const Vec2 hi{r.x + r.width * m_AnchorMax.x, r.y + r.height * m_AnchorMax.y};
    // For a parent spanning -100 to 100, anchors 0 and 0.5 and pivot 0.5, lo is -100, hi is 0 and
    // the reference is -50.
    return {lo.x + (hi.x - lo.x) * m_Pivot.x, lo.y + (hi.y - lo.y) * m_Pivot.y};
}

Vec3 RectTransform::CurrentAnchored() const {
    const Vec3 local = node().localPosition();
    if ((m_Synced && local != m_SyncedLocal) || (!m_Synced && !m_AnchoredPosition3D.given)) {
        const Vec2 ref = ReferencePoint();
        return {local.x - ref.x, local.y - ref.y, local.z};
    }
    return m_AnchoredPosition3D.value;
}

void RectTransform::Sync() const {
    Node& n = node();
    const Vec3 local = n.localPosition();
    if ((m_Synced && local != m_SyncedLocal) || (!m_Synced && !m_AnchoredPosition3D.given)) {
        // The node's place is the truth (moved from outside, or nothing was given): it is
        // read back as the anchored position, leaving the node exactly where it is.
        m_AnchoredPosition3D.value = CurrentAnchored();
        // The marks are set only after CurrentAnchored has run, since it tests the same ones and
        // would otherwise return the old stored value.
        m_AnchoredPosition3D.given = true;
        m_SyncedLocal = local;
        m_Synced = true;
        return;
    }
    const Vec2 ref = ReferencePoint();
    const Vec3 want{ref.x + m_AnchoredPosition3D.value.x, ref.y + m_AnchoredPosition3D.value.y,
                    m_AnchoredPosition3D.value.z};
    if (want != local) n.setLocalPosition(want);
    // Read back from the node rather than taken from want, so a value the node stores differently
    // is not mistaken for an outside move.
    m_SyncedLocal = n.localPosition();
    m_Synced = true;
}

void RectTransform::SyncTree() const {
    Sync();
    // The walk stops at a child without a RectTransform, because elements below it take no size or
    // reference from this one.
    for (const auto& child : node().children())
        if (const auto* childRect = child->GetComponent<RectTransform>()) childRect->SyncTree();
}

}  // namespace rc
