/*
 * Adds the joypad, attack button, timer, tutorial and opening tip to the base panel, and hands the
 * player's input to the IMBattleUI listener. Awake and Start connect the controls, and Init
 * prepares the timer and the tutorial for one controller. A joypad move before the start also
 * starts the level. OnBattleStart and OnBattleEnd then change the display, write the log and
 * report to analytics.
 */
#include "game/UI/BattleUI/MBattleMainUI.hpp"

#include <fmt/format.h>

#include "engine/core/Engine.hpp"
#include "engine/platform/Log.hpp"
#include "framework/Localization/Localization.hpp"
#include "framework/Utils/TextForm.hpp"
#include "game/Battle/BattleSceneViewController.hpp"
#include "game/DataAnalyse/Analytics.hpp"
#include "game/Shell/Game.hpp"

namespace rc {

void MBattleMainUI::DeclareFields(FieldList<MBattleMainUI>& f) {
    f.Add("gameTimeText", &MBattleMainUI::gameTimeText)
        .Add("joyPad", &MBattleMainUI::joyPad)
        .Add("battleAttackBtn", &MBattleMainUI::battleAttackBtn)
        .Add("finger", &MBattleMainUI::finger)
        .Add("addNumToast", &MBattleMainUI::addNumToast)
        .Add("minusNumToast", &MBattleMainUI::minusNumToast)
        .Add("teach", &MBattleMainUI::teach)
        .Add("startHand", &MBattleMainUI::startHand)
        .Add("tips", &MBattleMainUI::tips);
}

// The listener goes into this class's own member and the base's m_UiListener is left alone, so
// code must read it through uiListener().
void MBattleMainUI::setUiListener(IBattleMainUI* listener) {
    auto* main = dynamic_cast<IMBattleUI*>(listener);
    m_MainUIListener = Ref<IMBattleUI>(dynamic_cast<const Lifetime*>(main), main);
}

void MBattleMainUI::Awake() {
    BattleMainUI::Awake();
    if (BattleAttackBtn* attack = battleAttackBtn.get()) {
        Ref<MBattleMainUI> self(this);
        attack->onClick = [self] {
            if (MBattleMainUI* ui = self.get()) ui->OnClickAttack();
        };
    }
    if (Node* f = finger.get()) f->SetActive(false);
}

void MBattleMainUI::Init(BattleController* controller) {
    BattleMainUI::Init(controller);
    if (SpriteNum* timer = gameTimeText.get()) {
        // A limit of 0, or no controller, means an untimed level. Hiding the timer's node also
        // stops the refresh in Update, which skips an inactive timer.
        const int limit = controller ? controller->limitTime() : 0;
        timer->node().SetActive(limit > 0);
        if (limit > 0) timer->setNum(limit);
    }
    if (NumShowToast* t = addNumToast.get()) t->node().SetActive(false);
    if (NumShowToast* t = minusNumToast.get()) t->node().SetActive(false);
    ShowTeach(controller);
}

void MBattleMainUI::Start() {
    BattleMainUI::Start();
    if (JoyPad* pad = joyPad.get()) {
        Ref<MBattleMainUI> self(this);
        pad->onMove = [self](Vec2 v) {
            if (MBattleMainUI* ui = self.get()) ui->OnMove(v);
        };
        pad->onStop = [self](Vec2 v) {
            if (MBattleMainUI* ui = self.get()) ui->OnStop(v);
        };
        pad->onStay = [self](Vec2 v) {
            if (MBattleMainUI* ui = self.get()) ui->OnStay(v);
        };
    }
}

// Shows the tutorial only in level 1 and only while the guide step is below the tap step. A hint
// already showing is left alone, so a repeated Init does not restart it. The step advances in
// OnBattleStart, not here, so leaving before the start does not use the tutorial up.
void MBattleMainUI::ShowTeach(BattleController* controller) {
    Teach* hint = teach.get();
    auto* level = dynamic_cast<MBattleController*>(controller);
    if (!hint || !level || level->level() != 1 || hint->showing()) return;
    Player* me = level->me();
    if (!me || Teach::curGuideStep() >= Teach::guide_step_tap) return;
    Ref<MBattleMainUI> self(this);
    // The hint is given this panel's own projection, so that it can follow the player character on
    // the UI.
    hint->Show(&me->node(), [self](const Vec3& worldPos, const Vec3& offset) {
        MBattleMainUI* ui = self.get();
        return ui ? ui->WorldPosToUICameraPos(worldPos, offset) : Vec3{0, 0, 0};
    });
    // One pointing hand at a time: two read as two things to do.
    if (hint->showing())
        if (Node* hand = startHand.get()) hand->SetActive(false);
}

void MBattleMainUI::OnClickStart() {
    if (BattleController* controller = m_BattleController.get()) controller->GameStart();
    ShowBattle();
}

void MBattleMainUI::OnMove(Vec2 vec) {
    BattleController* controller = m_BattleController.get();
    // The start comes before the move is passed on, so the listener gets this first move after
    // GameStart has been called.
    if (!controller || !controller->GameStarted()) OnClickStart();
    if (IMBattleUI* l = m_MainUIListener.get()) l->OnOptMove(vec);
}

void MBattleMainUI::OnStay(Vec2 pos) {
    if (IMBattleUI* l = m_MainUIListener.get()) l->OnOptStay(pos);
}

void MBattleMainUI::OnStop(Vec2) {
    if (IMBattleUI* l = m_MainUIListener.get()) l->OnOptStop();
}

void MBattleMainUI::OnClickSkill() {
    if (IMBattleUI* l = m_MainUIListener.get()) l->OnOptSkill();
}

void MBattleMainUI::OnClickAttack() {
    if (IMBattleUI* l = m_MainUIListener.get()) l->OnOptAttack();
    // One press uses the button up; this class only ever hides it, here and at the start of the
    // level.
    if (BattleAttackBtn* attack = battleAttackBtn.get()) attack->node().SetActive(false);
}

void MBattleMainUI::OnBattleStart() {
    // The step is set only if the hint was really on screen, so a start without it leaves the
    // guide step unchanged.
    if (Teach* hint = teach.get(); hint && hint->showing()) {
        hint->Hide();
        Teach::setCurGuideStep(Teach::guide_step_tap);
    }
    ShowBattle();
    if (BattleAttackBtn* attack = battleAttackBtn.get()) attack->node().SetActive(false);
    if (JoyPad* pad = joyPad.get()) pad->node().SetActive(true);
    BattleController* controller = m_BattleController.get();
    // Without a controller the level number last stored in the panel is reported.
    Analytics::ReportGameStarted(controller ? controller->level() : m_Level);
    Log::Info(fmt::format("game start level：{0}  ", Game::s_CurLevel()));
    ShowStartTip();
}

// Does nothing on a replay, since only a first play has firstTimeLevel() set. The toast itself
// says how long it shows, and the routine removes it after that time.
void MBattleMainUI::ShowStartTip() {
    BattleTipsCtrl* t = tips.get();
    auto* level = dynamic_cast<MBattleController*>(m_BattleController.get());
    if (!t || !level || !level->firstTimeLevel()) return;
    ToastTips* toast = t->ShowTips(startTipsId, startTipsPriority,
                                   Localization::instance().GetValue(startTipsKey));
    if (toast) StartRoutine(HideTipLater(startTipsId, toast->showTime));
}

// The id is taken by value because the coroutine outlives the call: a reference to the caller's
// temporary string would dangle after the wait. For the same reason the tips reference is read
// again afterwards.
Routine MBattleMainUI::HideTipLater(std::string tipsId, float seconds) {
    co_await WaitForSeconds{seconds};
    if (BattleTipsCtrl* t = tips.get()) t->HideTips(tipsId);
}

void MBattleMainUI::HidePlayerInfo(RoleEntity* role) {
    if (auto* widgets = dynamic_cast<MBattleUIWidgetInfoCtrl*>(widgetInfoController()))
        widgets->HidePlayerInfo(role);
}

// The score widget is added before the scene is told to go to the result screen, while the level
// is still on view. The cast drops the fraction, so a score of 12.7 shows as 12. A null result
// still leads to the result screen but is neither logged nor reported.
void MBattleMainUI::OnBattleEnd(std::shared_ptr<BattleResult> battleResult) {
    if (Teach* hint = teach.get()) hint->Hide();
    if (battleResult && battleResult->win)
        if (auto* controller = dynamic_cast<MBattleController*>(m_BattleController.get()))
            if (Player* me = controller->me())
                AddNumInfo(static_cast<int>(battleResult->score), &me->node(), winNumOffset, true,
                           winNumRise, true);
    if (auto* scene = node().GetComponentInParent<MBattleSceneViewController>(true))
        scene->GotoResultScene(battleResult);
    if (!battleResult) return;
    Log::Info(fmt::format("Game end level：{0}  score:{1}", Game::s_CurLevel(),
                          FloatToString(battleResult->score)));
    Analytics::ReportGameFinished(battleResult->win, battleResult->score, battleResult->level);
}

void MBattleMainUI::Update() {
    // Passes on frames 30, 60, 90 and so on, about twice a second at 60 frames per second, so the
    // digits are not set on every frame.
    if (Time::frameCount() % timerRefreshFrames != 0) return;
    SpriteNum* timer = gameTimeText.get();
    if (!timer || !timer->node().activeInHierarchy()) return;
    if (auto* controller = dynamic_cast<MBattleController*>(m_BattleController.get()))
        timer->setNum(controller->timeLeft());
}

}  // namespace rc
