#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/render/Material.hpp"

namespace rc {

// One gate of a pair (DoublePortal above it): shows its label and its positive or
// negative look, and passing it makes the pair vanish.
class Portal : public Component {
    RC_COMPONENT(Portal, Component)

  public:
    static void DeclareFields(FieldList<Portal>& f);

    // Puts `text` on the first label below the gate and the material for `positive` on
    // every direct child that draws. The gate does it before its first frame; whatever
    // edits its values afterwards calls it again.
    void RefreshDisplay();

    void Start() override;
    void OnTriggerEnter(Collider& other) override;

    bool positive = false;
    float fillAmount = 0;
    std::string text;
    std::shared_ptr<Material> positiveMaterial;
    std::shared_ptr<Material> negativeMaterial;
};

// A gate whose look is the one its asset gives it: it does not refresh its display when
// it starts.
class StockPortal : public Portal {
    RC_COMPONENT(StockPortal, Portal)

  public:
    void Start() override {}
};

// The parent of a pair of gates: the first pass through either gate uses the pair up.
class DoublePortal : public Component {
    RC_COMPONENT(DoublePortal, Component)

  public:
    bool Done() const { return m_Done; }

    // Uses the pair up; with `destroy` every gate below it goes too.
    void OnPortalTriggered(bool destroy);

  private:
    bool m_Done = false;
};

}  // namespace rc
