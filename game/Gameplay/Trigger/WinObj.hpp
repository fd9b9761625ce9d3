#pragma once

#include "engine/core/Node.hpp"
#include "game/Battle/ViewEntity.hpp"

namespace rc {

class MBattleController;

// A goal object of the finish; levels place it, nothing in the game acts on it yet.
class WinObj : public ViewEntity {
    RC_COMPONENT(WinObj, ViewEntity)

  public:
    static void DeclareFields(FieldList<WinObj>& f);

    // The level controller among the ancestors; none when that controller is not this
    // game's.
    rc::MBattleController* MBattleController();
    virtual void OnWin() {}

    Ref<Node> go;

  private:
    Ref<rc::MBattleController> m_MBattleController;
};

}  // namespace rc
