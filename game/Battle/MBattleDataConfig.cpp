/*
 * Converts level entries from and to JSON and looks them up by level number.
 */
#include "game/Battle/MBattleDataConfig.hpp"

#include <fmt/format.h>

#include "framework/Utils/GameDebug.hpp"

namespace rc {

void from_json(const nlohmann::json& j, LevelArche& arche) {
    if (!j.is_object()) throw std::invalid_argument("expected a level entry object");
    // A missing key gives 0, while an entry that is no object throws.
    arche.level = j.value("level", 0);
    arche.limitTime = j.value("limitTime", 0);
}

void to_json(nlohmann::json& j, const LevelArche& arche) {
    j = {{"level", arche.level}, {"limitTime", arche.limitTime}};
}

void MBattleDataConfig::DeclareFields(FieldList<MBattleDataConfig>& f) {
    f.Add("levels", &MBattleDataConfig::levels)
        .Add("feverTime", &MBattleDataConfig::feverTime)
        .Add("vehicleSpeedFactor", &MBattleDataConfig::vehicleSpeedFactor);
}

const LevelArche* MBattleDataConfig::GetLevel(int level) const {
    // Levels below 1 have no position in the table either.
    if (level < 1 || static_cast<size_t>(level) > levels.size()) {
        GameDebug::LogError(fmt::format("id:{0}   arr length:{1}", level, levels.size()));
        return nullptr;
    }
    // Position decides, not the entry's own `level` value: level 3 is levels[2]. The pointer leads
    // into the vector and is valid until that is resized or replaced.
    return &levels[static_cast<size_t>(level - 1)];
}

}  // namespace rc
