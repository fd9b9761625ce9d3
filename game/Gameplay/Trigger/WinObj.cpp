/*
 * Registers `go` and looks up the level controller on demand, keeping it for later calls.
 */
#include "game/Gameplay/Trigger/WinObj.hpp"

#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "framework/Anim/ZRoleAnim.hpp"
#include "framework/Anim/ZTransformAnim.hpp"
#include "framework/Anim/ZTranslateAnim.hpp"
#include "game/Battle/MBattleDataConfig.hpp"
#include "game/Gameplay/Enemy/Enemy.hpp"
#include "game/Gameplay/MBattleController.hpp"
#include "game/Gameplay/Player/Player.hpp"
#include "game/Gameplay/Role/RagdollCtrl.hpp"
#include "game/Gameplay/Trigger/BattleResultChecker.hpp"
#include "game/Gameplay/Trigger/ResultChecker.hpp"
#include "game/Gameplay/Vehicle/Vehicle.hpp"

namespace rc {

void WinObj::DeclareFields(FieldList<WinObj>& f) {
    f.Add("go", &WinObj::go);
}

MBattleController* WinObj::MBattleController() {
    // A failed lookup or cast leaves the handle null, so the next call searches again. The type is
    // written with rc:: because inside this class the bare name means the method.
    if (!m_MBattleController)
        m_MBattleController = dynamic_cast<rc::MBattleController*>(battleController());
    return m_MBattleController.get();
}

}  // namespace rc
