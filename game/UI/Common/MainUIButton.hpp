#pragma once

#include <string>

#include "engine/core/Component.hpp"
#include "engine/ui/EnumJson.hpp"

namespace rc {

// The main interface's handlers a button can be bound to.
enum class MainUIAction { Setting = 0, LevelList = 1, Restart = 2, GoBack = 3, AdSkipLevel = 4 };
RC_UI_ENUM_JSON(MainUIAction, "Setting", "LevelList", "Restart", "GoBack", "AdSkipLevel")

// Binds the button of its node to one handler of the level's main interface above it, so
// the interface asset says which button does what.
class MainUIButton : public Component {
    RC_COMPONENT(MainUIButton, Component)

  public:
    static void DeclareFields(FieldList<MainUIButton>& f);

    void Start() override;
    // What a click does: the handler of the main interface above, when there is one.
    void Press();

    MainUIAction action = MainUIAction::Setting;
};

}  // namespace rc
