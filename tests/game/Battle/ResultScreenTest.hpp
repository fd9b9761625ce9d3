#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/Battle/GameRun.hpp"
#include "game/Battle/ResultSceneUI.hpp"
#include "game/Battle/ResultUIViewController.hpp"
#include "tests/game/Ads/FakeAdController.hpp"
#include "tests/game/Battle/LevelDisplayTest.hpp"

namespace rc::test {

// The game booted into level 1, with a level outcome handed to the level display and the
// result screen's buttons pressed with the mouse.
class ResultScreenTest : public LevelDisplayTest {
  protected:
    ResultScreenTest() { ResultUIViewController::ResetInterstitialRhythm(); }

    // Registers a scripted provider with the game's advertisement manager.
    FakeAdController& UseFakeAds() {
        fake = std::make_shared<FakeAdController>("fake", &journal);
        game->adManager()->Init({fake});
        // The manager hears a provider's video events once it has asked for a video.
        game->adManager()->LoadVideoAd();
        return *fake;
    }

    // Ends the level with this outcome and waits for the result screen.
    ResultUIViewController* Finish(bool win, float score, int star) {
        auto result = std::make_shared<BattleResult>();
        result->level = Controller()->level();
        result->mapId = Controller()->mapId();
        result->win = win;
        result->score = score;
        result->star = star;
        Level()->GotoResultScene(result);
        Frames(kSwitchFrames);
        return Result();
    }
    ResultUIViewController* Result() const {
        MBattleSceneViewController* level = Level();
        return level ? dynamic_cast<ResultUIViewController*>(level->battleSceneNav()->GetPeek())
                     : nullptr;
    }
    ResultSceneUI* ResultPanel() const {
        ResultUIViewController* r = Result();
        return r ? r->panel() : nullptr;
    }
    // A click with the mouse in the middle of `button`, through the event system.
    bool Press(const Ref<Node>& button) {
        Node* n = button.get();
        const std::optional<Vec2> at = n ? ScreenPointOf(*n) : std::nullopt;
        if (!at) return false;
        MouseFrame(*at, 1);
        MouseFrame(*at, 0);
        return true;
    }
    int Count(const std::string& entry) const {
        int n = 0;
        for (const auto& e : journal) n += e == entry;
        return n;
    }

    std::vector<std::string> journal;
    std::shared_ptr<FakeAdController> fake;
};

}  // namespace rc::test
