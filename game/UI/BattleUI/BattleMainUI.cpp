/*
 * Switches the panel between its home and in-level looks, shows the level number, and converts
 * level positions for widgets drawn by the UI camera. Awake finds the widget manager and shows the
 * home look; Init then supplies the controller whose level number goes on the label. The remaining
 * button handlers only pass the click to the listener. Each reference is tested before use, so an
 * absent object turns its step into a no-op.
 */
#include "game/UI/BattleUI/BattleMainUI.hpp"

#include <fmt/format.h>

#include "framework/Localization/LocalizationText.hpp"
#include "game/Battle/Battle3DScene.hpp"
#include "game/Battle/BattleSceneViewController.hpp"
#include "game/Shell/Game.hpp"

namespace rc {

void BattleMainUI::DeclareFields(FieldList<BattleMainUI>& f) {
    f.Add("m_Level", &BattleMainUI::m_Level)
        .Add("m_BattleWidgetInfoController", &BattleMainUI::m_BattleWidgetInfoController)
        .Add("userName", &BattleMainUI::userName)
        .Add("levelText", &BattleMainUI::levelText)
        .Add("battleObjs", &BattleMainUI::battleObjs)
        .Add("homeObjs", &BattleMainUI::homeObjs);
}

void BattleMainUI::setUiListener(IBattleMainUI* listener) {
    // The cross-cast finds the Lifetime base of the object behind the interface, which lets the
    // reference notice its destruction; it gives null for an object without that base.
    m_UiListener = Ref<IBattleMainUI>(dynamic_cast<const Lifetime*>(listener), listener);
}

void BattleMainUI::Awake() {
    PanelCommon::Awake();
    if (!m_BattleWidgetInfoController.get())
        m_BattleWidgetInfoController = GetComponentInChildren<BattleUIWidgetInfoController>(true);
    ShowHome();
    // Blank until a level is known. An Init that ran before Awake would have its label wiped here.
    if (Text* t = levelText.get()) t->setText("");
}

void BattleMainUI::Start() {
    PanelCommon::Start();
    if (Text* t = userName.get())
        if (Game* game = Game::Instance())
            if (GameUser* user = game->user()) t->setText(user->name());
}

void BattleMainUI::Init(BattleController* controller) {
    m_BattleController = controller;
    // With a null controller the previous level number and its label stay.
    if (controller) setLevel(controller->level());
}

void BattleMainUI::setLevel(int value) {
    m_Level = value;
    Text* t = levelText.get();
    if (!t) return;
    // A label with a key takes the text of the player's language, relabelled on a switch.
    if (auto* localized = t->GetComponent<LocalizationText>())
        localized->SetFormatArgs({fmt::format("{0}", value)});
    else
        t->setText(fmt::format("Level {0}", value));
}

// The home list is applied second, so a node in both lists follows the home state.
void BattleMainUI::ShowObjects(bool inLevel) {
    for (const Ref<Node>& n : battleObjs)
        if (Node* o = n.get()) o->SetActive(inLevel);
    for (const Ref<Node>& n : homeObjs)
        if (Node* o = n.get()) o->SetActive(!inLevel);
}

void BattleMainUI::ShowHome() {
    ShowObjects(false);
}

void BattleMainUI::ShowBattle() {
    ShowObjects(true);
}

void BattleMainUI::OnClickStart() {
    if (BattleController* controller = m_BattleController.get()) controller->GameStart();
    ShowBattle();
    if (auto* scene = node().GetComponentInParent<BattleSceneViewController>(true))
        scene->PlayBattleMusic();
}

NumInfoUi* BattleMainUI::AddNumInfo(int showNum, Node* refer, const Vec3& offset, bool moveUp,
                                    const Vec3& targetUVPos, bool follow) {
    BattleUIWidgetInfoController* widgets = m_BattleWidgetInfoController.get();
    if (!widgets) return nullptr;
    Ref<BattleMainUI> self(this);
    // The widget gets a callback holding a Ref instead of a bare pointer, because it may ask for a
    // position after this panel is gone; it then gets the origin.
    return widgets->AddNumInfo(
        showNum, refer, offset, moveUp, targetUVPos, follow,
        [self](const Vec3& worldPos, const Vec3& uiOffset) {
            BattleMainUI* ui = self.get();
            return ui ? ui->WorldPosToUICameraPos(worldPos, uiOffset) : Vec3{0, 0, 0};
        });
}

// Viewport coordinates link the two cameras: a point at the centre of the level camera's view has
// x and y 0.5 and lands at the centre of the UI camera's view. The offset is added after the
// conversion, so it is in UI world units.
Vec3 BattleMainUI::WorldPosToUICameraPos(const Vec3& worldPos, const Vec3& offset) const {
    BattleController* controller = m_BattleController.get();
    Battle3DScene* map = controller ? controller->battle3DScene() : nullptr;
    Camera* levelCamera = map ? map->Camera() : nullptr;
    Camera* ui = uiCamera();
    if (!levelCamera || !ui) return {0, 0, 0};
    const Vec3 viewport = levelCamera->WorldToViewportPoint(worldPos);
    return ui->ViewportToWorldPoint(viewport) + offset;
}

// This and the handlers below go through the virtual uiListener(), not m_UiListener, because a
// subclass may keep its listener in a member of its own.
void BattleMainUI::OnClickGoBack() {
    if (IBattleMainUI* l = uiListener()) l->OnClickGoBack();
}

void BattleMainUI::OnClickRestart() {
    if (IBattleMainUI* l = uiListener()) l->OnClickRestart();
}

void BattleMainUI::OnClickLevelList() {
    if (IBattleMainUI* l = uiListener()) l->OnClickLevelList();
}

void BattleMainUI::OnClickAdSkipLevel() {
    if (IBattleMainUI* l = uiListener()) l->OnClickAdSkipLevel();
}

void BattleMainUI::OnClickSetting() {
    if (IBattleMainUI* l = uiListener()) l->OnClickSetting();
}

}  // namespace rc
