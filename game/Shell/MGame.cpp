/*
 * Supplies what the base application object leaves open: the save file as the source of the
 * profile, the level table, and the record and display of a battle. PreInit creates the profile
 * holder during Awake, so the base start-up finds a profile to fill from GetLocalUserData. A
 * launch then passes through GetBattleData, which also marks the level as entered, and
 * EnterBattleScene, which needs the root display stack built in Start.
 */
#include "game/Shell/MGame.hpp"

#include "engine/input/Input.hpp"
#include "engine/platform/Prefs.hpp"
#include "engine/platform/Random.hpp"
#include "framework/Resource/ResourceManager.hpp"
#include "framework/Utils/GameDebug.hpp"
#include "framework/Utils/ScreenshotHelper.hpp"
#include "framework/View/NormalSceneLoadingAnim.hpp"
#include "game/Shell/InstantiateTemplate.hpp"
#include "game/Shell/Profile/UserSaveFile.hpp"

namespace rc {

void MGame::DeclareFields(FieldList<MGame>& f) {
    f.Add("m_BattleDataConfig", &MGame::m_BattleDataConfig);
}

MGameUser* MGame::MUser() const {
    return dynamic_cast<MGameUser*>(user());
}

void MGame::setData(std::shared_ptr<GameData> value) {
    m_GameData = std::dynamic_pointer_cast<MGameData>(std::move(value));
}

void MGame::PreInit() {
    Game::PreInit();
    // The base start-up looks the profile up in Start, so the holder has to exist by the end of
    // PreInit; otherwise no record would be loaded.
    setData(std::make_shared<MGameData>());
    m_AdManager = std::make_unique<AdManager>();
}

std::unique_ptr<LocalUserData> MGame::GetLocalUserData() {
    return UserSaveFile::LoadOrCreate();
}

void MGame::_Awake() {
    Game::_Awake();
    if (!m_BattleDataConfig) m_BattleDataConfig = GetComponent<rc::MBattleDataConfig>();
}

int MGame::HasPlayedLevel() {
    return PlayerPrefs::GetInt(HasPlayedLevelKey, 0);
}

void MGame::setHasPlayedLevel(int level) {
    PlayerPrefs::SetInt(HasPlayedLevelKey, level);
    PlayerPrefs::Save();
}

std::shared_ptr<BattleData> MGame::GetBattleData(int level, int mapId) {
    auto data = std::make_shared<GameBattleData>();
    data->level = level;
    if (mapId > 0) {
        data->mapId = mapId;
    } else if (BattleDataConfig* config = battleDataConfig()) {
        const int loopMaxLevel = config->loopMaxLevel;
        // With loopMaxLevel 30, level 12 plays map 12, while level 31 draws one of the maps 1 to
        // 30. The second bound is one past the last map so that map 30 can be drawn too.
        data->mapId = level <= loopMaxLevel ? level : Random::Range(1, loopMaxLevel + 1);
    } else {
        GameDebug::LogError("battleDataConfig null: the level keeps its own map");
        data->mapId = level;
    }
    // Read before it is raised: with 5 stored, level 6 is a first time and stores 6, so entering 6
    // again is not. The mark is set on building the record, not on finishing the level.
    data->firstTimeLevelGame = HasPlayedLevel() < level;
    if (data->firstTimeLevelGame) setHasPlayedLevel(level);

    BattlePlayerData player;
    if (MGameUser* u = MUser()) {
        player.playerId = u->id();
        player.name = u->name();
        player.roleId = u->curRoleId();
    }
    data->players.push_back(std::move(player));
    return data;
}

BattleSceneViewController* MGame::EnterBattleScene(std::shared_ptr<BattleData> battleData,
                                                   bool useDefaultLoadingAnim) {
    ViewControllerNav* nav = rootNav();
    if (!nav) {
        GameDebug::LogError("EnterBattleScene before start-up: no root display stack");
        return nullptr;
    }
    if (useDefaultLoadingAnim) {
        // The stack holds only a reference to the cover, so the old cover's node is destroyed
        // here; otherwise each launch would leave one more in the scene.
        if (ViewControllerLoadAnimation* old = nav->UIChangeAnimation.get()) Destroy(&old->node());
        nav->UIChangeAnimation = InstantiateTemplate<NormalSceneLoadingAnim>(
            ResourceManager::sceneLoadingAnimPath, nullptr);
    }
    auto* display = nav->LoadDisplay<MBattleSceneViewController>(true);
    // The display receives its record only after LoadDisplay has returned, so it cannot count on
    // the record while it is being loaded.
    display->Init(std::move(battleData));
    return display;
}

void MGame::Update() {
    if (Input::GetKey(KeyCode::S)) ScreenshotHelper::Capture();
}

}  // namespace rc
