#pragma once

namespace rc {

// What the result screen shows of one finished level, filled by the level display from the
// controller's outcome.
struct PersonalResultPanelData {
    int level = 0;
    int mapId = 0;
    bool win = false;
    int star = 0;
    // The coin reward: the outcome's score truncated to whole coins.
    int coin = 0;
};

}  // namespace rc
