#pragma once

#include "engine/core/Component.hpp"

namespace rc {

class RectTransform;

// What an element tells the layout groups about its size along each axis: the least it
// needs, what it would like, and its share of any extra space (negative: no opinion).
// Among the elements of one node the highest priority with an opinion wins; images and
// labels report their content at priority 0, a LayoutElement its fields at priority 1.
class ILayoutElement {
  public:
    virtual ~ILayoutElement() = default;
    // Called bottom-up before the sizes along that axis are read.
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const { return -1; }
    virtual float preferredWidth() const { return -1; }
    virtual float flexibleWidth() const { return -1; }
    virtual float minHeight() const { return -1; }
    virtual float preferredHeight() const { return -1; }
    virtual float flexibleHeight() const { return -1; }
    virtual int layoutPriority() const { return 0; }
};

// Sizes set by hand for layout groups, or `ignoreLayout` to leave the node out of its
// parent's layout group altogether.
class LayoutElement : public Component, public ILayoutElement {
    RC_COMPONENT(LayoutElement, Component)

  public:
    static void DeclareFields(FieldList<LayoutElement>& f);

    bool ignoreLayout() const { return m_IgnoreLayout; }
    void setIgnoreLayout(bool value) { m_IgnoreLayout = value; }
    float minWidth() const override { return m_MinWidth; }
    void setMinWidth(float v) { m_MinWidth = v; }
    float minHeight() const override { return m_MinHeight; }
    void setMinHeight(float v) { m_MinHeight = v; }
    float preferredWidth() const override { return m_PreferredWidth; }
    void setPreferredWidth(float v) { m_PreferredWidth = v; }
    float preferredHeight() const override { return m_PreferredHeight; }
    void setPreferredHeight(float v) { m_PreferredHeight = v; }
    float flexibleWidth() const override { return m_FlexibleWidth; }
    void setFlexibleWidth(float v) { m_FlexibleWidth = v; }
    float flexibleHeight() const override { return m_FlexibleHeight; }
    void setFlexibleHeight(float v) { m_FlexibleHeight = v; }
    int layoutPriority() const override { return m_LayoutPriority; }
    void setLayoutPriority(int v) { m_LayoutPriority = v; }

  private:
    bool m_IgnoreLayout = false;
    float m_MinWidth = -1, m_MinHeight = -1;
    float m_PreferredWidth = -1, m_PreferredHeight = -1;
    float m_FlexibleWidth = -1, m_FlexibleHeight = -1;
    int m_LayoutPriority = 1;
};

// The sizes layout groups use for a rectangle, from the layout elements on its node
// (enabled components only; 0 where none has an opinion). The preferred size is never
// below the minimum.
struct LayoutUtility {
    static float GetMinSize(const RectTransform& rect, int axis);
    static float GetPreferredSize(const RectTransform& rect, int axis);
    static float GetFlexibleSize(const RectTransform& rect, int axis);
    static float GetMinWidth(const RectTransform& rect) { return GetMinSize(rect, 0); }
    static float GetPreferredWidth(const RectTransform& rect) { return GetPreferredSize(rect, 0); }
    static float GetFlexibleWidth(const RectTransform& rect) { return GetFlexibleSize(rect, 0); }
    static float GetMinHeight(const RectTransform& rect) { return GetMinSize(rect, 1); }
    static float GetPreferredHeight(const RectTransform& rect) { return GetPreferredSize(rect, 1); }
    static float GetFlexibleHeight(const RectTransform& rect) { return GetFlexibleSize(rect, 1); }
};

}  // namespace rc
