/*
 * Measures and places the children of layout groups: rows, columns and grids. A rebuild lists the
 * active nodes once, then for the width and afterwards the height lets children report sizes
 * before parents, and parents place children before those children place their own. Each group
 * keeps its child list and per-axis totals between these steps, so placement relies on the
 * measuring step of the same axis having run. A nested group exposes its totals as an ordinary
 * layout element, which is how its parent learns its size.
 */
#include "engine/ui/LayoutGroup.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Node.hpp"
#include "engine/ui/Axis.hpp"
#include "engine/ui/RectTransform.hpp"

namespace rc {

// Writes the same four keys that from_json reads, so a value survives a round trip.
void to_json(nlohmann::json& j, const RectOffset& o) {
    j = {{"left", o.left}, {"right", o.right}, {"top", o.top}, {"bottom", o.bottom}};
}

// An array must have exactly four entries. In an object a missing key counts as 0 and does not
// keep the old inset: {"left": 5} yields 5, 0, 0, 0.
void from_json(const nlohmann::json& j, RectOffset& o) {
    if (j.is_array()) {
        if (j.size() != 4) throw std::invalid_argument("expected [left, right, top, bottom]");
        o = {j[0].get<int>(), j[1].get<int>(), j[2].get<int>(), j[3].get<int>()};
        return;
    }
    if (!j.is_object()) throw std::invalid_argument("expected insets");
    o = {j.value("left", 0), j.value("right", 0), j.value("top", 0), j.value("bottom", 0)};
}

void LayoutGroup::DeclareFields(FieldList<LayoutGroup>& f) {
    f.Add("m_Padding", &LayoutGroup::m_Padding)
        .Add("m_ChildAlignment", &LayoutGroup::m_ChildAlignment);
}

// Rebuilds the list of raw child pointers, in sibling order. The later steps of the pass reuse it
// without checking, so children must not be removed or destroyed between the horizontal step and
// the last placement. A disabled LayoutElement does not exclude its node, while one enabled
// element with ignoreLayout is enough to do so.
void LayoutGroup::CollectChildren() {
    rectChildren_.clear();
    for (const auto& child : node().children()) {
        if (!child->activeInHierarchy()) continue;
        auto* rt = child->GetComponent<RectTransform>();
        if (!rt) continue;
        bool ignore = false;
        for (const auto& c : child->components())
            if (auto* e = dynamic_cast<LayoutElement*>(c.get());
                e && e->enabled() && e->ignoreLayout())
                ignore = true;
        if (!ignore) rectChildren_.push_back(rt);
    }
}

// The totals include the padding; placement compares them with the full rectangle size.
void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible,
                                        int axis) {
    totalMin_[axis] = totalMin;
    totalPreferred_[axis] = totalPreferred;
    totalFlexible_[axis] = totalFlexible;
}

// A node without a RectTransform counts as having zero size.
Vec2 LayoutGroup::rectSize() const {
    const auto* rt = GetComponent<RectTransform>();
    if (!rt) return {};
    const Rect r = rt->rect();
    return {r.width, r.height};
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    return axis == 0 ? HorizontalFraction(m_ChildAlignment)
                     : VerticalFractionFromTop(m_ChildAlignment);
}

// For a width of 200, padding of 10 on both sides, content of 100 and an alignment fraction of
// 0.5, the surplus is 200 - 120 = 80 and the start is 10 + 40 = 50. The surplus may be negative:
// content of 220 gives -40 and a start of -10, so oversized content spills out on both sides
// instead of only at the end.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float required =
        requiredSpaceWithoutPadding +
        static_cast<float>(axis == 0 ? m_Padding.horizontal() : m_Padding.vertical());
    const float surplus = Axis(rectSize(), axis) - required;
    return static_cast<float>(axis == 0 ? m_Padding.left : m_Padding.top) +
           surplus * GetAlignmentOnAxis(axis);
}

// Moves the child but keeps its current size along the axis; used where the group does not control
// sizes.
void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos) {
    SetChildAlongAxis(child, axis, pos, Axis(child.sizeDelta(), axis));
}

// Each setter is called only when the value differs, so a child that is already in place is left
// untouched by a repeated pass. The anchors are set first because sizeDelta is the plain size only
// when both anchors coincide.
void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
    // Children are anchored to the group's top-left corner; y grows downwards in `pos`.
    if (child.anchorMin() != Vec2{0, 1}) child.setAnchorMin({0, 1});
    if (child.anchorMax() != Vec2{0, 1}) child.setAnchorMax({0, 1});
    Vec2 sizeDelta = child.sizeDelta();
    if (Axis(sizeDelta, axis) != size) {
        SetAxis(sizeDelta, axis, size);
        child.setSizeDelta(sizeDelta);
    }
    const float pivot = Axis(child.pivot(), axis);
    Vec2 position = child.anchoredPosition();
    // The anchored position refers to the pivot, while `pos` is the child's left or top edge. With
    // pos 10, size 40 and pivot 0.5, x becomes 10 + 20 = 30 and y becomes -10 - 20 = -30, negative
    // because the y axis of the rectangle points up.
    const float want = axis == 0 ? pos + size * pivot : -pos - size * (1 - pivot);
    if (Axis(position, axis) != want) {
        SetAxis(position, axis, want);
        child.setAnchoredPosition(position);
    }
}

void HorizontalOrVerticalLayoutGroup::DeclareFields(FieldList<HorizontalOrVerticalLayoutGroup>& f) {
    f.Add("m_Spacing", &HorizontalOrVerticalLayoutGroup::m_Spacing)
        .Add("m_ChildForceExpandWidth", &HorizontalOrVerticalLayoutGroup::m_ChildForceExpandWidth)
        .Add("m_ChildForceExpandHeight", &HorizontalOrVerticalLayoutGroup::m_ChildForceExpandHeight)
        .Add("m_ChildControlWidth", &HorizontalOrVerticalLayoutGroup::m_ChildControlWidth)
        .Add("m_ChildControlHeight", &HorizontalOrVerticalLayoutGroup::m_ChildControlHeight)
        .Add("m_ReverseArrangement", &HorizontalOrVerticalLayoutGroup::m_ReverseArrangement);
}

// Gives the three sizes that both measuring and placement use, so the two steps agree on each
// child.
void HorizontalOrVerticalLayoutGroup::GetChildSizes(const RectTransform& child, int axis,
                                                    bool controlSize, bool forceExpand, float& min,
                                                    float& preferred, float& flexible) const {
    // The child's own size serves as minimum and preferred, so its cell never shrinks below it.
    if (!controlSize) {
        min = Axis(child.sizeDelta(), axis);
        preferred = min;
        flexible = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Applies to uncontrolled children too: their cell grows while they keep their size and are
    // aligned inside it.
    if (forceExpand) flexible = std::max(flexible, 1.0f);
}

// Sums the children along the group's own direction and takes the largest child across it. The
// totals start at the padding, which is what a group without children reports.
void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    const float padding =
        static_cast<float>(axis == 0 ? m_Padding.horizontal() : m_Padding.vertical());
    const bool controlSize = axis == 0 ? m_ChildControlWidth : m_ChildControlHeight;
    const bool forceExpand = axis == 0 ? m_ChildForceExpandWidth : m_ChildForceExpandHeight;
    float totalMin = padding, totalPreferred = padding, totalFlexible = 0;
    // True when measuring across the direction of the group: the width of a column or the height
    // of a row.
    const bool alongOtherAxis = isVertical != (axis == 1);
    for (RectTransform* child : rectChildren_) {
        float min, preferred, flexible;
        GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
        if (alongOtherAxis) {
            totalMin = std::max(min + padding, totalMin);
            totalPreferred = std::max(preferred + padding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            // Adds a gap after every child, the last one included; that extra gap is removed after
            // the loop. Three children of 50 with spacing 10 and padding 20 give 20 + 180 - 10 =
            // 190.
            totalMin += min + m_Spacing;
            totalPreferred += preferred + m_Spacing;
            totalFlexible += flexible;
        }
    }
    if (!alongOtherAxis && !rectChildren_.empty()) {
        totalMin -= m_Spacing;
        totalPreferred -= m_Spacing;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

// Across the group's direction each child is placed on its own; along it, a running position moves
// from child to child and the space is shared by the totals from CalcAlongAxis.
void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    const float size = Axis(rectSize(), axis);
    const bool controlSize = axis == 0 ? m_ChildControlWidth : m_ChildControlHeight;
    const bool forceExpand = axis == 0 ? m_ChildForceExpandWidth : m_ChildForceExpandHeight;
    const float alignment = GetAlignmentOnAxis(axis);
    const bool alongOtherAxis = isVertical != (axis == 1);
    const size_t count = rectChildren_.size();
    auto childAt = [&](size_t i) -> RectTransform& {
        // Only the order of placement is reversed; the list itself stays in sibling order.
        return *rectChildren_[m_ReverseArrangement ? count - 1 - i : i];
    };

    if (alongOtherAxis) {
        const float inner =
            size - static_cast<float>(axis == 0 ? m_Padding.horizontal() : m_Padding.vertical());
        for (size_t i = 0; i < count; ++i) {
            RectTransform& child = childAt(i);
            float min, preferred, flexible;
            GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
            // A flexible child fills the inner space, another stops at its preferred size, and
            // neither goes below its minimum. With an inner space of 180, minimum 50 and preferred
            // 100, the result is 180 or 100.
            const float required = Mathf::Clamp(inner, min, flexible > 0 ? size : preferred);
            const float start = GetStartOffset(axis, required);
            if (controlSize) {
                SetChildAlongAxis(child, axis, start, required);
            } else {
                // A child of 40 in a cell of 100 with alignment 0.5 is shifted by 30.
                const float offsetInCell = (required - Axis(child.sizeDelta(), axis)) * alignment;
                SetChildAlongAxis(child, axis, start + offsetInCell);
            }
        }
        return;
    }

    float pos = static_cast<float>(axis == 0 ? m_Padding.left : m_Padding.top);
    float flexibleMultiplier = 0;
    // Both sides include padding, so this is the space left once every child has its preferred
    // size.
    const float surplus = size - GetTotalPreferredSize(axis);
    if (surplus > 0) {
        // With no flexible child the whole block is shifted by the alignment. GetStartOffset adds
        // the padding itself, so it is taken off the total first. Otherwise the surplus is turned
        // into units per point of flexibility: 100 left over and a total of 2 give 50 each.
        if (GetTotalFlexibleSize(axis) == 0)
            pos = GetStartOffset(axis, GetTotalPreferredSize(axis) -
                                           static_cast<float>(axis == 0 ? m_Padding.horizontal()
                                                                        : m_Padding.vertical()));
        else if (GetTotalFlexibleSize(axis) > 0)
            flexibleMultiplier = surplus / GetTotalFlexibleSize(axis);
    }
    // How far all children have grown from minimum to preferred. Totals of 100 and 200 in a size
    // of 150 give 0.5, so a child with 20 and 60 gets 40. Equal totals would divide by zero; the
    // factor then stays 0, which changes nothing because each child's minimum equals its preferred
    // size.
    float minMaxLerp = 0;
    if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
        minMaxLerp = Mathf::Clamp01((size - GetTotalMinSize(axis)) /
                                    (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));
    for (size_t i = 0; i < count; ++i) {
        RectTransform& child = childAt(i);
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        // The flexible part is non-zero only when the group exceeds its preferred total, so extra
        // space is shared out only after every child has reached its preferred size.
        float childSize = Mathf::Lerp(min, preferred, minMaxLerp) + flexible * flexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(child, axis, pos, childSize);
        } else {
            const float offsetInCell = (childSize - Axis(child.sizeDelta(), axis)) * alignment;
            SetChildAlongAxis(child, axis, pos + offsetInCell);
        }
        // Advances by the cell, not by the child's own size, so an uncontrolled child smaller than
        // its cell does not pull the next one closer.
        pos += childSize + m_Spacing;
    }
}

// The horizontal measurement comes first in a pass, so the child list is refreshed here and the
// vertical step reuses it.
void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    CollectChildren();
    CalcAlongAxis(0, false);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    CollectChildren();
    CalcAlongAxis(0, true);
}

void GridLayoutGroup::DeclareFields(FieldList<GridLayoutGroup>& f) {
    f.Add("m_StartCorner", &GridLayoutGroup::m_StartCorner)
        .Add("m_StartAxis", &GridLayoutGroup::m_StartAxis)
        .Add("m_CellSize", &GridLayoutGroup::m_CellSize)
        .Add("m_Spacing", &GridLayoutGroup::m_Spacing)
        .Add("m_Constraint", &GridLayoutGroup::m_Constraint)
        .Add("m_ConstraintCount", &GridLayoutGroup::m_ConstraintCount);
}

namespace {
int CeilToInt(float v) {
    return static_cast<int>(std::ceil(v));
}
int FloorToInt(float v) {
    return static_cast<int>(std::floor(v));
}
// Cells of `cell` + `spacing` that fit in `length` after `padding` (at least one).
int CellsThatFit(float length, float padding, float cell, float spacing) {
    // Cells that take up no room would divide by zero or below, so there is no limit; the callers
    // reduce the result through the child count.
    if (cell + spacing <= 0) return INT_MAX;
    // One spacing is added because n cells have only n - 1 gaps: 320 units hold three cells of 100
    // with spacing 10, as 330 / 110 = 3. The small term keeps a rounding error from losing a cell
    // that fits exactly.
    return std::max(1, FloorToInt((length - padding + spacing + 0.001f) / (cell + spacing)));
}
}  // namespace

// The actual width is not known yet, so the flexible case reports a range: one column at least,
// and a roughly square grid as preferred, for example 3 columns for 7 children. The flexibility of
// -1 means no opinion.
void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    CollectChildren();
    const int count = static_cast<int>(rectChildren_.size());
    int minColumns, preferredColumns;
    const int n = std::max(1, m_ConstraintCount);
    if (m_Constraint == GridConstraint::FixedColumnCount) {
        minColumns = preferredColumns = n;
    } else if (m_Constraint == GridConstraint::FixedRowCount) {
        // Rounds up, with a small margin against float error: 7 children in 3 rows need 3 columns,
        // 6 need 2.
        minColumns = preferredColumns =
            CeilToInt(static_cast<float>(count) / static_cast<float>(n) - 0.001f);
    } else {
        minColumns = 1;
        preferredColumns = CeilToInt(std::sqrt(static_cast<float>(count)));
    }
    const float padding = static_cast<float>(m_Padding.horizontal());
    SetLayoutInputForAxis(
        padding + (m_CellSize.x + m_Spacing.x) * static_cast<float>(minColumns) - m_Spacing.x,
        padding + (m_CellSize.x + m_Spacing.x) * static_cast<float>(preferredColumns) - m_Spacing.x,
        -1, 0);
}

// Needs the final width: in the flexible case the columns that fit the current rectangle decide
// the number of rows, so the horizontal placement must be done first. Minimum and preferred height
// are the same.
void GridLayoutGroup::CalculateLayoutInputVertical() {
    const int count = static_cast<int>(rectChildren_.size());
    const int n = std::max(1, m_ConstraintCount);
    int minRows;
    if (m_Constraint == GridConstraint::FixedColumnCount) {
        minRows = CeilToInt(static_cast<float>(count) / static_cast<float>(n) - 0.001f);
    } else if (m_Constraint == GridConstraint::FixedRowCount) {
        minRows = n;
    } else {
        const int columns = CellsThatFit(rectSize().x, static_cast<float>(m_Padding.horizontal()),
                                         m_CellSize.x, m_Spacing.x);
        minRows = CeilToInt(static_cast<float>(count) / static_cast<float>(columns));
    }
    // Each row brings one gap, and the surplus one is taken off again.
    const float space = static_cast<float>(m_Padding.vertical()) +
                        (m_CellSize.y + m_Spacing.y) * static_cast<float>(minRows) - m_Spacing.y;
    SetLayoutInputForAxis(space, space, -1, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    const int count = static_cast<int>(rectChildren_.size());
    if (axis == 0) {
        // The sizes first; the positions of both axes follow in the vertical step, once
        // every cell has its size.
        for (RectTransform* child : rectChildren_) {
            if (child->anchorMin() != Vec2{0, 1}) child->setAnchorMin({0, 1});
            if (child->anchorMax() != Vec2{0, 1}) child->setAnchorMax({0, 1});
            if (child->sizeDelta() != m_CellSize) child->setSizeDelta(m_CellSize);
        }
        return;
    }
    // The clamps below use the count as their upper bound and 1 as the lower, which std::clamp
    // does not allow for a count of 0.
    if (count == 0) return;
    const Vec2 size = rectSize();
    const int n = std::max(1, m_ConstraintCount);
    int cellsX = 1, cellsY = 1;
    if (m_Constraint == GridConstraint::FixedColumnCount) {
        cellsX = n;
        // Integer division rounded up: 7 children in 3 columns take 2 + 1 = 3 rows. When one row
        // is enough, cellsY keeps its 1.
        if (count > cellsX) cellsY = count / cellsX + (count % cellsX > 0 ? 1 : 0);
    } else if (m_Constraint == GridConstraint::FixedRowCount) {
        cellsY = n;
        if (count > cellsY) cellsX = count / cellsY + (count % cellsY > 0 ? 1 : 0);
    } else {
        cellsX = CellsThatFit(size.x, static_cast<float>(m_Padding.horizontal()), m_CellSize.x,
                              m_Spacing.x);
        cellsY = CellsThatFit(size.y, static_cast<float>(m_Padding.vertical()), m_CellSize.y,
                              m_Spacing.y);
    }
    // Splits the corner's enum value into two flags, so the numbering of GridCorner matters:
    // UpperRight (1) gives 1 and 0, LowerLeft (2) gives 0 and 1.
    const int cornerX = static_cast<int>(m_StartCorner) % 2;
    const int cornerY = static_cast<int>(m_StartCorner) / 2;
    int perMainAxis, actualX, actualY;
    // perMainAxis is where a line wraps and stays unclamped; actualX and actualY are the size of
    // the block that is aligned. With 2 children and room for 5 columns the block is 2 wide, so
    // centring applies to the two cells and not to five.
    if (m_StartAxis == GridAxis::Horizontal) {
        perMainAxis = cellsX;
        actualX = std::clamp(cellsX, 1, count);
        actualY = std::clamp(
            cellsY, 1, CeilToInt(static_cast<float>(count) / static_cast<float>(perMainAxis)));
    } else {
        perMainAxis = cellsY;
        actualY = std::clamp(cellsY, 1, count);
        actualX = std::clamp(
            cellsX, 1, CeilToInt(static_cast<float>(count) / static_cast<float>(perMainAxis)));
    }
    const Vec2 required{
        static_cast<float>(actualX) * m_CellSize.x + static_cast<float>(actualX - 1) * m_Spacing.x,
        static_cast<float>(actualY) * m_CellSize.y + static_cast<float>(actualY - 1) * m_Spacing.y};
    // Computed once for the whole block, so an incomplete last line stays in the grid's columns or
    // rows and is not aligned separately.
    const Vec2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
    for (int i = 0; i < count; ++i) {
        int x, y;
        if (m_StartAxis == GridAxis::Horizontal) {
            // With 3 cells per line, child 5 lands at x = 2, y = 1.
            x = i % perMainAxis;
            y = i / perMainAxis;
        } else {
            x = i / perMainAxis;
            y = i % perMainAxis;
        }
        // Mirrors the index for a right or lower start corner: in a block 3 wide, column 0 becomes
        // 2.
        if (cornerX == 1) x = actualX - 1 - x;
        if (cornerY == 1) y = actualY - 1 - y;
        RectTransform& child = *rectChildren_[static_cast<size_t>(i)];
        SetChildAlongAxis(child, 0, start.x + (m_CellSize.x + m_Spacing.x) * static_cast<float>(x),
                          m_CellSize.x);
        SetChildAlongAxis(child, 1, start.y + (m_CellSize.y + m_Spacing.y) * static_cast<float>(y),
                          m_CellSize.y);
    }
}

namespace {
// Parents come before their children, so walking the list backwards meets every child before its
// parent. An inactive node drops its whole subtree.
void PreOrder(Node& n, std::vector<Node*>& out) {
    if (!n.activeInHierarchy()) return;
    out.push_back(&n);
    for (size_t i = 0; i < n.childCount(); ++i) PreOrder(*n.GetChild(i), out);
}

// Passes the component along with the interface because the placement step has to test it for
// being a LayoutGroup.
template <class F>
void ForEachLayout(Node& n, F&& f) {
    for (const auto& c : n.components())
        if (c->enabled())
            if (auto* e = dynamic_cast<ILayoutElement*>(c.get())) f(*e, c.get());
}
}  // namespace

// Width is finished, placement included, before any height is measured, since a height may depend
// on the width, as the grid's row count does. The node list is gathered once and holds raw
// pointers, so the hierarchy must not change while the pass runs.
void LayoutRebuilder::Rebuild(Node& root) {
    std::vector<Node*> nodes;
    PreOrder(root, nodes);
    bool anyGroup = false;
    for (Node* n : nodes)
        for (const auto& c : n->components())
            if (c->enabled() && dynamic_cast<LayoutGroup*>(c.get())) anyGroup = true;
    // Without an enabled group nothing would be placed, so the measuring is skipped as well.
    if (!anyGroup) return;
    for (int axis = 0; axis < 2; ++axis) {
        // Sizes bottom-up: a group's size depends on its children's.
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
            ForEachLayout(**it, [&](ILayoutElement& e, Component*) {
                if (axis == 0)
                    e.CalculateLayoutInputHorizontal();
                else
                    e.CalculateLayoutInputVertical();
            });
        // Placement top-down: a child group lays out in the rectangle its parent gave it.
        for (Node* n : nodes)
            ForEachLayout(*n, [&](ILayoutElement&, Component* c) {
                // Elements that are not groups only report sizes and have nothing to place.
                if (auto* g = dynamic_cast<LayoutGroup*>(c)) {
                    if (axis == 0)
                        g->SetLayoutHorizontal();
                    else
                        g->SetLayoutVertical();
                }
            });
    }
}

}  // namespace rc
