#pragma once

#include "engine/core/Node.hpp"
#include "game/Battle/ViewEntity.hpp"

namespace rc {

// A step of the finish stretch: the player character stepping on it is offered its reward
// multiplier. A non-player on the "Npc" layer reaching it first uses it up.
class WinStepTrigger : public ViewEntity {
    RC_COMPONENT(WinStepTrigger, ViewEntity)

  public:
    static constexpr const char* winFXPath = "Scene/Battle/Effects/WinFX";

    static void DeclareFields(FieldList<WinStepTrigger>& f);

    void ShowHitFX();

    // Hides the hit effect until somebody shows it.
    void Start() override;
    void OnTriggerEnter(Collider& other) override;

    int multi = 1;
    Ref<Node> hitFX;
    // Used up by a non-player.
    bool hit = false;

  private:
    void SpawnWinFX(const Vec3& position);
};

}  // namespace rc
