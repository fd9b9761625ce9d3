/*
 * Works out the combined effect of canvas groups on a node by walking up its ancestors on every
 * query, with nothing cached.
 */
#include "engine/ui/CanvasGroup.hpp"

#include "engine/core/Math.hpp"
#include "engine/core/Node.hpp"

namespace rc {

namespace {

// Calls `visit` for each enabled group from `node` up, nearest first, until one ignores
// its parents or `visit` returns false.
template <class F>
void ForEachGroup(const Node& node, F&& visit) {
    for (const Node* n = &node; n; n = n->parent()) {
        bool stop = false;
        for (const auto& c : n->components()) {
            auto* group = dynamic_cast<const CanvasGroup*>(c.get());
            if (!group || !group->enabled()) continue;
            if (!visit(*group)) return;
            // Remembered rather than acted on at once, so the other groups on this node still
            // count and only its parents are skipped.
            stop = stop || group->ignoreParentGroups();
        }
        if (stop) return;
    }
}

}  // namespace

void CanvasGroup::DeclareFields(FieldList<CanvasGroup>& f) {
    f.Add("m_Alpha", &CanvasGroup::m_Alpha)
        .Add("m_Interactable", &CanvasGroup::m_Interactable)
        .Add("m_BlocksRaycasts", &CanvasGroup::m_BlocksRaycasts)
        .Add("m_IgnoreParentGroups", &CanvasGroup::m_IgnoreParentGroups);
}

void CanvasGroup::setAlpha(float value) {
    m_Alpha = Mathf::Clamp01(value);
}

float CanvasGroup::GroupAlpha(const Node& node) {
    float alpha = 1;
    ForEachGroup(node, [&](const CanvasGroup& g) {
        // Clamped here too, as DeclareFields binds the member directly and not through setAlpha.
        // Nested groups of 0.5 and 0.5 give 0.25.
        alpha *= Mathf::Clamp01(g.m_Alpha);
        return true;
    });
    return alpha;
}

bool CanvasGroup::GroupsAllowInteraction(const Node& node) {
    bool allowed = true;
    // The assignment is also the return value, so the first group that refuses ends the walk with
    // the result false.
    ForEachGroup(node, [&](const CanvasGroup& g) { return allowed = g.m_Interactable; });
    return allowed;
}

bool CanvasGroup::GroupsAllowRaycasts(const Node& node) {
    bool allowed = true;
    ForEachGroup(node, [&](const CanvasGroup& g) { return allowed = g.m_BlocksRaycasts; });
    return allowed;
}

}  // namespace rc
