#pragma once

#include "engine/core/Component.hpp"

namespace rc {

// The level configuration on the application node; its values come from the scene asset.
class BattleDataConfig : public Component {
    RC_COMPONENT(BattleDataConfig, Component)

  public:
    static void DeclareFields(FieldList<BattleDataConfig>& f) {
        f.Add("loopMaxLevel", &BattleDataConfig::loopMaxLevel);
    }

    // The number of distinct maps; levels above it reuse maps.
    int loopMaxLevel = 4;
};

}  // namespace rc
