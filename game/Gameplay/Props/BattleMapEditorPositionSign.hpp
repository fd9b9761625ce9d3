#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace rc {

// Marks a place in a level for whoever builds it: a level editor draws a solid cube of
// `color` there, as large as the node's local scale. It does nothing in the game.
class BattleMapEditorPositionSign : public Component {
    RC_COMPONENT(BattleMapEditorPositionSign, Component)

  public:
    static void DeclareFields(FieldList<BattleMapEditorPositionSign>& f);

    Color color = Color::green();
};

}  // namespace rc
