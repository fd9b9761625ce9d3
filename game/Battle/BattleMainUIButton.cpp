/*
 * Connects a button to the level's main panel: Awake adds a click listener to the Button on the
 * same node, and Click looks up the panel above and picks its handler by the exact text of
 * `action`.
 */
#include "game/Battle/BattleMainUIButton.hpp"

#include "engine/ui/Button.hpp"
#include "framework/Utils/GameDebug.hpp"
#include "game/UI/BattleUI/BattleMainUI.hpp"

namespace rc {

void BattleMainUIButton::DeclareFields(FieldList<BattleMainUIButton>& f) {
    f.Add("action", &BattleMainUIButton::action);
}

void BattleMainUIButton::Awake() {
    Button* button = GetComponent<Button>();
    if (!button) return;
    // The listener keeps a Ref instead of `this`, so a click after the component's destruction
    // finds null and does nothing.
    Ref<BattleMainUIButton> self(this);
    button->onClick().AddListener([self] {
        if (BattleMainUIButton* b = self.get()) b->Click();
    });
}

void BattleMainUIButton::Click() {
    BattleMainUI* panel = node().GetComponentInParent<BattleMainUI>(true);
    if (!panel) return;
    if (action == "GoBack")
        panel->OnClickGoBack();
    else if (action == "Restart")
        panel->OnClickRestart();
    else if (action == "LevelList")
        panel->OnClickLevelList();
    else if (action == "AdSkipLevel")
        panel->OnClickAdSkipLevel();
    else if (action == "Setting")
        panel->OnClickSetting();
    else
        GameDebug::LogError("BattleMainUIButton: unknown action \"" + action + "\"");
}

}  // namespace rc
