/*
 * Builds, shows and tears down a level as one display. DidLoadView creates the map, then the
 * controller that becomes the map's parent, and last the UI, which lives on a nested display
 * stack; GotoResultScene later opens the result on that same stack. MBattleSceneViewController
 * supplies its own map, controller and UI for these steps and makes the panel the controller's
 * listener. Hiding the display destroys the level and the nested stack with it.
 */
#include "game/Battle/BattleSceneViewController.hpp"

#include <fmt/format.h>

#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "framework/Audio/AudioController.hpp"
#include "framework/Resource/ResourceManager.hpp"
#include "framework/Utils/GameDebug.hpp"
#include "framework/View/Guarded.hpp"
#include "framework/View/ViewControllerLoadAnimation.hpp"
#include "game/Battle/BattleUIViewController.hpp"
#include "game/Battle/MBattle3DScene.hpp"
#include "game/Battle/MBattleDataConfig.hpp"
#include "game/Battle/ResultUIViewController.hpp"
#include "game/Gameplay/MBattleController.hpp"
#include "game/Shell/Game.hpp"
#include "game/Shell/InstantiateTemplate.hpp"
#include "game/UI/BattleUI/MBattleMainUI.hpp"

namespace rc {

namespace {

// The map of `mapId` as a T under `parent`, else map 1; null when even map 1 is missing.
template <class T>
T* InstantiateMap(int mapId, Node* parent, const char* missingMessage) {
    const std::string path = Battle3DScene::GetMapPrefabPath(mapId);
    if (T* map = InstantiateTemplate<T>(path, parent)) return map;
    GameDebug::LogError(missingMessage + path);
    // Map 1 gets no special case: when it is the one missing, it is simply tried a second time.
    return InstantiateTemplate<T>(Battle3DScene::GetMapPrefabPath(1), parent);
}

}  // namespace

ViewControllerNav* BattleSceneViewController::battleSceneNav() {
    // The stack is a child of this display, so ClearAll destroys it too; the reference then reads
    // null and the next call builds a new one.
    if (ViewControllerNav* live = m_DisplayControllerNav.get()) return live;
    Node* n = Node::Create(battleSceneNavName, &node());
    auto* nav = n->AddComponent<ViewControllerNav>();
    m_DisplayControllerNav = nav;
    if (auto* anim = InstantiateTemplate<ViewControllerLoadAnimation>(
            ResourceManager::mainSceneUIChangeAnimPath, nullptr))
        nav->UIChangeAnimation = anim;
    return nav;
}

void BattleSceneViewController::PlayMusic(const std::string& path) {
    AudioController* audio = AudioController::instance();
    if (!audio) return;
    // Stops the old music before loading, so a missing clip leaves silence and not the previous
    // track.
    audio->StopAllMusic();
    if (auto clip = ResourceManager::Load<AudioClip>(path))
        audio->Play(clip, Vec3{0, 0, 0}, true, nullptr, true, 0.5f);
}

void BattleSceneViewController::PlayBattleMusic() {
    PlayMusic(battleMusic);
}

void BattleSceneViewController::ClearAll() {
    // Destroying a child changes the list being walked, so the children are collected first. They
    // are held as references because destroying one may take another with it, which then reads
    // null.
    std::vector<Ref<Node>> children;
    for (const auto& child : node().children()) children.emplace_back(child.get());
    for (const Ref<Node>& child : children)
        if (Node* n = child.get()) DestroyImmediate(n);
}

void BattleSceneViewController::GotoResultScene(const std::shared_ptr<BattleResult>& result) {
    if (!result) {
        GameDebug::LogError("GotoResultScene: no battle result");
        return;
    }
    // Starts from an empty record so nothing of an earlier result is carried over.
    m_ResultPanelData = PersonalResultPanelData{};
    m_ResultPanelData.level = result->level;
    m_ResultPanelData.mapId = result->mapId;
    m_ResultPanelData.win = result->win;
    m_ResultPanelData.star = result->star;
    // The cast drops the fraction: a score of 12.7 becomes 12 coins.
    m_ResultPanelData.coin = static_cast<int>(result->score);

    auto* display = battleSceneNav()->LoadDisplay<ResultUIViewController>();

    // Only a win pays, on top of what the user has: 100 coins and a score of 30 ask for 130.
    // Without a game or user the result is still shown.
    if (result->win)
        if (Game* game = Game::Instance())
            if (GameUser* user = game->user()) user->UpdateCoin(user->coin() + result->score, true);
    // In time: the display reads its record once the switch has uncovered it.
    display->Init(std::make_shared<PersonalResultPanelData>(m_ResultPanelData));
    // The controller lives on behind the result display; without a listener, nothing it reports
    // from here on reaches the level's panel.
    if (BattleController* controller = m_Controller.get()) controller->setBattleListener(nullptr);
}

void BattleSceneViewController::WillLoadView() {
    // Removes whatever an earlier showing left below this node, including the nested stack.
    ClearAll();
    PlayMusic(homeMusic);
    GameDebug::Log("battle WillLoadView!");
}

void BattleSceneViewController::DidLoadView() {
    GameDebug::LogShowy(
        fmt::format("battle scene  level:{0}  mapId:{1}", m_Data ? m_Data->level : 0, mapId()));
    Guarded([&] {
        // The old map goes before the new one is created, so two maps are not in the scene
        // together.
        if (Battle3DScene* old = m_3DScene.get()) DestroyImmediate(&old->node());
        m_3DScene = GenBattle3DScene();
    });
    Guarded([&] {
        if (BattleController* old = m_Controller.get()) DestroyImmediate(&old->node());
        m_Controller = NewBattleController();
        BattleController* controller = m_Controller.get();
        // The map step and this one are guarded separately, and this one copes with a missing map:
        // the controller is then initialised without it.
        if (!controller) return;
        // From here the map belongs to the controller's node and is destroyed with it, which is
        // why WillHideView does not destroy the map by itself.
        if (Battle3DScene* map = m_3DScene.get()) map->node().SetParent(&controller->node());
        InitBattle(m_Data, 1);
    });
    // Runs even when no controller was made; the UI is then initialised with null.
    CreateUI();
}

void BattleSceneViewController::OnLoadedViewEnd() {
    ViewControllerNav* root = parentNav();
    if (!root) return;
    // Without the black cover the root stack keeps the animation it has.
    auto* black = InstantiateTemplate<ViewControllerLoadAnimation>(
        ResourceManager::blackSceneLoadingAnimPath, nullptr);
    if (!black) return;
    // The replaced animation's node is destroyed before the reference to it is overwritten, as
    // nothing here could reach it afterwards.
    if (ViewControllerLoadAnimation* current = root->UIChangeAnimation.get())
        DestroyImmediate(&current->node());
    root->UIChangeAnimation = black;
}

void BattleSceneViewController::WillHideView() {
    try {
        // The controller goes first, taking the map along, and its OnDestroy empties the level
        // camera's stack. ClearAll then removes the rest. If this throws, the error is logged and
        // the ClearAll of the next WillLoadView picks up the leftovers.
        if (BattleController* controller = m_Controller.get())
            DestroyImmediate(&controller->node());
        ClearAll();
    } catch (const std::exception& e) {
        GameDebug::LogError(e.what());
    }
    GameDebug::Log("battle OnRelease!");
}

void BattleSceneViewController::CreateUI() {
    auto* ui = battleSceneNav()->LoadDisplay<BattleUIViewController>();
    ui->Init(m_Controller.get());
}

Battle3DScene* BattleSceneViewController::GenBattle3DScene() {
    return InstantiateMap<Battle3DScene>(mapId(), &node(), "未找到静态物体 预设: ");
}

// Inside this class the plain name MBattleController means this function, so the type is written
// with rc::. The result is null when there is no controller or it is of another type.
rc::MBattleController* MBattleSceneViewController::MBattleController() const {
    return dynamic_cast<rc::MBattleController*>(m_Controller.get());
}

BattleController* MBattleSceneViewController::NewBattleController() {
    Node* n = Node::Create("BattleController", &node());
    return n->AddComponent<rc::MBattleController>();
}

Battle3DScene* MBattleSceneViewController::GenBattle3DScene() {
    GameDebug::LogError(fmt::format("load battle scene:{0}", mapId()));
    return InstantiateMap<MBattle3DScene>(mapId(), &node(), "load scene prefab fail: ");
}

void MBattleSceneViewController::InitBattle(const std::shared_ptr<BattleData>& data,
                                            int myPlayerId) {
    rc::MBattleController* controller = MBattleController();
    if (!controller) {
        GameDebug::LogError("InitBattle: the level has no MBattleController");
        return;
    }
    Game* game = Game::Instance();
    // A cast that fails passes null on: a record that is not a GameBattleData, for example,
    // reaches the controller as no record.
    controller->InitBattle(
        std::dynamic_pointer_cast<GameBattleData>(data), myPlayerId,
        dynamic_cast<MBattle3DScene*>(m_3DScene.get()),
        dynamic_cast<MBattleDataConfig*>(game ? game->battleDataConfig() : nullptr));
}

void MBattleSceneViewController::CreateUI() {
    auto* ui = battleSceneNav()->LoadDisplay<MBattleUIViewController>();
    BattleController* controller = m_Controller.get();
    // Init returns the panel, so it must run before the listeners can be connected.
    auto* panel = dynamic_cast<MBattleMainUI*>(ui->Init(controller));
    if (!panel) {
        GameDebug::LogError("CreateUI: the battle ui panel is not an MBattleMainUI");
        return;
    }
    // The panel gets its own listener before it starts listening to the controller, so it is fully
    // connected when the level's end is reported.
    panel->setUiListener(ui);
    if (controller) controller->setBattleListener(panel);
}

}  // namespace rc
