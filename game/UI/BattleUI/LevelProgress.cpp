/*
 * Shows how far the player character has run as a share of the track, and moves a rival marker on
 * the same scale. Update asks FindController for the level controller, and a successful search
 * runs Init, which writes the labels and derives the end of the track. Progress is measured along
 * z from 0.
 */
#include "game/UI/BattleUI/LevelProgress.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "game/Editor/EditorTestUI.hpp"
#include "game/UI/BattleUI/MBattleMainUI.hpp"

namespace rc {

void LevelProgress::DeclareFields(FieldList<LevelProgress>& f) {
    f.Add("levelEndPosz", &LevelProgress::levelEndPosz)
        .Add("levelProgress", &LevelProgress::levelProgress)
        .Add("curLevelText", &LevelProgress::curLevelText)
        .Add("nextLevelText", &LevelProgress::nextLevelText)
        .Add("rivalMarker", &LevelProgress::rivalMarker);
}

// The found controller is cached. Once that reference reads null the search runs again, and Init
// with it, so labels and end position follow the new controller.
MBattleController* LevelProgress::FindController() {
    if (MBattleController* live = mBattleController.get()) return live;
    // The level's main interface, else the editor test harness's interface.
    BattleController* any = nullptr;
    if (auto* ui = node().GetComponentInParent<MBattleMainUI>(true))
        any = ui->battleController();
    else if (auto* test = node().GetComponentInParent<MEditorTestUI>(true))
        any = test->battleController();
    auto* found = dynamic_cast<MBattleController*>(any);
    if (found) {
        mBattleController = found;
        Init(*found);
    }
    return found;
}

void LevelProgress::Init(MBattleController& controller) {
    if (Text* t = curLevelText.get()) t->setText(fmt::format("{0}", controller.level()));
    if (Text* t = nextLevelText.get()) t->setText(fmt::format("{0}", controller.level() + 1));
    // A goal at z 104 gives an end of 100, so a player at z 50 fills half the bar. Without a goal
    // the declared field keeps its value.
    if (ResultChecker* goal = controller.resultChecker())
        levelEndPosz = goal->node().position().z - goalMargin;
}

void LevelProgress::Update() {
    MBattleController* controller = FindController();
    // An end of zero or less would make the divisions below meaningless.
    if (!controller || !controller->GameStarted() || levelEndPosz <= 0) return;
    Player* me = controller->me();
    Slider* bar = levelProgress.get();
    if (me && bar) bar->setValue(me->node().position().z / levelEndPosz);
    RectTransform* marker = rivalMarker.get();
    Enemy* rival = controller->enemy();
    if (!marker) return;
    // A level without a rival has nothing to mark.
    marker->node().SetActive(rival != nullptr);
    if (!rival) return;
    // A rival behind the start stays at 0 and one past the end at 1. Giving both anchors the same
    // x moves the marker without stretching it.
    const float share = std::clamp(rival->node().position().z / levelEndPosz, 0.0f, 1.0f);
    marker->setAnchorMin({share, marker->anchorMin().y});
    marker->setAnchorMax({share, marker->anchorMax().y});
}

}  // namespace rc
