#pragma once

#include <string>

namespace rc {

// What the result screen shows of one finished level, filled by the level display from the
// controller's outcome.
struct PersonalResultPanelData {
    bool win = false;
    // Kept for a screen that names the player; nothing fills it in this game.
    std::string playerName;
    // The coin reward: the outcome's score truncated to whole coins.
    int coin = 0;
    int level = 0;
    int star = 0;
    int mapId = 0;
};

}  // namespace rc
