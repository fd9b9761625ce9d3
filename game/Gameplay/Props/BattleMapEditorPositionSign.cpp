/*
 * Registers the marker's colour as a named field.
 */
#include "game/Gameplay/Props/BattleMapEditorPositionSign.hpp"

namespace rc {

void BattleMapEditorPositionSign::DeclareFields(FieldList<BattleMapEditorPositionSign>& f) {
    f.Add("color", &BattleMapEditorPositionSign::color);
}

}  // namespace rc
