#pragma once

#include <memory>

#include "engine/core/Math.hpp"

namespace rc {

class Node;
class NumInfoUi;
struct BattleResult;

// The level controller's listener: the level's main interface.
class IBattleControllerView {
  public:
    virtual ~IBattleControllerView() = default;
    virtual void OnBattleStart() = 0;
    // A floating number shown near `refer`; null when it cannot be shown.
    virtual NumInfoUi* AddNumInfo(int showNum, Node* refer, const Vec3& offset, bool moveUp,
                                  const Vec3& moveUpTargetUVPos, bool follow) = 0;
    virtual void OnBattleEnd(std::shared_ptr<BattleResult> battleResult) = 0;
};

}  // namespace rc
