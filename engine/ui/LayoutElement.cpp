/*
 * Works out one size figure for a rectangle by polling the components on its node. The public
 * functions differ only in which getter they hand to a shared scan, picked by axis: 0 reads
 * widths, anything else reads heights. Nothing is cached, so each call walks the components again
 * and sees their current values.
 */
#include "engine/ui/LayoutElement.hpp"

#include <algorithm>
#include <climits>

#include "engine/core/Node.hpp"
#include "engine/ui/RectTransform.hpp"

namespace rc {

void LayoutElement::DeclareFields(FieldList<LayoutElement>& f) {
    f.Add("m_IgnoreLayout", &LayoutElement::m_IgnoreLayout)
        .Add("m_MinWidth", &LayoutElement::m_MinWidth)
        .Add("m_MinHeight", &LayoutElement::m_MinHeight)
        .Add("m_PreferredWidth", &LayoutElement::m_PreferredWidth)
        .Add("m_PreferredHeight", &LayoutElement::m_PreferredHeight)
        .Add("m_FlexibleWidth", &LayoutElement::m_FlexibleWidth)
        .Add("m_FlexibleHeight", &LayoutElement::m_FlexibleHeight)
        .Add("m_LayoutPriority", &LayoutElement::m_LayoutPriority);
}

namespace {
// Starts below any usual priority so that the first opinion replaces the fallback. ILayoutElement
// is not a Component, hence the dynamic_cast on every enabled component.
template <class F>
float LayoutProperty(const RectTransform& rect, F property, float fallback) {
    float value = fallback;
    int best = INT_MIN;
    for (const auto& c : rect.node().components()) {
        if (!c->enabled()) continue;
        const auto* e = dynamic_cast<const ILayoutElement*>(c.get());
        if (!e) continue;
        const int priority = e->layoutPriority();
        if (priority < best) continue;
        const float v = property(*e);
        // Skipped before `best` is raised, so silence at a high priority hides nothing: a
        // LayoutElement with preferred width -1 at priority 1 leaves an image's 64 at priority 0
        // in force.
        if (v < 0) continue;
        if (priority > best) {
            value = v;
            // At equal priority the larger value wins, whatever the component order.
            best = priority;
        } else if (v > value) {
            value = v;
        }
    }
    return value;
}
}  // namespace

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
    return axis == 0 ? LayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0)
                     : LayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0);
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
    const float preferred =
        axis == 0 ? LayoutProperty(
                        rect, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0)
                  : LayoutProperty(
                        rect, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0);
    // With a minimum of 80 and a preferred size of 50 this gives 80.
    return std::max(GetMinSize(rect, axis), preferred);
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
    return axis == 0 ? LayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0)
                     : LayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0);
}

}  // namespace rc
