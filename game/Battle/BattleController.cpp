/*
 * Takes a level from its record to its outcome. Init stores the numbers and the map, Start puts
 * the shared UI cameras on the map's camera, GameStart begins the clock, and Update polls
 * battleFinished until it can report the result to the listener. Init has to come before Start,
 * which otherwise finds no map and adds no cameras.
 */
#include "game/Battle/BattleController.hpp"

#include <fmt/format.h>

#include <utility>

#include "engine/core/Engine.hpp"
#include "engine/core/Layers.hpp"
#include "framework/UI/PanelCommon.hpp"
#include "framework/Utils/GameDebug.hpp"

namespace rc {

int BattleController::layerDefault() {
    return LayerMask::NameToLayer(Layer_Default);
}
int BattleController::layerTransparentFX() {
    return LayerMask::NameToLayer(Layer_TransparentFX);
}
int BattleController::layerIgnoreRaycast() {
    return LayerMask::NameToLayer(Layer_IgnoreRaycast);
}
int BattleController::layerDefaultMask() {
    // The index becomes a bit: layer 2 gives the mask 4.
    return MaskOf(layerDefault());
}
int BattleController::layerTransparentFXMask() {
    return MaskOf(layerTransparentFX());
}
int BattleController::layerIgnoreRaycastMask() {
    return MaskOf(layerIgnoreRaycast());
}

void BattleController::Init(const std::shared_ptr<BattleData>& battleData, int myTeamId,
                            Battle3DScene* battle3DScene, BattleDataConfig* dataConfig) {
    (void)dataConfig;
    if (!battleData) {
        GameDebug::LogError("battle null");
        return;
    }
    m_Battle3DScene = battle3DScene;
    // Puts Update and the clock to rest until GameStart is called.
    m_State = State_NotStarted;
    m_TeamId = myTeamId;
    m_Level = battleData->level;
    m_MapId = battleData->mapId;
}

IBattleControllerView* BattleController::battleListener() const {
    return m_BattleListener.get();
}

void BattleController::setBattleListener(Ref<IBattleControllerView> listener) {
    m_BattleListener = std::move(listener);
}

void BattleController::Awake() {
    Node* dynamic = Node::Create("Dynamic Objects");
    dynamic->SetParent(&node(), false);
    m_DynamicWidgetsNode = dynamic;
}

void BattleController::Start() {
    // The UI is drawn over the level by stacking the shared UI cameras on the level camera.
    Battle3DScene* map = m_Battle3DScene.get();
    rc::Camera* camData = map ? map->Camera() : nullptr;
    const char* present = camData ? "True" : "False";
    GameDebug::LogError(
        fmt::format("camData != null:{0}  camData.cameraStack != null:{1}", present, present));
    if (!camData) return;
    camData->cameraStack().emplace_back(PanelCommon::uiCamera());
    camData->cameraStack().emplace_back(PanelCommon::uiFXCamera());
}

void BattleController::OnDestroy() {
    Battle3DScene* map = m_Battle3DScene.get();
    // Empties the whole stack, not just the two cameras Start added. If the map is already gone
    // there is nothing to undo.
    if (rc::Camera* camera = map ? map->Camera() : nullptr) camera->cameraStack().clear();
}

void BattleController::GameStart() {
    m_State = State_Gaming;
    m_GameStartTime = Time::time();
    m_FrameCount = 0;
}

void BattleController::Update() {
    if (m_State == State_NotStarted) return;
    // Also counts after the end, since only the not-started state returns early.
    ++m_FrameCount;
    // The poll goes by the global frame number, so the end may be noticed up to nine frames late.
    if (Time::frameCount() % 10 == 0 && m_State != State_End && battleFinished()) {
        // Set before BattleFinish, so a listener asking for the state already sees the end and the
        // next poll cannot report it again.
        m_State = State_End;
        BattleFinish();
    }
}

void BattleController::BattleFinish() {
    // The base GetBattleResult gives null, which is passed on to the listener as it is.
    std::shared_ptr<BattleResult> result = GetBattleResult();
    if (IBattleControllerView* listener = battleListener()) listener->OnBattleEnd(result);
}

float BattleController::time() const {
    return m_State == State_NotStarted ? 0.0f : Time::time() - m_GameStartTime;
}

}  // namespace rc
