/*
 * A trigger entry on either gate goes up to the DoublePortal above it, which marks itself done and
 * can destroy the nodes of the gates below it. Label and material come from the gate's own fields
 * and are applied at start.
 */
#include "game/Gameplay/Props/Portal.hpp"

#include "engine/core/Node.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/ui/Text.hpp"

namespace rc {

void Portal::DeclareFields(FieldList<Portal>& f) {
    f.Add("positive", &Portal::positive)
        .Add("fillAmount", &Portal::fillAmount)
        .Add("text", &Portal::text)
        .Add("positiveMaterial", &Portal::positiveMaterial)
        .Add("negativeMaterial", &Portal::negativeMaterial);
}

void Portal::RefreshDisplay() {
    if (Text* label = node().GetComponentInChildren<Text>()) label->setText(text);
    const std::shared_ptr<Material>& look = positive ? positiveMaterial : negativeMaterial;
    for (const auto& child : node().children())
        if (Renderer* renderer = child->GetComponent<Renderer>()) renderer->setMaterial(look);
}

void Portal::Start() {
    RefreshDisplay();
}

void Portal::OnTriggerEnter(Collider& /*other*/) {
    DoublePortal* pair = node().GetComponentInParent<DoublePortal>();
    if (pair && !pair->Done()) pair->OnPortalTriggered(true);
}

void DoublePortal::OnPortalTriggered(bool destroy) {
    // Set even when the gates stay: OnTriggerEnter checks it, so a later entry into either gate is
    // ignored.
    m_Done = true;
    if (!destroy) return;
    for (Portal* gate : node().GetComponentsInChildren<Portal>(true)) Destroy(&gate->node());
}

}  // namespace rc
