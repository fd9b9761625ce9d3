#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Node.hpp"
#include "engine/host/HeadlessHost.hpp"
#include "game/Gameplay/Harness/LevelHarness.hpp"

namespace rc {

class MBattleController;
class MBattleMainUI;
class ViewController;

// The whole game from its first scene, played level after level through the game's own
// displays: a bot (or nobody) holds the joypad, and the result screen's buttons are pressed
// with the pointer, through the event system, as a person would: next after a win, again
// after a loss.
struct GameRunOptions {
    enum class Bot { Chase, Random, Idle };

    int levels = 0;
    Bot bot = Bot::Chase;
    // Advertisements by the demo provider instead of none.
    bool demoAds = false;
    // Level frames after which a level that has not ended stops the run.
    int maxLevelFrames = 60 * 60 * 5;
};

// Takes --levels N, --demo-ads and, with --levels, --bot chase|random|idle out of `args`.
// `run` is set when --levels is present; `demoAds` tells whether --demo-ads was. Returns
// the error text, empty on success.
std::string TakeGameRunArguments(std::vector<std::string>& args, std::optional<GameRunOptions>& run,
                                 bool& demoAds);
std::string GameRunUsage();

// Registers the demo provider with the game's advertisement manager; false (logged)
// without a game.
bool InstallDemoAds();

// A screen point over the middle of a UI rectangle, through the camera of its canvas.
std::optional<Vec2> ScreenPointOf(const Node& uiNode);

class GameRunner final : public EngineSystem {
  public:
    struct LevelEntry {
        int level = 0;
        int mapId = 0;
        bool win = false;
        float score = 0;
        int star = 0;
        float coins = 0;
    };

    GameRunner(GameRunOptions options, std::uint32_t seed);
    ~GameRunner() override;

    void BeginFrame() override;
    void EndFrame() override;

    bool done() const { return m_Done; }
    const std::string& error() const { return m_Error; }
    const std::vector<LevelEntry>& levels() const { return m_Levels; }
    const std::vector<std::string>& screens() const { return m_Screens; }
    // `levels` and `screens`, with `error` when the run stopped on one.
    nlohmann::json Report() const;

  private:
    void NoteScreen(const ViewController* display, Ref<ViewController>& last);
    void Fail(std::string error);
    void FollowLevel(MBattleController* controller);
    void DriveLevel(MBattleController& controller, MBattleMainUI* panel);
    void WatchResult(ViewController* top);

    GameRunOptions m_Options;
    std::uint32_t m_Seed;
    std::vector<LevelEntry> m_Levels;
    std::vector<std::string> m_Screens;
    std::string m_Error;
    bool m_Done = false;

    Ref<ViewController> m_LastRoot;
    Ref<ViewController> m_LastInLevel;
    bool m_AdShown = false;

    Ref<MBattleController> m_Controller;
    Ref<LevelHarness> m_Harness;
    std::shared_ptr<LevelDriver> m_Driver;
    int m_Tries = 0;
    int m_LevelFrames = 0;

    Ref<ViewController> m_Result;
    Ref<Node> m_PressTarget;
    int m_PressIn = -1;
    int m_PressTries = 0;
    std::optional<Vec2> m_Release;
    int m_FramesSinceLastPress = -1;
};

// `roadchase --headless --levels N ...`: the host's report with `levels` and `screens`.
// `ok` is false when the run stopped on an error or played fewer levels than asked.
nlohmann::json RunGameHeadless(const HostOptions& host, const GameRunOptions& run, bool* ok);

}  // namespace rc
