/*
 * Logs which state follows the any-state, with an empty name when there is none.
 */
#include "game/Gameplay/FSM/AnyState.hpp"

#include <string>

#include "framework/Utils/GameDebug.hpp"

namespace rc {

void AnyState::OnExit(FSMState* nextState) {
    GameDebug::Log(std::string("any  准备进入 : ") + (nextState ? nextState->className() : ""));
}

}  // namespace rc
