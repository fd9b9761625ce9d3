#pragma once

#include <nlohmann/json.hpp>

#include "engine/assets/TextAsset.hpp"
#include "engine/core/Layers.hpp"
#include "engine/input/Input.hpp"
#include "game/Battle/BattleSceneViewController.hpp"
#include "game/Battle/BattleUIViewController.hpp"
#include "game/Gameplay/MBattleController.hpp"
#include "game/UI/BattleUI/MBattleMainUI.hpp"
#include "game/UI/Teach/Teach.hpp"
#include "tests/game/Shell/ShellTest.hpp"

namespace rc::test {

// The game from its first scene, headless, with the program's layer table.
class LevelDisplayTest : public ShellTest {
  protected:
    // Frames from the first scene until the level's interface is up.
    static constexpr int kBootFrames = 240;
    // Frames for a level switch on the root stack to finish.
    static constexpr int kSwitchFrames = 120;

    // The host reads the layer table before the first scene; maps name their layers.
    LevelDisplayTest() {
        auto layers = Resources::Load<TextAsset>("Settings/Layers");
        EXPECT_TRUE(layers && LayerMask::Load(nlohmann::json::parse(layers->text())));
    }

    // One frame with the mouse at `position`; `pressed` 1 presses, 0 releases the button.
    void MouseFrame(Vec2 position, int pressed = -1) {
        Input::BeginFrame();
        Input::FeedMouseMove(position);
        if (pressed == 1) Input::FeedMouseButton(0, true);
        if (pressed == 0) Input::FeedMouseButton(0, false);
        clock().Advance(1.0 / 60);
        engine().Tick();
    }

    // The first scene, through the splash, into the current level. `beforeStart` runs on the
    // booted game before its first frame.
    template <class F>
    MBattleSceneViewController* BootIntoLevel(F&& beforeStart) {
        game = Boot();
        if (!game) return nullptr;
        beforeStart(*game);
        Frames(kBootFrames);
        return Level();
    }
    MBattleSceneViewController* BootIntoLevel() {
        return BootIntoLevel([](MGame&) {});
    }
    // As a player who has seen the tutorial, whose hint holds game time still.
    MBattleSceneViewController* BootIntoLevelPastTutorial() {
        return BootIntoLevel([](MGame&) { Teach::setCurGuideStep(Teach::guide_step_tap); });
    }

    MBattleSceneViewController* Level() const {
        return game ? dynamic_cast<MBattleSceneViewController*>(game->GetActiveScene()) : nullptr;
    }
    MBattleController* Controller() const {
        MBattleSceneViewController* level = Level();
        return level ? level->MBattleController() : nullptr;
    }
    MBattleUIViewController* UI() const {
        MBattleSceneViewController* level = Level();
        return level ? dynamic_cast<MBattleUIViewController*>(level->battleSceneNav()->GetPeek())
                     : nullptr;
    }
    MBattleMainUI* Panel() const {
        MBattleUIViewController* ui = UI();
        return ui ? dynamic_cast<MBattleMainUI*>(ui->panel()) : nullptr;
    }

    MGame* game = nullptr;
};

}  // namespace rc::test
