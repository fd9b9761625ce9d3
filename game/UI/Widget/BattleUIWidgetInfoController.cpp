/*
 * Creates the in-level widgets from templates that are either placed in the panel or loaded on
 * first need. Number pop-ups are a fresh copy for each call, while character widgets go through
 * ShowObject and HideObject under a key made from the character. Both paths ask Template for the
 * source, choose a parent, activate the widget and then call its Init, which takes over placement.
 */
#include "game/UI/Widget/BattleUIWidgetInfoController.hpp"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>

#include "engine/assets/Prefab.hpp"
#include "framework/Resource/ResourceManager.hpp"
#include "framework/Utils/GameDebug.hpp"
#include "game/Gameplay/Role/RoleEntity.hpp"
#include "game/UI/BattleUI/BattleMainUI.hpp"

namespace rc {

void BattleUIWidgetInfoController::DeclareFields(FieldList<BattleUIWidgetInfoController>& f) {
    f.Add("numInfoParent", &BattleUIWidgetInfoController::numInfoParent)
        .Add("numInfoUiPref", &BattleUIWidgetInfoController::numInfoUiPref)
        .Add("numInfoUiPath", &BattleUIWidgetInfoController::numInfoUiPath);
}

void BattleUIWidgetInfoController::Awake() {
    if (NumInfoUi* pref = numInfoUiPref.get()) pref->node().SetActive(false);
}

ZTransformAnim* BattleUIWidgetInfoController::transformAnim() {
    if (!m_ZTransformAnim.get()) m_ZTransformAnim = node().GetOrAddComponent<ZTransformAnim>();
    return m_ZTransformAnim.get();
}

// An empty path counts as a missing template. Once reported is set, later calls return at once
// without trying to load again, so each template needs its own flag.
Node* BattleUIWidgetInfoController::LoadTemplate(const std::string& path, bool& reported) {
    if (reported) return nullptr;
    auto prefab = path.empty() ? nullptr : ResourceManager::Load<Prefab>(path);
    Node* made = prefab ? Instantiate(*prefab, &node()) : nullptr;
    if (!made) {
        reported = true;
        GameDebug::LogError(fmt::format("widget template missing: \"{0}\"", path));
        return nullptr;
    }
    // The template itself stays hidden; the widgets made from it are switched on by the methods
    // that show them.
    made->SetActive(false);
    return made;
}

BattleMainUI* BattleUIWidgetInfoController::battleUI() const {
    return node().GetComponentInParent<BattleMainUI>(true);
}

NumInfoUi* BattleUIWidgetInfoController::AddNumInfo(int showNum, Node* refer, const Vec3& offset,
                                                    bool moveUp, const Vec3& moveTargetUVPos,
                                                    bool follow,
                                                    const WorldToUIPosFunc& worldToUIPosFunc) {
    NumInfoUi* pref = Template(numInfoUiPref, numInfoUiPath, m_NumInfoReported);
    if (!pref) return nullptr;
    GameDebug::LogError(fmt::format("show num:{0}", showNum));
    // Without a dedicated parent, pop-ups hang directly under this node.
    Node* parent = numInfoParent.get() ? numInfoParent.get() : &node();
    Node* made = Instantiate(pref->node(), parent);
    // Activated before Init, which starts the pop-up's movement routines.
    made->SetActive(true);
    auto* pop = made->GetComponent<NumInfoUi>();
    pop->Init(showNum, refer, worldToUIPosFunc, offset, moveUp, moveTargetUVPos, follow);
    // Starts at zero size so that the animation below grows the pop-up to full scale. That changes
    // only the scale, leaving the position to the pop-up's routines.
    made->setLocalScale({0, 0, 0});
    transformAnim()->ScaleTo(made, {1, 1, 1}, 0.3f, {});
    return pop;
}

void MBattleUIWidgetInfoCtrl::DeclareFields(FieldList<MBattleUIWidgetInfoCtrl>& f) {
    f.Add("playerInfoParent", &MBattleUIWidgetInfoCtrl::playerInfoParent)
        .Add("playerUiPref", &MBattleUIWidgetInfoCtrl::playerUiPref)
        .Add("playerUiPath", &MBattleUIWidgetInfoCtrl::playerUiPath);
}

void MBattleUIWidgetInfoCtrl::Awake() {
    // The base call hides the number template; leaving it out would keep a placed one visible.
    BattleUIWidgetInfoController::Awake();
    if (PlayerInfo* pref = playerUiPref.get()) pref->node().SetActive(false);
}

// The key is the object's address, so it identifies a character only while that object lives, and
// showing and hiding must be given the same object.
std::string MBattleUIWidgetInfoCtrl::PlayerKey(const RoleEntity& role) {
    return std::to_string(reinterpret_cast<std::uintptr_t>(&role));
}

PlayerInfo* MBattleUIWidgetInfoCtrl::ShowPlayerInfo(RoleEntity* role, float healthValue,
                                                    const WorldToUIPosFunc& worldToUIPos,
                                                    const Vec3& offset) {
    if (!role) return nullptr;
    PlayerInfo* pref = Template(playerUiPref, playerUiPath, m_PlayerInfoReported);
    if (!pref) return nullptr;
    Node* parent = playerInfoParent.get() ? playerInfoParent.get() : &node();
    PlayerInfo* info = ShowObject<PlayerInfo>(PlayerKey(*role), {}, pref->node(), parent);
    if (!info) return nullptr;
    info->node().SetActive(true);
    // Health is cut down to one decimal, not rounded: 7.29 becomes floor(72.9) / 10 = 7.2. Init
    // runs on every call, so showing the same character again renews its reference, conversion
    // function and offset.
    info->Init(std::floor(healthValue * 10) / 10, &role->node(), worldToUIPos, offset);
    return info;
}

void MBattleUIWidgetInfoCtrl::HidePlayerInfo(RoleEntity* role) {
    if (role) HideObject<PlayerInfo>(PlayerKey(*role));
}

}  // namespace rc
