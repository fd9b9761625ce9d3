/*
 * Shows a tested level's state and passes the designer's input on. Joypad and attack events go to
 * mainUIListener, which the harness sets to itself, and from there to the level controller; calls
 * in the other direction switch banners, buttons and number widgets. The base class handles the
 * result text, the restart button and the mapping from level to UI positions, and the game's
 * subclass adds the rest. Init must supply the harness first, since the controller is reached
 * through it on each use.
 */
#include "game/Editor/EditorTestUI.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/RectTransform.hpp"
#include "framework/UI/JoyPadEvent.hpp"
#include "framework/Utils/GameDebug.hpp"
#include "framework/Utils/TextForm.hpp"
#include "game/Editor/BattleSceneEditorTest.hpp"
#include "game/Gameplay/Player/Player.hpp"
#include "game/UI/Widget/BattleUIWidgetInfoController.hpp"

namespace rc {

void EditorTestUI::DeclareFields(FieldList<EditorTestUI>& f) {
    f.Add("testResultText", &EditorTestUI::testResultText)
        .Add("m_BattleWidgetInfoController", &EditorTestUI::m_BattleWidgetInfoController)
        .Add("restartButton", &EditorTestUI::restartButton);
}

void EditorTestUI::Start() {
    PanelCommon::Start();
    if (Text* t = testResultText.get()) t->setText("");
    if (!m_BattleWidgetInfoController.get())
        m_BattleWidgetInfoController = GetComponentInChildren<BattleWidgetInfoController>(true);
    if (Button* b = restartButton.get()) {
        // The handler holds a Ref and checks it at each click, so a click that comes after this
        // interface is gone does nothing.
        Ref<EditorTestUI> self(this);
        b->onClick().AddListener([self] {
            if (EditorTestUI* ui = self.get()) ui->OnClickRestart();
        });
    }
}

void EditorTestUI::Init(BattleSceneEditorTest* ctrl) {
    m_Ctrl = ctrl;
}

// Null until Init has run, and again once the harness or its controller is gone, so callers test
// it each time.
BattleController* EditorTestUI::battleController() const {
    BattleSceneEditorTest* h = m_Ctrl.get();
    return h ? h->controller() : nullptr;
}

void EditorTestUI::OnClickRestart() {
    if (BattleSceneEditorTest* h = m_Ctrl.get()) h->Restart();
}

// Goes through viewport coordinates, which do not depend on either camera's size or projection: a
// point in the middle of the level camera's view, (0.5, 0.5), lands in the middle of the UI
// camera's view and is then moved by `offset`. If either camera is absent the origin is returned
// without the offset.
Vec3 EditorTestUI::WorldPosToUICameraPos(const Vec3& worldPos, const Vec3& offset) const {
    BattleController* controller = battleController();
    Battle3DScene* map = controller ? controller->battle3DScene() : nullptr;
    Camera* levelCamera = map ? map->Camera() : nullptr;
    Camera* ui = uiCamera();
    if (!levelCamera || !ui) return {0, 0, 0};
    return ui->ViewportToWorldPoint(levelCamera->WorldToViewportPoint(worldPos)) + offset;
}

// TestShowResult is virtual, so a subclass's banners change along with the text.
void EditorTestUI::OnBattleEnd(std::shared_ptr<BattleResult> result) {
    TestShowResult(std::move(result));
}

void EditorTestUI::TestShowResult(std::shared_ptr<BattleResult> result) {
    // Stored before the null test: a null result clears shownResult() but leaves the text on
    // screen as it was.
    m_ShownResult = result;
    if (!result) return;
    // Builds three lines: a win with 2 stars reads 胜利, then 2星, then the score followed by 分. A
    // loss starts with 失败.
    if (Text* t = testResultText.get())
        t->setText(std::string(result->win ? "胜利" : "失败") +
                   fmt::format("\n{0}星", result->star) +
                   fmt::format("\n{0}分", FloatToString(result->score)));
}

void MEditorTestUI::DeclareFields(FieldList<MEditorTestUI>& f) {
    f.Add("timeText", &MEditorTestUI::timeText)
        .Add("joyPad", &MEditorTestUI::joyPad)
        .Add("attackBtn", &MEditorTestUI::attackBtn)
        .Add("failObj", &MEditorTestUI::failObj)
        .Add("winObj", &MEditorTestUI::winObj)
        .Add("addNumToast", &MEditorTestUI::addNumToast)
        .Add("minusNumToast", &MEditorTestUI::minusNumToast)
        .Add("targetText", &MEditorTestUI::targetText)
        .Add("fingerIcon", &MEditorTestUI::fingerIcon);
}

void MEditorTestUI::Start() {
    // The base step binds the restart button and finds the widget controller, which AddNumInfo and
    // UpdateHealth depend on.
    EditorTestUI::Start();
    Ref<MEditorTestUI> self(this);
    if (JoyPad* pad = joyPad.get()) {
        pad->onMove = [self](Vec2 v) {
            if (MEditorTestUI* ui = self.get()) ui->OnMove(v);
        };
        pad->onStop = [self](Vec2 v) {
            if (MEditorTestUI* ui = self.get()) ui->OnStop(v);
        };
        pad->onStay = [self](Vec2 v) {
            if (MEditorTestUI* ui = self.get()) ui->OnStay(v);
        };
    }
    if (BattleAttackBtn* attack = attackBtn.get())
        attack->onClick = [self] {
            if (MEditorTestUI* ui = self.get()) ui->OnAttack();
        };
    // The goal hint returns in StartLevel and one of the banners in TestShowResult. Any of the
    // three may be unset.
    for (Node* n : {failObj.get(), winObj.get(), targetText.get()})
        if (n) n->SetActive(false);
}

// The harness calls this as soon as it has made the interface, so both toasts are hidden without
// waiting for Start.
void MEditorTestUI::Init(BattleSceneEditorTest* ctrl) {
    EditorTestUI::Init(ctrl);
    if (NumShowToast* t = addNumToast.get()) t->node().SetActive(false);
    if (NumShowToast* t = minusNumToast.get()) t->node().SetActive(false);
}

void MEditorTestUI::StartLevel() {
    BattleController* controller = battleController();
    // Lets OnMove call this for each move event: only a level that has not started gets past here.
    if (!controller || controller->GameStarted()) return;
    if (Node* hint = targetText.get()) hint->SetActive(true);
    controller->GameStart();
}

void MEditorTestUI::OnMove(Vec2 vec) {
    // Runs ahead of the listener, so the first move both starts the level and already steers the
    // player. OnStay and OnStop do not start it.
    StartLevel();
    if (IMBattleUI* l = mainUIListener.get()) l->OnOptMove(vec);
}

void MEditorTestUI::OnStay(Vec2 pos) {
    if (IMBattleUI* l = mainUIListener.get()) l->OnOptStay(pos);
}

// The point of release is dropped, since OnOptStop takes no position.
void MEditorTestUI::OnStop(Vec2) {
    if (IMBattleUI* l = mainUIListener.get()) l->OnOptStop();
}

void MEditorTestUI::OnClickSkill() {
    if (IMBattleUI* l = mainUIListener.get()) l->OnOptSkill();
}

// MBattleSceneEditorTest leaves OnOptAttack empty, so with that harness a press shows only in the
// log.
void MEditorTestUI::OnAttack() {
    GameDebug::Log("OnAttack");
    if (IMBattleUI* l = mainUIListener.get()) l->OnOptAttack();
}

// Joypad and attack button take turns: the level begins with the joypad alone, and OnTriggerBoss
// swaps the two.
void MEditorTestUI::OnBattleStart() {
    if (JoyPad* pad = joyPad.get()) pad->node().SetActive(true);
    if (BattleAttackBtn* attack = attackBtn.get()) attack->node().SetActive(false);
}

void MEditorTestUI::OnTriggerBoss() {
    if (JoyPad* pad = joyPad.get()) pad->node().SetActive(false);
    if (BattleAttackBtn* attack = attackBtn.get()) attack->node().SetActive(true);
}

void MEditorTestUI::TestShowResult(std::shared_ptr<BattleResult> result) {
    EditorTestUI::TestShowResult(result);
    const bool won = result && result->win;
    // A null result lights neither banner; otherwise exactly one of the two is on. The goal hint
    // goes off in each case.
    if (Node* n = failObj.get()) n->SetActive(result && !won);
    if (Node* n = winObj.get()) n->SetActive(won);
    if (Node* n = targetText.get()) n->SetActive(false);
}

NumInfoUi* MEditorTestUI::AddNumInfo(int showNum, Node* refer, const Vec3& offset, bool moveUp,
                                     const Vec3& targetUVPos, bool follow) {
    // Needs the game's own widget controller; with another kind, or none, no number is shown and
    // the caller gets null.
    auto* widgets = dynamic_cast<BattleUIWidgetInfoController*>(m_BattleWidgetInfoController.get());
    if (!widgets) return nullptr;
    Ref<MEditorTestUI> self(this);
    return widgets->AddNumInfo(
        showNum, refer, offset, moveUp, targetUVPos, follow,
        [self](const Vec3& worldPos, const Vec3& uiOffset) {
            MEditorTestUI* ui = self.get();
            return ui ? ui->WorldPosToUICameraPos(worldPos, uiOffset) : Vec3{0, 0, 0};
        });
}

void MEditorTestUI::UpdateHealth(RoleEntity* role, float weight) {
    auto* controller = dynamic_cast<MBattleController*>(battleController());
    // Once the player has achieved the goal, health updates are ignored for whatever role is
    // passed. Without a controller or player the update goes ahead.
    if (Player* me = controller ? controller->me() : nullptr; me && me->achieved()) return;
    auto* widgets = dynamic_cast<MBattleUIWidgetInfoCtrl*>(m_BattleWidgetInfoController.get());
    if (!widgets) return;
    Ref<MEditorTestUI> self(this);
    widgets->ShowPlayerInfo(
        role, weight,
        [self](const Vec3& worldPos, const Vec3& offset) {
            MEditorTestUI* ui = self.get();
            return ui ? ui->WorldPosToUICameraPos(worldPos, offset) : Vec3{0, 0, 0};
        },
        playerInfoOffset);
}

void MEditorTestUI::HidePlayerInfo(RoleEntity* role) {
    if (auto* widgets = dynamic_cast<MBattleUIWidgetInfoCtrl*>(m_BattleWidgetInfoController.get()))
        widgets->HidePlayerInfo(role);
}

// Restart asks the old interface for this and stores it in the next harness, whose ui() gives it
// to ContinuePress. It is empty when the pad or its JoyPadEvent is absent or nothing is held.
std::optional<Vec2> MEditorTestUI::HeldPress() const {
    JoyPad* pad = joyPad.get();
    JoyPadEvent* events = pad ? pad->GetComponentInChildren<JoyPadEvent>(true) : nullptr;
    if (!events || !events->pressHeld()) return std::nullopt;
    return events->pressPoint();
}

void MEditorTestUI::ContinuePress(Vec2 pressPoint) {
    JoyPad* pad = joyPad.get();
    if (JoyPadEvent* events = pad ? pad->GetComponentInChildren<JoyPadEvent>(true) : nullptr)
        events->ContinuePress(pressPoint);
}

int MEditorTestUI::SecondsLeft() const {
    BattleController* controller = battleController();
    if (!controller) return 0;
    // Truncated, so the designer's timer drops a second as soon as the level runs, where
    // the game's own timer rounds up.
    const float left = static_cast<float>(controller->limitTime()) - controller->time();
    // With a limit of 60, a level time of 0.4 leaves 59.6 and shows 59; at 61.5 the -1.5 left
    // becomes -1 and is raised to 0.
    return std::max(static_cast<int>(std::trunc(left)), 0);
}

void MEditorTestUI::Update() {
    // Without a controller the timer keeps its last number instead of jumping to 0.
    if (battleController())
        if (SpriteNum* timer = timeText.get()) timer->setNum(SecondsLeft());
    Node* finger = fingerIcon.get();
    if (!finger) return;
    const bool held = Input::GetMouseButton(0);
    finger->SetActive(held);
    if (!held) return;
    if (Camera* camera = uiCamera()) {
        const Vec2 p = Input::mousePosition();
        const Vec3 world = camera->ScreenToWorldPoint({p.x, p.y, 0});
        // Only x and y follow the pointer; the finger keeps its own z and so its depth among the
        // UI.
        finger->setPosition({world.x, world.y, finger->position().z});
    }
}

}  // namespace rc
