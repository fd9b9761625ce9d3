/*
 * Plays one runner track from the command line, headless or in a window, and turns the outcome
 * into JSON. The argument parser fills a RunnerRunOptions. The two run functions then check that
 * the track exists and hand a RunnerRunner to the host's engine as a system. Its Load builds a
 * RunnerLevel, BeginFrame feeds the finger's input before the frame is played, and EndFrame copies
 * the avatar's state and watches for the end. Report reads those copies, so it needs no living
 * level once the host has returned.
 */
#include "game/Avatar/RunnerRun.hpp"

#include <fmt/format.h>

#include "engine/assets/Prefab.hpp"
#include "engine/assets/Resources.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Node.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/Log.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/StandaloneInputModule.hpp"
#include "framework/Utils/GameDebug.hpp"
#include "game/Avatar/RunnerBot.hpp"
#include "game/Avatar/RunnerTrack.hpp"
#include "game/Battle/BattleData.hpp"
#include "game/Battle/MBattle3DScene.hpp"
#include "game/GameTypes.hpp"
#include "game/Gameplay/MBattleController.hpp"
#include "game/Shell/InstantiateTemplate.hpp"

namespace rc {

namespace {
constexpr int kTrackCount = 3;
constexpr int kPlayerId = 1;

// The driver's name as it appears in the report. Device leaves the switch and shares the final
// return, so a value outside the enum also reads as "device".
const char* DriverName(RunnerRunOptions::Driver driver) {
    switch (driver) {
        case RunnerRunOptions::Driver::Bot:
            return "runner";
        case RunnerRunOptions::Driver::Straight:
            return "straight";
        case RunnerRunOptions::Driver::Device:
            break;
    }
    return "device";
}
}  // namespace

// Pads to at least two digits and never cuts: 3 gives "Scene/Runner/Track03" and 100 would give
// "Scene/Runner/Track100".
std::string RunnerTrackPath(int trackId) {
    return fmt::format("Scene/Runner/Track{:02}", trackId);
}

int RunnerTrackCount() {
    return kTrackCount;
}

// Puts the controller on a child node first, so that the track can be instantiated beneath it, and
// fills the three references only once the track is known to be playable. After a failure on a new
// level they stay null, which makes over() true.
bool RunnerLevel::Load(int trackId) {
    m_TrackId = trackId;
    // The runner's physics runs at the game's step.
    Time::setFixedDeltaTime(1.0f / 60.0f);
    Node* controllerNode = Node::Create("BattleController", &node());
    auto* controller = controllerNode->AddComponent<MBattleController>();
    const std::string path = RunnerTrackPath(trackId);
    auto* scene = InstantiateTemplate<MBattle3DScene>(path, controllerNode);
    // RunnerTrack has to sit on the same node as the MBattle3DScene. A null scene and a root
    // without a RunnerTrack both end in the branch below, which tells them apart only in the log
    // text.
    RunnerTrack* track = scene ? scene->GetComponent<RunnerTrack>() : nullptr;
    if (!track) {
        GameDebug::LogError(fmt::format("runner track {} cannot be played: {}", trackId,
                                        scene ? "no RunnerTrack on its root" : "no such track"));
        // Takes whatever was placed under the controller with it, so a failed load leaves no
        // half-built track behind.
        DestroyImmediate(controllerNode);
        return false;
    }
    m_Controller = controller;
    m_Track = track;
    m_Avatar = track->avatar();

    // A minimal battle record with a single player. The id in the players list and the one passed
    // to Init must be the same constant.
    auto record = std::make_shared<BattleData>();
    record->level = 1;
    record->mapId = trackId;
    record->players.push_back({kPlayerId, "Runner", 1});
    controller->Init(record, kPlayerId, scene, nullptr);
    // Made only when there is no current event system. As a child of this node it goes when the
    // level is destroyed.
    if (!EventSystem::current()) {
        Node* events = Node::Create("EventSystem", &node());
        events->AddComponent<EventSystem>();
        events->AddComponent<StandaloneInputModule>();
    }
    controller->GameStart();
    return true;
}

// A missing avatar counts as over, so a level that failed to load ends its run instead of waiting
// for a runner that will never come.
bool RunnerLevel::over() const {
    const Avatar* runner = m_Avatar.get();
    if (!runner) return true;
    const Avatar::State s = runner->CurrentState();
    return s == Avatar::State::Dead || s == Avatar::State::Finished;
}

std::string RunnerUsage() {
    return "       roadchase [--headless] --runner N [--bot runner]\n"
           "                 runs bonus track N: a press starts the runner, sideways drags "
           "steer it\n";
}

// Copies the arguments it does not know into `rest` and replaces `args` only at the very end, so
// every error return leaves `args` as it was. `runner` may already be set by then. With --runner
// given twice, the later number wins.
std::string TakeRunnerArguments(std::vector<std::string>& args,
                                std::optional<RunnerRunOptions>& runner) {
    std::vector<std::string> rest;
    bool bot = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Only the pair "--bot runner" is taken. A --bot with another value, or with none, stays
        // in `args`.
        const bool isBot = a == "--bot" && i + 1 < args.size() && args[i + 1] == "runner";
        if (a != "--runner" && !isBot) {
            rest.push_back(a);
            continue;
        }
        if (i + 1 >= args.size()) return "missing value after " + a;
        const std::string& v = args[++i];
        if (isBot) {
            bot = true;
            continue;
        }
        if (!runner) runner.emplace();
        if (!ParseNumber(v, runner->trackId) || runner->trackId < 1)
            return "--runner needs a track number of 1 or more";
    }
    // Checked after the loop because the two options may come in either order.
    if (bot && !runner) return "--bot runner goes with --runner N";
    if (runner && bot) runner->driver = RunnerRunOptions::Driver::Bot;
    args = std::move(rest);
    return {};
}

RunnerRunner::RunnerRunner(RunnerRunOptions options, bool windowed, bool ownsInput)
    : m_Options(options), m_Windowed(windowed), m_OwnsInput(ownsInput) {}

RunnerRunner::~RunnerRunner() = default;

// Starts a new try: clears the results of the last one, picks the finger and builds a fresh level.
// It does not destroy an earlier level; Restart does that first.
bool RunnerRunner::Load(uint32_t seed) {
    m_Seed = seed;
    RegisterGameTypes();
    ++m_Tries;
    m_Frame = 0;
    // -1 means the run is still going; BeginFrame, EndFrame and Report all test for it.
    m_EndFrame = -1;
    m_ReplayAt.reset();
    m_State = Avatar::State::Idle;
    m_Distance = 0;
    m_Progress = 0;
    switch (m_Options.driver) {
        case RunnerRunOptions::Driver::Bot:
            // Each try shifts the seed by one, so a replay is not a copy of the last run. With
            // seed 7 the first try uses 7 and the third uses 9.
            m_Finger = std::make_unique<RunnerBot>(seed + static_cast<uint32_t>(m_Tries - 1));
            break;
        case RunnerRunOptions::Driver::Straight:
            m_Finger = std::make_unique<StraightFinger>();
            break;
        case RunnerRunOptions::Driver::Device:
            m_Finger.reset();
            break;
    }
    // A finger still down from the last try would never press again.
    if (m_Finger && Input::GetMouseButton(0)) Input::FeedMouseButton(0, false);
    auto* level = Node::Create("RunnerLevel")->AddComponent<RunnerLevel>();
    m_Level = level;
    m_Loaded = level->Load(m_Options.trackId);
    return m_Loaded;
}

// The old level is destroyed and the physics settings are reset before Load, so the new level
// never shares the world with the old one. m_Seed is passed on unchanged, as Load adds the try
// count itself.
void RunnerRunner::Restart() {
    if (RunnerLevel* old = m_Level.get()) DestroyImmediate(&old->node());
    ResetPhysicsSettings();
    Load(m_Seed);
}

// The input frame is opened before the finger feeds it, and only when nobody else opens it. The
// level is fetched after a possible Restart, because that replaces both m_Level and m_Finger. Once
// the run has ended the finger gets no more calls.
void RunnerRunner::BeginFrame() {
    if (m_OwnsInput) Input::BeginFrame();
    if (m_Windowed) {
        if (Input::GetKeyDown(KeyCode::Escape)) Application::Quit();
        const double now = Time::realtimeSinceStartupAsDouble();
        if (Input::GetKeyDown(KeyCode::R) || (m_ReplayAt && now >= *m_ReplayAt)) Restart();
    }
    RunnerLevel* level = m_Level.get();
    Avatar* runner = level ? level->avatar() : nullptr;
    if (m_Finger && runner && m_EndFrame < 0) m_Finger->Feed(*runner, m_Frame);
}

// State, distance and progress are copied before the end test, so the deciding frame is included
// in them.
void RunnerRunner::EndFrame() {
    RunnerLevel* level = m_Level.get();
    if (!level) return;
    if (const Avatar* runner = level->avatar()) {
        m_State = runner->CurrentState();
        m_Distance = runner->TotalDistance();
    }
    if (const RunnerTrack* track = level->track()) m_Progress = track->Progress();
    // Counted before the end test, so a run that is over in its very first frame ends on frame 1.
    // The finger sees that same frame as 0.
    ++m_Frame;
    // The first half lets the end be handled once per try, though the frame count goes on rising
    // while a window waits for the replay.
    if (m_EndFrame >= 0 || !level->over()) return;
    m_EndFrame = m_Frame;
    // The run is decided: the level stops, so the runner neither moves on nor steers.
    if (MBattleController* c = level->controller()) c->setState(BattleController::State_End);
    Log::Info(fmt::format("run over: {} after {:.1f} units, on frame {}",
                          Avatar::StateName(m_State), m_Distance, m_EndFrame));
    if (m_Windowed)
        m_ReplayAt = Time::realtimeSinceStartupAsDouble() + kReplaySeconds;
    else
        Application::Quit();
}

// All values but the track, driver and tries belong to the latest try. "endFrame" is null when
// that try was cut short, for instance by the frame limit.
nlohmann::json RunnerRunner::Report() const {
    return {{"track", m_Options.trackId},
            {"driver", DriverName(m_Options.driver)},
            {"loaded", m_Loaded},
            {"tries", m_Tries},
            {"state", Avatar::StateName(m_State)},
            {"distance", m_Distance},
            {"progress", m_Progress},
            {"frames", m_Frame},
            {"endFrame", m_EndFrame >= 0 ? nlohmann::json(m_EndFrame) : nlohmann::json()}};
}

namespace {

// Clears the host's own scene, since RunnerRunner builds the level. Combine later fills in the
// track's path as the report's scene.
HostOptions WithoutScene(HostOptions options) {
    options.scene.clear();
    return options;
}

nlohmann::json Combine(HostReport report, const RunnerRunner& runner, int trackId) {
    report.scene = RunnerTrackPath(trackId);
    report.sceneLoaded = runner.loaded();
    nlohmann::json j = report.ToJson();
    j["runner"] = runner.Report();
    return j;
}

std::string NoTrack(int trackId) {
    return fmt::format("no runner track {} (tracks 1 to {})", trackId, RunnerTrackCount());
}

// The resource store is set up by the run; the track is looked for first, so a wrong number
// gives one line and no window.
bool TrackExists(const HostOptions& host, int trackId) {
    PrepareRun(host);
    return Resources::Exists<Prefab>(RunnerTrackPath(trackId));
}

}  // namespace

std::optional<nlohmann::json> RunRunnerHeadless(const HostOptions& host,
                                                const RunnerRunOptions& options,
                                                std::string* error) {
    HostOptions o = WithoutScene(host);
    if (!TrackExists(o, options.trackId)) {
        if (error) *error = NoTrack(options.trackId);
        return std::nullopt;
    }
    // Without a limit from the caller the run stops after 60 * 60 * 5 = 18000 frames, which bounds
    // a runner that neither dies nor finishes.
    if (o.frames <= 0) o.frames = kMaxRunnerFrames;
    // With an input script, the runner must not open input frames itself. The object is declared
    // outside the callback because the engine gets only a pointer to it, and its report is read
    // after the run.
    RunnerRunner runner(options, false, !o.script);
    const HostReport report = RunHeadless(o, [&](Engine& engine) {
        runner.Load(host.seed);
        engine.AddSystem(&runner);
    });
    return Combine(report, runner, options.trackId);
}

std::optional<nlohmann::json> RunRunnerWindowed(const HostOptions& host,
                                                const RunnerRunOptions& options, std::string* error,
                                                bool* noTrack) {
    const HostOptions o = WithoutScene(host);
    const bool missing = !TrackExists(o, options.trackId);
    // Written on both paths, so after a nullopt a false here means that the window was the
    // problem.
    if (noTrack) *noTrack = missing;
    if (missing) {
        if (error) *error = NoTrack(options.trackId);
        return std::nullopt;
    }
    RunnerRunner runner(options, true, false);
    auto report = RunWindowed(o, error, [&](Engine& engine) {
        Time::setTargetFrameRate(60);
        runner.Load(host.seed);
        engine.AddSystem(&runner);
    });
    if (!report) return std::nullopt;
    return Combine(*report, runner, options.trackId);
}

}  // namespace rc
