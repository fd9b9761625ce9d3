#pragma once

#include <vector>

#include "engine/core/Component.hpp"
#include "engine/text/TextGenerator.hpp"
#include "engine/ui/EnumJson.hpp"
#include "engine/ui/LayoutElement.hpp"

namespace rc {

class RectTransform;

RC_UI_ENUM_JSON(TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight")

// Insets in canvas units; read from prefabs as {"left":..,"right":..,"top":..,"bottom":..}
// or [left, right, top, bottom].
struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    bool operator==(const RectOffset&) const = default;
};
void to_json(nlohmann::json& j, const RectOffset& o);
void from_json(const nlohmann::json& j, RectOffset& o);

// Arranges the active children of its node (those with a RectTransform that do not ignore
// layout), which anchors them to its top-left corner. Layout runs for every canvas before
// it is drawn and before the event system raycasts, the width of every group first
// (sizes bottom-up, then placement top-down), then the height.
class LayoutGroup : public Component, public ILayoutElement {
    RC_COMPONENT(LayoutGroup, Component)

  public:
    static void DeclareFields(FieldList<LayoutGroup>& f);

    const RectOffset& padding() const { return m_Padding; }
    void setPadding(const RectOffset& p) { m_Padding = p; }
    TextAnchor childAlignment() const { return m_ChildAlignment; }
    void setChildAlignment(TextAnchor a) { m_ChildAlignment = a; }

    float minWidth() const override { return totalMin_[0]; }
    float preferredWidth() const override { return totalPreferred_[0]; }
    float flexibleWidth() const override { return totalFlexible_[0]; }
    float minHeight() const override { return totalMin_[1]; }
    float preferredHeight() const override { return totalPreferred_[1]; }
    float flexibleHeight() const override { return totalFlexible_[1]; }

    virtual void SetLayoutHorizontal() {}
    virtual void SetLayoutVertical() {}

  protected:
    void CollectChildren();
    float GetTotalMinSize(int axis) const { return totalMin_[axis]; }
    float GetTotalPreferredSize(int axis) const { return totalPreferred_[axis]; }
    float GetTotalFlexibleSize(int axis) const { return totalFlexible_[axis]; }
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    // Where content of `requiredSpaceWithoutPadding` starts along an axis, after padding
    // and the share of free space the alignment puts before it.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float GetAlignmentOnAxis(int axis) const;
    Vec2 rectSize() const;
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos);
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);

    RectOffset m_Padding;
    TextAnchor m_ChildAlignment = TextAnchor::UpperLeft;
    // The children arranged in the current layout pass; refreshed at its horizontal step.
    std::vector<RectTransform*> rectChildren_;

  private:
    float totalMin_[2] = {0, 0}, totalPreferred_[2] = {0, 0}, totalFlexible_[2] = {0, 0};
};

// Children in a row (horizontal) or a column (vertical), `spacing` apart. With
// childControlWidth / Height the group sets the children's sizes from their layout sizes
// (minimum, growing towards preferred, then sharing extra space by flexibility);
// childForceExpand gives every child a flexibility of at least 1.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
    RC_COMPONENT(HorizontalOrVerticalLayoutGroup, LayoutGroup)

  public:
    static void DeclareFields(FieldList<HorizontalOrVerticalLayoutGroup>& f);

    float spacing() const { return m_Spacing; }
    void setSpacing(float s) { m_Spacing = s; }
    bool childForceExpandWidth() const { return m_ChildForceExpandWidth; }
    void setChildForceExpandWidth(bool v) { m_ChildForceExpandWidth = v; }
    bool childForceExpandHeight() const { return m_ChildForceExpandHeight; }
    void setChildForceExpandHeight(bool v) { m_ChildForceExpandHeight = v; }
    bool childControlWidth() const { return m_ChildControlWidth; }
    void setChildControlWidth(bool v) { m_ChildControlWidth = v; }
    bool childControlHeight() const { return m_ChildControlHeight; }
    void setChildControlHeight(bool v) { m_ChildControlHeight = v; }
    bool reverseArrangement() const { return m_ReverseArrangement; }
    void setReverseArrangement(bool v) { m_ReverseArrangement = v; }

  protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

    float m_Spacing = 0;
    bool m_ChildForceExpandWidth = true;
    bool m_ChildForceExpandHeight = true;
    bool m_ChildControlWidth = true;
    bool m_ChildControlHeight = true;
    bool m_ReverseArrangement = false;

  private:
    void GetChildSizes(const RectTransform& child, int axis, bool controlSize, bool forceExpand,
                       float& min, float& preferred, float& flexible) const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    RC_COMPONENT(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup)

  public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    RC_COMPONENT(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup)

  public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

enum class GridCorner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
enum class GridAxis { Horizontal = 0, Vertical = 1 };
enum class GridConstraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };
RC_UI_ENUM_JSON(GridCorner, "UpperLeft", "UpperRight", "LowerLeft", "LowerRight")
RC_UI_ENUM_JSON(GridAxis, "Horizontal", "Vertical")
RC_UI_ENUM_JSON(GridConstraint, "Flexible", "FixedColumnCount", "FixedRowCount")

// Children in cells of `cellSize`, `spacing` apart, filled from `startCorner` along
// `startAxis`. The number of columns (or rows) is fixed by the constraint, or as many as
// fit the group's rectangle when flexible; the block of used cells is placed by the child
// alignment.
class GridLayoutGroup : public LayoutGroup {
    RC_COMPONENT(GridLayoutGroup, LayoutGroup)

  public:
    static void DeclareFields(FieldList<GridLayoutGroup>& f);

    GridCorner startCorner() const { return m_StartCorner; }
    void setStartCorner(GridCorner c) { m_StartCorner = c; }
    GridAxis startAxis() const { return m_StartAxis; }
    void setStartAxis(GridAxis a) { m_StartAxis = a; }
    Vec2 cellSize() const { return m_CellSize; }
    void setCellSize(Vec2 s) { m_CellSize = s; }
    Vec2 spacing() const { return m_Spacing; }
    void setSpacing(Vec2 s) { m_Spacing = s; }
    GridConstraint constraint() const { return m_Constraint; }
    void setConstraint(GridConstraint c) { m_Constraint = c; }
    int constraintCount() const { return m_ConstraintCount; }
    void setConstraintCount(int n) { m_ConstraintCount = n < 1 ? 1 : n; }

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
    void SetLayoutVertical() override { SetCellsAlongAxis(1); }

  private:
    void SetCellsAlongAxis(int axis);

    GridCorner m_StartCorner = GridCorner::UpperLeft;
    GridAxis m_StartAxis = GridAxis::Horizontal;
    Vec2 m_CellSize{100, 100};
    Vec2 m_Spacing{0, 0};
    GridConstraint m_Constraint = GridConstraint::Flexible;
    int m_ConstraintCount = 2;
};

// Runs the layout pass over a subtree (a canvas calls it on its node).
struct LayoutRebuilder {
    static void Rebuild(Node& root);
};

}  // namespace rc
