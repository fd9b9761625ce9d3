#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Object.hpp"
#include "engine/host/HeadlessHost.hpp"
#include "game/Avatar/Avatar.hpp"

namespace rc {

class MBattleController;
class RunnerFinger;
class RunnerTrack;

// Where runner track N lives in the resource store: "Scene/Runner/Track" + two digits.
std::string RunnerTrackPath(int trackId);
// How many runner tracks ship: tracks 1..N exist.
int RunnerTrackCount();

// One runner track in play: the level controller that gates the run, the track asset placed
// under it, and an event system for the runner's "over the interface" test. The level is
// started at once; the runner waits for its first press as in the game.
class RunnerLevel : public Component {
    RC_COMPONENT(RunnerLevel, Component)

  public:
    // Builds track `trackId` under this node; false (logged) when there is no such track.
    bool Load(int trackId);

    MBattleController* controller() const { return m_Controller.get(); }
    RunnerTrack* track() const { return m_Track.get(); }
    Avatar* avatar() const { return m_Avatar.get(); }
    int trackId() const { return m_TrackId; }
    // The run is over: the runner died or finished.
    bool over() const;

  private:
    Ref<MBattleController> m_Controller;
    Ref<RunnerTrack> m_Track;
    Ref<Avatar> m_Avatar;
    int m_TrackId = 0;
};

struct RunnerRunOptions {
    enum class Driver { Device, Bot, Straight };
    int trackId = 1;
    Driver driver = Driver::Device;
};

// Takes --runner N (and --bot runner with it) out of `args`. Returns the error text, empty
// on success; `runner` is set when --runner is present.
std::string TakeRunnerArguments(std::vector<std::string>& args,
                                std::optional<RunnerRunOptions>& runner);
std::string RunnerUsage();

// Keeps a runner track going inside a host's frame loop: builds it, lets the finger (the bot,
// or nothing for a person at the window) feed the input at the start of each frame and
// watches for the end. Headless runs end there; in the window the run starts again
// `kReplaySeconds` later (or at once on R), and Escape quits.
class RunnerRunner final : public EngineSystem {
  public:
    static constexpr double kReplaySeconds = 3;

    // `ownsInput`: nothing else (a window, an input script) starts each frame of input.
    RunnerRunner(RunnerRunOptions options, bool windowed, bool ownsInput);
    ~RunnerRunner() override;

    // False (logged) when the track is missing.
    bool Load(uint32_t seed);
    void BeginFrame() override;
    void EndFrame() override;

    bool loaded() const { return m_Loaded; }
    RunnerLevel* level() const { return m_Level.get(); }
    // The track, the driver, the tries, and of the latest: the state reached, the distance
    // run, its progress, its frames and the frame it ended on.
    nlohmann::json Report() const;

  private:
    void Restart();

    RunnerRunOptions m_Options;
    bool m_Windowed;
    bool m_OwnsInput;
    uint32_t m_Seed = 1;
    int m_Tries = 0;
    Ref<RunnerLevel> m_Level;
    std::unique_ptr<RunnerFinger> m_Finger;
    bool m_Loaded = false;
    int m_Frame = 0;
    int m_EndFrame = -1;
    Avatar::State m_State = Avatar::State::Idle;
    float m_Distance = 0;
    float m_Progress = 0;
    std::optional<double> m_ReplayAt;
};

// `roadchase --headless --runner N`: the track on the virtual clock until the run is over
// (or `host.frames` frames when above 0). The host's report with the run's under "runner".
// Nullopt, with the one-line reason in `error`, when there is no such track.
constexpr int64_t kMaxRunnerFrames = 60 * 60 * 5;
std::optional<nlohmann::json> RunRunnerHeadless(const HostOptions& host,
                                                const RunnerRunOptions& options,
                                                std::string* error);
// `roadchase --runner N`: the same in a window. Nullopt with the reason in `error` when no
// window opens or there is no such track; `noTrack` tells the two apart.
std::optional<nlohmann::json> RunRunnerWindowed(const HostOptions& host,
                                                const RunnerRunOptions& options, std::string* error,
                                                bool* noTrack);

}  // namespace rc
