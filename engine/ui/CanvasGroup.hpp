#pragma once

#include "engine/core/Component.hpp"

namespace rc {

class Node;

// Settings for a whole subtree of a canvas at once: `alpha` multiplies the alpha of every
// graphic below it, `interactable` false makes every control below it non-interactable,
// `blocksRaycasts` false lets the pointer pass through every graphic below it. Groups
// nest and multiply (or both have to allow) up to one that ignores its parent groups.
class CanvasGroup : public Component {
    RC_COMPONENT(CanvasGroup, Component)

  public:
    static void DeclareFields(FieldList<CanvasGroup>& f);

    float alpha() const { return m_Alpha; }
    // Kept within 0..1.
    void setAlpha(float value);
    bool interactable() const { return m_Interactable; }
    void setInteractable(bool value) { m_Interactable = value; }
    bool blocksRaycasts() const { return m_BlocksRaycasts; }
    void setBlocksRaycasts(bool value) { m_BlocksRaycasts = value; }
    bool ignoreParentGroups() const { return m_IgnoreParentGroups; }
    void setIgnoreParentGroups(bool value) { m_IgnoreParentGroups = value; }

    // What the enabled groups on `node` and above it make of it; 1 / true without any.
    static float GroupAlpha(const Node& node);
    static bool GroupsAllowInteraction(const Node& node);
    static bool GroupsAllowRaycasts(const Node& node);

  private:
    float m_Alpha = 1;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
    bool m_IgnoreParentGroups = false;
};

}  // namespace rc
