#pragma once

#include <optional>

#include "game/Gameplay/Enemy/AIData.hpp"
#include "game/Gameplay/Role/GameRole.hpp"

namespace rc {

class BattleController;

// The rival: runs for the goal by replaying one recording of the map's operations, keyed
// on exact level frames. In edit-enemy mode the joypad steers it and it records instead.
class Enemy : public GameRole {
    RC_COMPONENT(Enemy, GameRole)

  public:
    static constexpr const char* AIDatatFilePath = "Data/AIDataFile";

    static void DeclareFields(FieldList<Enemy>& f);

    Enemy();
    ~Enemy() override;

    void Init(const std::shared_ptr<BattlePlayerData>& playerData,
              MBattleDataConfig* dataConfig) override;
    void OnGameStart();
    void OptMove(const Vec3& vec) override;
    void OptStop() override;
    bool InCanMoveAction() const override;
    void Update() override;

    void OnWin();
    std::unique_ptr<PlayerActionFSM> InitEnemyActionFSM(BattleController* battleController,
                                                        RoleEntity* role);
    // The map id is not needed: the file holds every map.
    AIDataFile ReadAIFile(int mapId);
    // Appends the recording being made and writes the whole file back to the source
    // of the text asset.
    void SaveAIData();

    AIDataFile AIData;
    // The recording being replayed or recorded.
    std::optional<EnemyAIData> curAIData;
    Ref<rc::Rigidbody> motor;

  private:
    bool EditEnemyMode();
    void Replay();
};

}  // namespace rc
