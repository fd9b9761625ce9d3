/*
 * Sends a click on its node's button to the one handler of the main interface that the action
 * field selects. Start attaches the click and Press does the dispatch.
 */
#include "game/UI/Common/MainUIButton.hpp"

#include "engine/core/Node.hpp"
#include "engine/ui/Button.hpp"
#include "game/UI/BattleUI/BattleMainUI.hpp"

namespace rc {

void MainUIButton::DeclareFields(FieldList<MainUIButton>& f) {
    f.Add("action", &MainUIButton::action);
}

void MainUIButton::Start() {
    if (auto* button = GetComponent<Button>())
        button->onClick().AddListener([self = Ref<MainUIButton>(this)] {
            if (MainUIButton* b = self.get()) b->Press();
        });
}

void MainUIButton::Press() {
    // Looked up on each press instead of being cached, so the button needs no main interface above
    // it when it starts.
    BattleMainUI* ui = node().GetComponentInParent<BattleMainUI>(true);
    if (!ui) return;
    // A value matching no case does nothing.
    switch (action) {
        case MainUIAction::Setting:
            ui->OnClickSetting();
            break;
        case MainUIAction::LevelList:
            ui->OnClickLevelList();
            break;
        case MainUIAction::Restart:
            ui->OnClickRestart();
            break;
        case MainUIAction::GoBack:
            ui->OnClickGoBack();
            break;
        case MainUIAction::AdSkipLevel:
            ui->OnClickAdSkipLevel();
            break;
    }
}

}  // namespace rc
