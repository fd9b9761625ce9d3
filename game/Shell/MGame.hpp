#pragma once

#include <memory>

#include "game/Battle/MBattleDataConfig.hpp"
#include "game/Shell/Game.hpp"
#include "game/Shell/Profile/GameData.hpp"

namespace rc {

// This game's application object, on the first scene's node with the level table.
class MGame : public Game {
    RC_COMPONENT(MGame, Game)

  public:
    static constexpr const char* HasPlayedLevelKey = "HasPlayedLevel";

    static void DeclareFields(FieldList<MGame>& f);

    BattleDataConfig* battleDataConfig() const override { return m_BattleDataConfig.get(); }
    rc::MBattleDataConfig* MBattleDataConfig() const { return m_BattleDataConfig.get(); }
    // The profile as this game's profile, null otherwise.
    MGameUser* MUser() const;

    // A level record with the first-time flag and the chosen role; levels above the table's
    // loop reuse a map drawn afresh on every call.
    std::shared_ptr<BattleData> GetBattleData(int level, int mapId) override;
    // Installs the level loading cover when asked, then opens the level display with the
    // record.
    BattleSceneViewController* EnterBattleScene(std::shared_ptr<BattleData> battleData,
                                                bool useDefaultLoadingAnim) override;

    // While S is held, a screenshot every frame (a development aid).
    void Update() override;

  protected:
    GameData* data() const override { return m_GameData.get(); }
    // Keeps only an MGameData; anything else leaves no data.
    void setData(std::shared_ptr<GameData> value) override;
    // After the base step: the profile holder and the advertisement manager.
    void PreInit() override;
    // Reads the save file, or writes a new one.
    std::unique_ptr<LocalUserData> GetLocalUserData() override;
    // Takes the level table from its own node when none is assigned.
    void _Awake() override;

  private:
    // The highest level ever entered, in stored preferences.
    static int HasPlayedLevel();
    static void setHasPlayedLevel(int level);

    Ref<rc::MBattleDataConfig> m_BattleDataConfig;
    std::shared_ptr<MGameData> m_GameData;
};

}  // namespace rc
