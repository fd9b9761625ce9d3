#pragma once

#include <memory>

#include "framework/View/ViewController.hpp"
#include "game/Battle/BattleData.hpp"

namespace rc {

// The level display: shows one level, loaded on the root display stack with its record.
class BattleSceneViewController : public ViewController {
    RC_COMPONENT(BattleSceneViewController, ViewController)

  public:
    // Stores the level record; the display reads it when it loads its view, after the
    // scene-change animation has covered the screen.
    void Init(std::shared_ptr<BattleData> data) { m_Data = std::move(data); }
    const std::shared_ptr<BattleData>& battleData() const { return m_Data; }
    int mapId() const { return m_Data ? m_Data->mapId : 0; }

  protected:
    // Only this game's display is ever created.
    BattleSceneViewController() = default;

    std::shared_ptr<BattleData> m_Data;
};

// This game's level display.
class MBattleSceneViewController : public BattleSceneViewController {
    RC_COMPONENT(MBattleSceneViewController, BattleSceneViewController)
};

}  // namespace rc
