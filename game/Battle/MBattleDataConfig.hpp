#pragma once

#include <nlohmann/json.hpp>
#include <vector>

#include "game/Battle/BattleDataConfig.hpp"

namespace rc {

// One entry of the level table.
struct LevelArche {
    int level = 0;
    // Seconds; becomes the level controller's time limit.
    int limitTime = 0;
};

// {"level": 3, "limitTime": 60}; members left out keep their defaults.
void from_json(const nlohmann::json& j, LevelArche& arche);
void to_json(nlohmann::json& j, const LevelArche& arche);

// This game's level table on the application node; its values come from the scene asset.
class MBattleDataConfig : public BattleDataConfig {
    RC_COMPONENT(MBattleDataConfig, BattleDataConfig)

  public:
    static void DeclareFields(FieldList<MBattleDataConfig>& f);

    // The entry at position level - 1 (its own `level` is not compared); null, after an
    // error line, for a level outside the table.
    const LevelArche* GetLevel(int level) const;

    std::vector<LevelArche> levels;
    // Nothing reads it.
    float feverTime = 10;
    // Multiplies every vehicle's speed.
    float vehicleSpeedFactor = 2;
};

}  // namespace rc
