/*
 * Registers `dir` under its own name in the component's field list.
 */
#include "game/Gameplay/Trigger/JumpOutCarTrigger.hpp"

namespace rc {

void JumpOutCarTrigger::DeclareFields(FieldList<JumpOutCarTrigger>& f) {
    f.Add("dir", &JumpOutCarTrigger::dir);
}

}  // namespace rc
