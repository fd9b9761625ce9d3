#pragma once

#include <string>

#include "engine/core/Component.hpp"

namespace rc {

// A button of the level's main interface: its click runs the main panel's handler named by
// `action` ("GoBack", "Restart", "LevelList", "AdSkipLevel" or "Setting"), so a template
// places a button and says what it does without code of its own.
class BattleMainUIButton : public Component {
    RC_COMPONENT(BattleMainUIButton, Component)

  public:
    static void DeclareFields(FieldList<BattleMainUIButton>& f);

    void Awake() override;
    // Runs the handler on the nearest main panel above; an unknown action is logged.
    void Click();

    std::string action;
};

}  // namespace rc
