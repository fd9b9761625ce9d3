#pragma once

#include "engine/core/Node.hpp"

namespace rc {

class MBattleController;

// The goal volume: the rival reaching it wins the level for the rival and kills the player
// character. The player reaching it changes nothing.
class ResultChecker : public Component {
    RC_COMPONENT(ResultChecker, Component)

  public:
    static void DeclareFields(FieldList<ResultChecker>& f);

    void OnTriggerEnter(Collider& other) override;

    // Where the winning rival glides to and the losing player walks to.
    Ref<Node> enemyEscapePos;
};

}  // namespace rc
