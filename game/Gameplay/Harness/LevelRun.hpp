#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/Object.hpp"
#include "engine/host/HeadlessHost.hpp"
#include "game/Gameplay/Harness/LevelHarness.hpp"

namespace rc {

// One map played on its own from the program's command line, in the window or headless.
struct LevelRunOptions {
    enum class Driver { Device, Chase, Random, Script };

    int mapId = 1;
    int level = 1;
    // Device: the window's pointer and arrow keys, or the --script input timeline headless;
    // the level waits for the first move, as the game's own interface does. The bots (the
    // chase bot, the random thumb of soak runs) and a level script start the level at once.
    Driver driver = Driver::Device;
    std::filesystem::path levelScript;
};

// Takes the level options (--map, --level, --bot, --level-script) out of `args`, leaving
// the others for the host. `level` is set when any of them is present. Returns the error
// text, empty on success.
std::string TakeLevelArguments(std::vector<std::string>& args,
                               std::optional<LevelRunOptions>& level);
std::string LevelUsage();

// Keeps a harnessed level going inside a host's frame loop: builds it, watches for the
// outcome and reports it. Headless runs end at the outcome; in the window the level starts
// again `kReplaySeconds` after it (or at once on R), and Escape quits.
class LevelRunner final : public EngineSystem {
  public:
    static constexpr double kReplaySeconds = 3;

    // Nullopt, with the reason in `error`, when the map does not exist in the resource store
    // or the level script cannot be read.
    static std::optional<LevelRunner> Create(const LevelRunOptions& options, bool windowed,
                                             std::string* error);

    // Builds the level in the current scene; false (logged) when the map is missing. The
    // seed is the run's: the random thumb takes its own from it, another one each try.
    bool Load(std::uint32_t seed);
    void BeginFrame() override;
    void EndFrame() override;

    const LevelRunOptions& options() const { return m_Options; }
    bool loaded() const { return m_Loaded; }
    LevelHarness* harness() const { return m_Harness.get(); }
    // The map, the driver, the tries, and whether the latest loaded and started, its frames
    // and its outcome.
    nlohmann::json Report() const;

  private:
    LevelRunner(LevelRunOptions options, bool windowed, std::optional<LevelScript> script);
    // The driver of a bot or a script, or the keyboard's joypad for a person.
    std::shared_ptr<LevelDriver> NewDriver() const;
    // Forgets the latest try's figures and counts a new one.
    void NewTry();
    // The harness starts the map again from its untouched copy.
    void Restart();

    LevelRunOptions m_Options;
    bool m_Windowed;
    std::optional<LevelScript> m_Script;
    Ref<LevelHarness> m_Harness;
    bool m_Loaded = false;
    int m_Tries = 0;
    std::uint32_t m_Seed = 1;
    bool m_OutcomeSeen = false;
    // The latest try as of the last frame's end.
    bool m_Started = false;
    int m_Frames = 0;
    std::shared_ptr<BattleResult> m_Result;
    int m_EndFrame = -1;
    std::optional<double> m_ReplayAt;  // real time
};

// `roadchase --map N ...`: the level in a window until it is closed (or `host.frames` frames
// when that is above 0); the host's report with the runner's under "level". Null, with the
// reason in `error`, when no window opens.
std::optional<nlohmann::json> RunLevelWindowed(const HostOptions& host, LevelRunner& runner,
                                               std::string* error);
// `roadchase --headless --map N ...`: the same on the virtual clock. The run ends at the
// outcome, or after `host.frames` frames when that is above 0 (else `kMaxHeadlessFrames`).
constexpr int64_t kMaxHeadlessFrames = 60 * 60 * 10;
nlohmann::json RunLevelHeadless(const HostOptions& host, LevelRunner& runner);

}  // namespace rc
