/*
 * Formats a level record as one line of text, showing a player by id and role without the name;
 * the free ToString forwards to the member.
 */
#include "game/Battle/BattleData.hpp"

#include <fmt/format.h>

#include "framework/Utils/GameDebug.hpp"

namespace rc {

std::string BattlePlayerData::ToString() const {
    return fmt::format("Id:{0}  roleId:{1}", playerId, roleId);
}

std::string ToString(const BattlePlayerData& player) {
    return player.ToString();
}

std::string BattleData::ToString() const {
    return fmt::format("level:{0}  mapId:{1}  players:{2}", level, mapId,
                       GameDebug::GetListStr(players));
}

}  // namespace rc
