/*
 * Brings the application from the creation of its component to the splash display, then serves as
 * the shared entry for level progression, battle launch and notices. Awake sets up the settings
 * and whatever PreInit adds; Start relies on that when it fills the profile and builds the root
 * display stack. A launch runs from LoadCurLevelGame through LoadGame, where the virtual
 * GetBattleData turns a level number into a record and the virtual EnterBattleScene opens it. Two
 * level numbers are kept apart: the current one in preferences and the profile's, which NextLevel
 * raises but does not lower.
 */
#include "game/Shell/Game.hpp"

#include <fmt/format.h>

#include "engine/core/Engine.hpp"
#include "engine/platform/Context.hpp"
#include "engine/platform/Prefs.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/StandaloneInputModule.hpp"
#include "engine/window/Screen.hpp"
#include "framework/Audio/AudioController.hpp"
#include "framework/Localization/Localization.hpp"
#include "framework/Resource/ResourceManager.hpp"
#include "framework/Resource/ViewPath.hpp"
#include "framework/Utils/GameDebug.hpp"
#include "framework/View/NormalSceneLoadingAnim.hpp"
#include "game/Shell/InstantiateTemplate.hpp"
#include "game/Shell/Profile/LocalUserData.hpp"
#include "game/Shell/Profile/SaveBatch.hpp"
#include "game/Shell/SplashSceneDisplayController.hpp"

namespace rc {

namespace {
// The application object of the engine whose scene made it: a second engine gets its own.
struct GameInstance {
    Ref<Game> game;
};
Ref<Game>& TheGame() {
    return Context::Current<GameInstance>().game;
}
}  // namespace

Game* Game::Instance() {
    return TheGame().get();
}

// Asks the virtual data(), so a subclass with its own holder, as MGame has, is served without
// overriding this. Null means either no holder or a holder without a profile.
GameUser* Game::user() const {
    GameData* d = data();
    return d ? d->gameUser() : nullptr;
}

Node* Game::modelSceneParent() {
    if (!m_ModelSceneParent) m_ModelSceneParent = Node::Create("ModelSceneParent");
    return m_ModelSceneParent.get();
}

int Game::curGuideStep() const {
    return PlayerPrefs::GetInt(GuideStepKey, 0);
}

void Game::setCurGuideStep(int step) {
    PlayerPrefs::SetInt(GuideStepKey, step);
    PlayerPrefs::Save();
}

int Game::curLevel() const {
    GameUser* u = user();
    return u ? u->level() : 0;
}

int Game::s_CurLevel() {
    // The default of -1 tells "never chosen" apart from 0, which curLevel returns when there is no
    // profile.
    return PlayerPrefs::GetInt(CurLevelKey, -1);
}

void Game::setS_CurLevel(int level) {
    PlayerPrefs::SetInt(CurLevelKey, level);
    PlayerPrefs::Save();
}

NoticePanel* Game::noticePanel() {
    if (!m_NoticePanel) {
        // Before GameStart there is no root stack; the panel then becomes a root of the scene
        // instead of a child of the stack.
        ViewControllerNav* nav = rootNav();
        m_NoticePanel =
            InstantiateTemplate<NoticePanel>(ViewPath::NoticePanel, nav ? &nav->node() : nullptr);
        if (m_NoticePanel) GameDebug::LogError("New Notice Panel");
    }
    return m_NoticePanel.get();
}

void Game::Awake() {
    // The first instance stays registered. A later one in the same engine is logged and does not
    // replace it, yet still runs the steps below.
    if (Ref<Game>& current = TheGame(); !current)
        current = this;
    else
        GameDebug::LogError("GameInstance Not null");
    PreInit();
    Screen::setSleepTimeout(Screen::kNeverSleep);
    _Awake();
}

void Game::PreInit() {
    m_GameSettting = std::make_unique<GameSetting>();
    m_GameSettting->Load();
    // Registered after Load, so the audio controller joins a store that already holds the loaded
    // settings.
    m_GameSettting->AddAudioSettingListener(AudioController::instance());
}

std::unique_ptr<LocalUserData> Game::GetLocalUserData() {
    // With this null the profile's Init only logs and changes nothing; a subclass overrides it to
    // supply a record, as MGame does from its save file.
    return nullptr;
}

void Game::Start() {
    GameStart();
}

void Game::GameStart() {
    // A new profile, the login day and its count: each store is written once, at the end.
    const SaveBatch saves;
    Time::setTargetFrameRate(60);
    // The profile is filled before any display is loaded, so the splash and what follows it can
    // read it. The record lives only for this block, because Init copies the fields it needs.
    if (GameUser* u = user()) {
        std::unique_ptr<LocalUserData> local = GetLocalUserData();
        u->Init(local.get());
    }
    // A scene that brings its own event system keeps it; otherwise one node gets both the event
    // system and the input module.
    if (!scene()->FindObjectOfType<EventSystem>()) {
        Node* events = Node::Create("EventSystem");
        events->AddComponent<EventSystem>();
        events->AddComponent<StandaloneInputModule>();
    }
    Node* root = Node::Create("DisplayControllerRoot");
    m_RootViewControllerNav = root->AddComponent<ViewControllerNav>();
    // The loading cover is set before the first LoadDisplay so that it is in place for that
    // change. EnterBattleScene in MGame later destroys it when it installs the level cover.
    m_RootViewControllerNav->UIChangeAnimation = InstantiateTemplate<NormalSceneLoadingAnim>(
        ResourceManager::blackSceneLoadingAnimPath, nullptr);
    m_RootViewControllerNav->LoadDisplay<SplashSceneDisplayController>(false);
}

BattleSceneViewController* Game::LoadCurLevelGame() {
    return LoadCurLevelGame(true);
}

BattleSceneViewController* Game::LoadCurLevelGame(bool useDefaultLoadingAnim) {
    // The first launch settles the current level. With nothing stored and a profile at level 7, 7
    // is stored and loaded; without a profile 0 is stored, and LoadGame lifts it to minLevel. Map
    // id 0 leaves the choice of map to GetBattleData.
    if (s_CurLevel() == -1) setS_CurLevel(curLevel());
    return LoadGame(s_CurLevel(), useDefaultLoadingAnim, 0);
}

void Game::NextLevel() {
    const SaveBatch saves;
    // Without this seed the -1 for "not set" would be advanced to 0. With a profile at level 5 and
    // nothing stored, 5 is stored first and 6 after it.
    if (s_CurLevel() == -1) setS_CurLevel(curLevel());
    setS_CurLevel(s_CurLevel() + 1);
    GameUser* u = user();
    // Replaying leaves the profile alone: current level 3 with the profile at 8 gives 4 and still
    // 8. At current 8 and profile 8, both become 9.
    if (u && u->level() < s_CurLevel()) u->UpdateLevel(s_CurLevel());
}

void Game::LoadNextLevelGame(bool withFs) {
    (void)withFs;
    // The advance must come first, since LoadCurLevelGame reads the level back from preferences.
    NextLevel();
    LoadCurLevelGame(true);
}

BattleSceneViewController* Game::LoadGame(int level, bool useDefaultLoadingAnim, int mapId) {
    if (level < minLevel) level = minLevel;
    return EnterBattleScene(GetBattleData(level, mapId), useDefaultLoadingAnim);
}

std::shared_ptr<BattleData> Game::GetBattleData(int level, int mapId) {
    auto data = std::make_shared<BattleData>();
    data->level = level;
    if (mapId > 0) {
        data->mapId = mapId;
    } else if (BattleDataConfig* config = battleDataConfig()) {
        data->mapId = MapId2LoopMapId(level, config->loopMaxLevel);
    } else {
        GameDebug::LogError("battleDataConfig null: the level keeps its own map");
        data->mapId = level;
    }
    BattlePlayerData player;
    if (GameUser* u = user()) {
        player.playerId = u->id();
        player.name = u->name();
    }
    // A player entry is added even without a profile, with its default fields, so the record holds
    // one player either way.
    data->players.push_back(std::move(player));
    return data;
}

int Game::MapId2LoopMapId(int mapId, int loopMaxLevel) {
    if (loopMaxLevel == 0) {
        // No maps to cycle through: a remainder by zero has no value.
        GameDebug::LogError(fmt::format("mapId:{0} loopMaxLevel is 0: the map stays", mapId));
        return mapId;
    }
    int result = mapId % loopMaxLevel;
    // Maps count from 1, so a remainder of 0 stands for the last one. With loopMaxLevel 10, 7
    // stays 7, 10 gives 10 and 23 gives 3; mapId 0 stays 0.
    if (result == 0 && mapId > 0) result = loopMaxLevel;
    GameDebug::Log(fmt::format("mapId:{0} -> {1}   loopMaxLevel:{2}", mapId, result, loopMaxLevel));
    return result;
}

ViewController* Game::GetActiveScene() {
    ViewControllerNav* nav = rootNav();
    ViewController* active = nav ? nav->GetPeek() : nullptr;
    if (!active) GameDebug::LogError("activeScene == null!");
    return active;
}

ViewControllerNav* Game::GetActiveSceneNav() {
    ViewController* active = GetActiveScene();
    if (!active) {
        GameDebug::LogError("activeScene == null!");
        // This may itself be null before GameStart has built the root stack, so callers have to
        // check the result.
        return rootNav();
    }
    if (auto* inner = active->node().GetComponentInChildren<ViewControllerNav>()) return inner;
    return rootNav();
}

void Game::ClearModelScene() {
    Node* parent = modelSceneParent();
    // The forward walk needs Destroy to leave the child list as it is during the loop; removal on
    // the spot would move the next child under the current index and skip it.
    for (size_t i = 0; i < parent->childCount(); ++i) Destroy(parent->GetChild(i));
}

NoticePanel* Game::ShowNoticePanel(const std::string& content) {
    return ShowNoticePanel(content, nullptr);
}

NoticePanel* Game::ShowNoticePanel(const std::string& content, std::function<void()> onConfirm) {
    GameDebug::LogShowy("content：" + content);
    NoticePanel* panel = noticePanel();
    // The panel is null when its template could not be made; the notice is then dropped and null
    // goes back to the caller.
    if (panel)
        panel->Init(NoticePanelData(Localization::instance().GetValue("prompt"), content, "OK", "",
                                    std::move(onConfirm), nullptr));
    return panel;
}

NoticePanel* Game::ShowNoticePanelWithTwoBtn(const std::string& content,
                                             std::function<void()> onConfirm,
                                             std::function<void()> onCancel) {
    GameDebug::LogShowy("content：" + content);
    NoticePanel* panel = noticePanel();
    if (panel)
        panel->Init(NoticePanelData(Localization::instance().GetValue("prompt"), content, "OK",
                                    Localization::instance().GetValue("cancel"),
                                    std::move(onConfirm), std::move(onCancel)));
    return panel;
}

void Game::ShowMsg(const std::string& msg) {
    GameDebug::LogShowy("msg:" + msg);
    if (NoticePanel* panel = noticePanel()) panel->Init(NoticePanelData(msg, true));
}

void Game::HideMsg() {
    // Uses the stored reference and not noticePanel(), so hiding a message does not create a panel
    // just to hide it.
    if (NoticePanel* panel = m_NoticePanel.get()) panel->HideMsg();
}

}  // namespace rc
