#pragma once

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/InputScript.hpp"

namespace rc {

class Engine;

struct HostOptions {
    // The most frames a command line may ask for: a day at 60 frames a second.
    static constexpr int64_t kMaxFrames = 60LL * 60 * 60 * 24;
    // Input and level scripts are timelines of a few events a second; a file above this is
    // not one, and is refused before it is read.
    static constexpr std::uintmax_t kMaxScriptBytes = 8u << 20;

    std::string scene;                                // prefab path of the first scene
    int64_t frames = 600;                             // frames to run (headless: at 1/60 s)
    uint32_t seed = 1;                                // the engine's Random seed
    std::optional<std::filesystem::path> script;      // input timeline (JSON)
    std::optional<std::filesystem::path> dataDir;     // persistent data folder
    std::optional<std::filesystem::path> assets;      // resource store root
    std::optional<std::filesystem::path> screenshot;  // windowed: the last frame as a PNG
};

// What a headless run prints: enough to compare runs and to spot errors.
struct HostReport {
    std::string scene;
    bool sceneLoaded = false;
    int64_t frames = 0;
    double wallSeconds = 0;
    double gameSeconds = 0;
    int logErrors = 0;
    uint32_t seed = 0;
    // A digest of every node's name, activity and world pose at the end: two runs with
    // the same seed and script end with the same digest.
    uint64_t stateDigest = 0;
    // False when the data folder could not be used, so nothing of the run was saved.
    bool dataSaved = true;

    nlohmann::json ToJson() const;
};

// A whole command-line value as a number of type N: all of the text, within N's range.
template <class N>
bool ParseNumber(const std::string& text, N& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Parses the command line of the program. Returns the error text, empty on success.
// `--headless` is accepted and ignored here (the caller decides about windows). Every value
// must be non-empty: an empty --data-dir would otherwise mean the real user's folder.
std::string ParseHostArguments(const std::vector<std::string>& args, HostOptions& options,
                               bool* headlessFlag = nullptr);
std::string HostUsage();

// The input timeline of --script, read (at most kMaxScriptBytes) and parsed; nullopt with
// the reason in `error` when it cannot be used. Nothing is logged.
std::optional<InputScript> ReadInputScript(const std::filesystem::path& file, std::string* error);

// Set-up shared by windowed and headless runs: resource store and data folder, the random
// seed, the labels' default font, and the physics settings as ResetPhysicsSettings leaves
// them. Most of it is the current engine's (engine/platform/Context.hpp): call it once the
// run's engine exists, and a fresh engine needs nothing else reset.
void PrepareRun(const HostOptions& options);
// The physics settings of a fresh run: default gravity, layer names and the collision
// matrix from "Settings/Layers". Game code may change them for the rest of a run.
void ResetPhysicsSettings();
// Instantiates the scene prefab into the current scene; false (logged) when it is missing.
bool LoadScene(const std::string& scene);

// Runs the scene on a virtual clock, fixed 1/60 s frames, input from the script, sound
// simulated. `beforeFrames` runs once the scene is in place, to let a caller add systems.
HostReport RunHeadless(const HostOptions& options,
                       const std::function<void(Engine&)>& beforeFrames = nullptr);

// Runs the scene in a window on the real clock until it is closed (or `options.frames`
// frames when that is above 0). Null, with the reason in `error`, when no window opens.
// `beforeFrames` as for RunHeadless.
std::optional<HostReport> RunWindowed(const HostOptions& options, std::string* error,
                                      const std::function<void(Engine&)>& beforeFrames = nullptr);

uint64_t SceneDigest(const Engine& engine);

}  // namespace rc
