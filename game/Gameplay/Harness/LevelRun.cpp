/*
 * Turns command line options into a run of one map and a JSON report of how it went.
 * TakeLevelArguments separates the level options from the host's, Create checks the map and any
 * joypad timeline, and RunLevelWindowed or RunLevelHeadless loads the runner in the host's setup
 * callback and registers it as an engine system. From then on EndFrame copies the harness's
 * figures into the runner, while BeginFrame handles restarting and quitting in a window. The
 * report is built from those copies once the host has returned, so it does not need the scene.
 */
#include "game/Gameplay/Harness/LevelRun.hpp"

#include <fmt/format.h>

#include "engine/assets/Prefab.hpp"
#include "engine/assets/Resources.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Node.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/Log.hpp"
#include "game/Battle/Battle3DScene.hpp"
#include "game/Battle/BattleData.hpp"
#include "game/GameTypes.hpp"
#include "game/Gameplay/Harness/ChaseBot.hpp"
#include "game/Gameplay/Harness/DeviceJoypad.hpp"
#include "game/Gameplay/Harness/RandomJoypad.hpp"

namespace rc {

namespace {

// Zero and negative numbers parse but are refused, as maps and levels count from 1.
bool ParseCount(const std::string& text, int& out) {
    return ParseNumber(text, out) && out >= 1;
}

const char* DriverName(LevelRunOptions::Driver driver) {
    switch (driver) {
        case LevelRunOptions::Driver::Chase:
            return "chase";
        case LevelRunOptions::Driver::Random:
            return "random";
        case LevelRunOptions::Driver::Script:
            return "script";
        case LevelRunOptions::Driver::Device:
            break;
    }
    return "device";
}

}  // namespace

std::string LevelUsage() {
    return "       roadchase [--headless] --map N [--level L] [--bot chase|random | --level-script "
           "FILE]\n"
           "                 plays one map: with the mouse, a finger or the arrow keys, by the "
           "chase\n"
           "                 bot, by a random thumb, or by a joypad timeline\n"
           "                 [{\"frame\": 0, \"move\": [x, y]}, {\"frame\": N, \"stop\": true}]\n";
}

// `args` is replaced only at the end, so an error leaves it as it was, though `level` may by then
// be set and partly filled. A repeated option overrides the earlier one. A bot and a level script
// are refused in either order, because each branch checks for the driver the other one sets.
std::string TakeLevelArguments(std::vector<std::string>& args,
                               std::optional<LevelRunOptions>& level) {
    std::vector<std::string> rest;
    bool levelGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a != "--map" && a != "--level" && a != "--bot" && a != "--level-script") {
            rest.push_back(a);
            continue;
        }
        if (i + 1 >= args.size()) return "missing value after " + a;
        const std::string& v = args[++i];
        if (v.empty()) return a + " needs a value that is not empty";
        if (!level) level.emplace();
        if (a == "--map") {
            if (!ParseCount(v, level->mapId)) return "--map needs a map number of 1 or more";
        } else if (a == "--level") {
            if (!ParseCount(v, level->level)) return "--level needs a level number of 1 or more";
            // Kept apart from the value because 1 is also the default: `--map 7` ends as level 7,
            // while `--map 7 --level 1` stays at level 1, whichever option comes first.
            levelGiven = true;
        } else if (a == "--bot") {
            if (v != "chase" && v != "random") return "--bot is chase or random";
            if (level->driver == LevelRunOptions::Driver::Script)
                return "--bot and --level-script exclude each other";
            level->driver =
                v == "chase" ? LevelRunOptions::Driver::Chase : LevelRunOptions::Driver::Random;
        } else {
            if (level->driver == LevelRunOptions::Driver::Chase ||
                level->driver == LevelRunOptions::Driver::Random)
                return "--bot and --level-script exclude each other";
            level->driver = LevelRunOptions::Driver::Script;
            level->levelScript = v;
        }
    }
    // A map on its own plays as the level flow plays it: level N is the level of map N.
    if (level && !levelGiven) level->level = level->mapId;
    args = std::move(rest);
    return {};
}

std::optional<LevelRunner> LevelRunner::Create(const LevelRunOptions& options, bool windowed,
                                               std::string* error) {
    // Playing another map than the one asked for would report a run that never happened.
    const std::string map = Battle3DScene::GetMapPrefabPath(options.mapId);
    if (!Resources::Exists<Prefab>(map)) {
        if (error) *error = fmt::format("map {} does not exist (no {})", options.mapId, map);
        return std::nullopt;
    }
    // Parsed once, before any level is built, so a bad timeline fails here with its reason;
    // NewDriver then hands out copies.
    std::optional<LevelScript> script;
    if (options.driver == LevelRunOptions::Driver::Script) {
        std::string why;
        auto text = Files::ReadAllText(options.levelScript, HostOptions::kMaxScriptBytes, &why);
        if (!text) {
            if (error)
                *error = "level script " + options.levelScript.string() + " cannot be read: " + why;
            return std::nullopt;
        }
        script = LevelScript::Parse(*text, &why);
        if (!script) {
            if (error) *error = "level script " + options.levelScript.string() + ": " + why;
            return std::nullopt;
        }
    }
    return LevelRunner(options, windowed, std::move(script));
}

LevelRunner::LevelRunner(LevelRunOptions options, bool windowed, std::optional<LevelScript> script)
    : m_Options(std::move(options)), m_Windowed(windowed), m_Script(std::move(script)) {}

std::shared_ptr<LevelDriver> LevelRunner::NewDriver() const {
    switch (m_Options.driver) {
        case LevelRunOptions::Driver::Chase:
            return std::make_shared<ChaseBot>();
        case LevelRunOptions::Driver::Random:
            // The try number changes the seed, so a restart does not repeat the previous thumb,
            // yet the same run seed gives the same series of tries. With seed 1, try 1 gets
            // 0x9E3779B8 and try 2 gets 0x3C6EF373. The cast keeps the product unsigned, so it
            // wraps instead of overflowing.
            return std::make_shared<RandomJoypad>(
                m_Seed ^ (static_cast<std::uint32_t>(m_Tries) * 0x9E3779B9u));
        // Every try replays the timeline from its start.
        case LevelRunOptions::Driver::Script:
            // A copy is driven, not m_Script itself, whose cursor therefore stays at the first
            // entry. Create has filled m_Script whenever the driver is Script.
            return std::make_shared<LevelScript>(*m_Script);
        // The pointer steers through the test interface's pad; the arrow keys through this.
        case LevelRunOptions::Driver::Device:
            break;
    }
    return std::make_shared<DeviceJoypad>();
}

// Runs for the first load as well as for each restart, so the first try is number 1. Clearing
// m_OutcomeSeen lets EndFrame take the next result, and clearing m_ReplayAt stops the old deadline
// from restarting the new try.
void LevelRunner::NewTry() {
    ++m_Tries;
    m_OutcomeSeen = false;
    m_ReplayAt.reset();
    m_Started = false;
    m_Frames = 0;
    m_Result.reset();
    m_EndFrame = -1;
}

// The restart callback and the engine both hold this runner's address, so after this call it must
// not be moved and must outlive the run.
bool LevelRunner::Load(std::uint32_t seed) {
    m_Seed = seed;
    RegisterGameTypes();
    // Must come before NewDriver, which mixes m_Tries into the random thumb's seed.
    NewTry();
    auto* harness = Node::Create("LevelHarness")->AddComponent<LevelHarness>();
    m_Harness = harness;
    harness->SetDriver(NewDriver());
    // However the level is started again (R, the replay after an outcome, the interface's
    // restart button), it is a try of its own with a fresh driver.
    harness->onRestart = [this](LevelHarness& h) {
        NewTry();
        h.SetDriver(NewDriver());
    };
    LevelHarness::Options options;
    options.mapId = m_Options.mapId;
    options.level = m_Options.level;
    // The other drivers keep the default of 0 and start on the harness's first frame.
    if (m_Options.driver == LevelRunOptions::Driver::Device) options.autoStartFrame.reset();
    m_Loaded = harness->Load(options);
    if (!m_Loaded)
        Log::Error("map " + std::to_string(m_Options.mapId) + " cannot be played: no map");
    return m_Loaded;
}

// No NewTry here: the harness calls onRestart for this restart too, and counting in both places
// would add two tries.
void LevelRunner::Restart() {
    if (LevelHarness* harness = m_Harness.get()) harness->Restart();
}

void LevelRunner::BeginFrame() {
    if (!m_Windowed) return;
    // Back (Escape, a controller's B) leaves; the test interface's main button once the level
    // is decided is its restart (Enter, a controller's A), as R is at any time.
    if (Input::GetCancelDown()) Application::Quit();
    // Real time, so the wait before a replay does not depend on the game's time scale.
    const double now = Time::realtimeSinceStartupAsDouble();
    if (Input::GetKeyDown(KeyCode::R) || (m_OutcomeSeen && Input::GetSubmitDown()) ||
        (m_ReplayAt && now >= *m_ReplayAt))
        Restart();
}

// Started and frames are refreshed on every call, also after the outcome, while the result and its
// frame are taken once per try. If the harness is gone, the last figures stand.
void LevelRunner::EndFrame() {
    LevelHarness* harness = m_Harness.get();
    if (!harness) return;
    // Kept here: the host clears the scene before the report is asked for.
    m_Started = harness->started();
    m_Frames = harness->frame();
    if (m_OutcomeSeen || !harness->result()) return;
    m_OutcomeSeen = true;
    // Sharing ownership keeps the result alive for Report after the harness is destroyed.
    m_Result = harness->result();
    m_EndFrame = harness->endFrame();
    Log::Info("level over: " + std::string(m_Result->win ? "won" : "lost") + ", score " +
              std::to_string(static_cast<int>(m_Result->score)) + ", star " +
              std::to_string(m_Result->star) + ", on frame " + std::to_string(m_EndFrame));
    // An outcome seen at 12.0 seconds sets the replay for 15.0, which BeginFrame watches for; a
    // headless run has nothing more to wait for.
    if (m_Windowed)
        m_ReplayAt = Time::realtimeSinceStartupAsDouble() + kReplaySeconds;
    else
        Application::Quit();
}

// Describes the latest try only. If the window closes during an undecided replay, `endFrame` and
// `result` are null even though an earlier try was decided; `tries` shows that there were others.
nlohmann::json LevelRunner::Report() const {
    nlohmann::json j = {{"map", m_Options.mapId},
                        {"level", m_Options.level},
                        {"driver", DriverName(m_Options.driver)},
                        {"loaded", m_Loaded},
                        {"tries", m_Tries},
                        {"started", m_Started},
                        {"frames", m_Frames},
                        {"endFrame", nullptr},
                        {"result", nullptr}};
    if (m_Result) {
        j["endFrame"] = m_EndFrame;
        j["result"] = {{"win", m_Result->win},
                       {"score", m_Result->score},
                       {"star", m_Result->star},
                       {"level", m_Result->level},
                       {"mapId", m_Result->mapId}};
    }
    return j;
}

namespace {

// The map takes the place of the host's first scene.
HostOptions WithoutScene(HostOptions options) {
    options.scene.clear();
    return options;
}

// The host ran with an empty scene name, so its scene fields are overwritten with the map's path
// and whether the runner loaded it.
nlohmann::json Combine(HostReport report, const LevelRunner& runner) {
    report.scene = Battle3DScene::GetMapPrefabPath(runner.options().mapId);
    report.sceneLoaded = runner.loaded();
    nlohmann::json j = report.ToJson();
    j["level"] = runner.Report();
    return j;
}

}  // namespace

std::optional<nlohmann::json> RunLevelWindowed(const HostOptions& host, LevelRunner& runner,
                                               std::string* error) {
    auto report = RunWindowed(WithoutScene(host), error, [&](Engine& engine) {
        Time::setTargetFrameRate(60);  // the game's own rate; the window would run flat out
        // Loaded before it is registered, so the runner's frame hooks find the harness in place. A
        // failed load does not stop the host; it shows in the report as not loaded.
        runner.Load(host.seed);
        engine.AddSystem(&runner);
    });
    if (!report) return std::nullopt;
    return Combine(*report, runner);
}

nlohmann::json RunLevelHeadless(const HostOptions& host, LevelRunner& runner) {
    HostOptions options = WithoutScene(host);
    // Zero or less means no limit was asked for, and 60 * 60 * 10 = 36000 frames is used, so a
    // level that is never decided still ends.
    if (options.frames <= 0) options.frames = kMaxHeadlessFrames;
    const HostReport report = RunHeadless(options, [&](Engine& engine) {
        runner.Load(host.seed);
        engine.AddSystem(&runner);
    });
    return Combine(report, runner);
}

}  // namespace rc
