#include "game/UI/BattleUI/LevelProgress.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "game/UI/BattleUI/MBattleMainUI.hpp"

namespace rc {

void LevelProgress::DeclareFields(FieldList<LevelProgress>& f) {
    f.Add("levelEndPosz", &LevelProgress::levelEndPosz)
        .Add("levelProgress", &LevelProgress::levelProgress)
        .Add("curLevelText", &LevelProgress::curLevelText)
        .Add("nextLevelText", &LevelProgress::nextLevelText)
        .Add("rivalMarker", &LevelProgress::rivalMarker);
}

MBattleController* LevelProgress::FindController() {
    if (MBattleController* live = mBattleController.get()) return live;
    // The editor test harness's interface is the other home of the bar; it is not part of
    // the game yet.
    auto* ui = node().GetComponentInParent<MBattleMainUI>(true);
    auto* found = ui ? dynamic_cast<MBattleController*>(ui->battleController()) : nullptr;
    if (found) {
        mBattleController = found;
        Init(*found);
    }
    return found;
}

void LevelProgress::Init(MBattleController& controller) {
    if (Text* t = curLevelText.get()) t->setText(fmt::format("{0}", controller.level()));
    if (Text* t = nextLevelText.get()) t->setText(fmt::format("{0}", controller.level() + 1));
    if (ResultChecker* goal = controller.resultChecker())
        levelEndPosz = goal->node().position().z - goalMargin;
}

void LevelProgress::Update() {
    MBattleController* controller = FindController();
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
    const float share = std::clamp(rival->node().position().z / levelEndPosz, 0.0f, 1.0f);
    marker->setAnchorMin({share, marker->anchorMin().y});
    marker->setAnchorMax({share, marker->anchorMax().y});
}

}  // namespace rc
