/*
 * Turns a command line into options and runs a scene with them, either on a virtual clock or in a
 * window, and reports the outcome. Both runs follow the same path: create the engine, prepare its
 * services, add the systems, load the scene, run the frames, record the scene's state, clear the
 * scene and close the services. That order matters, because preparation writes into the engine's
 * context, the digest needs the nodes still alive, and the final save has to follow the nodes' own
 * teardown.
 */
#include "engine/host/HeadlessHost.hpp"

#include <fmt/format.h>

#include <bit>
#include <chrono>

#include "engine/EngineTypes.hpp"
#include "engine/assets/Prefab.hpp"
#include "engine/assets/Resources.hpp"
#include "engine/assets/TextAsset.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Layers.hpp"
#include "engine/input/InputScript.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Prefs.hpp"
#include "engine/platform/Random.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/text/Font.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasDrawSource.hpp"
#include "engine/ui/Text.hpp"
#include "engine/window/WindowHost.hpp"

namespace rc {

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

// Bytes are taken lowest first by shifting, so the result doesn't depend on the machine's byte
// order. All eight are mixed even when v is small: for 0x41 the first round xors 0x41 and the
// other seven xor zero but still multiply. The product wraps modulo 2^64.
uint64_t Mix(uint64_t h, uint64_t v) {
    // FNV-1a over the eight bytes of v.
    for (int i = 0; i < 8; ++i) {
        h ^= (v >> (i * 8)) & 0xff;
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

nlohmann::json HostReport::ToJson() const {
    return {{"scene", scene},
            {"sceneLoaded", sceneLoaded},
            {"frames", frames},
            {"wallSeconds", wallSeconds},
            {"gameSeconds", gameSeconds},
            {"logErrors", logErrors},
            {"seed", seed},
            {"stateDigest", stateDigest},
            {"dataSaved", dataSaved}};
}

// The limit is formatted in from the constant the parser checks, 60 * 60 * 60 * 24 = 5184000, so
// the help text and the check agree.
std::string HostUsage() {
    return fmt::format(
        "usage: roadchase [--headless] [--scene PATH] [--frames N] [--seed S] [--script FILE]\n"
        "                 [--data-dir DIR] [--assets DIR] [--screenshot FILE.png]\n"
        "                 --frames N runs 1 to {} frames; without it a headless scene runs\n"
        "                 600, a level runs to its outcome and a window until it is closed\n"
        "       roadchase --help | --version\n",
        HostOptions::kMaxFrames);
}

// Options are written as they are met, so after an error those before it are already changed, and
// a refused number may be stored too: "--frames 0" leaves 0 in frames. Use the options only when
// the returned text is empty. A repeated option keeps its last value.
std::string ParseHostArguments(const std::vector<std::string>& args, HostOptions& options,
                               bool* headlessFlag) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--headless") {
            if (headlessFlag) *headlessFlag = true;
            continue;
        }
        // Every option from here on takes a value, and this test precedes the name check, so an
        // unknown option in last place is reported as a missing value.
        if (i + 1 >= args.size()) return "missing value after " + a;
        const std::string& v = args[++i];
        if (v.empty()) return a + " needs a value that is not empty";
        if (a == "--scene") {
            options.scene = v;
        } else if (a == "--frames") {
            if (!ParseNumber(v, options.frames) || options.frames < 1 ||
                options.frames > HostOptions::kMaxFrames)
                return fmt::format("--frames needs a count from 1 to {}", HostOptions::kMaxFrames);
        } else if (a == "--seed") {
            // The range comes from the field's type, uint32_t: "-1", "4294967296" and "12x" are
            // all refused.
            if (!ParseNumber(v, options.seed))
                return "--seed needs a whole number from 0 to 4294967295";
        } else if (a == "--script") {
            options.script = v;
        } else if (a == "--data-dir") {
            options.dataDir = v;
        } else if (a == "--assets") {
            options.assets = v;
        } else if (a == "--screenshot") {
            options.screenshot = v;
        } else {
            return "unknown option " + a;
        }
    }
    return {};
}

// The hash depends on the order of roots and nodes, so the same nodes in another order give a
// different digest.
uint64_t SceneDigest(const Engine& engine) {
    uint64_t h = 14695981039346656037ull;
    for (const auto& root : const_cast<Engine&>(engine).scene().roots()) {
        root->Visit([&](Node& n) {
            // Going through unsigned char keeps bytes above 127 from being sign-extended to 64
            // bits where char is signed.
            for (char c : n.name()) h = Mix(h, static_cast<unsigned char>(c));
            h = Mix(h, n.activeSelf() ? 1 : 0);
            const Vec3 p = n.position();
            const Quat q = n.rotation();
            // Floats enter by bit pattern, so the smallest difference in a pose shows, and 0.0 and
            // -0.0 count as different.
            for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w})
                h = Mix(h, std::bit_cast<uint32_t>(f));
            h = Mix(h, n.components().size());
            return true;
        });
    }
    return h;
}

// The resource root is set before anything is loaded, since the default font and the layer
// settings both come from the store.
void PrepareRun(const HostOptions& options) {
    RegisterEngineTypes();
    if (options.assets) Resources::SetRoot(*options.assets);
    if (options.dataDir) Files::SetPersistentDataPath(*options.dataDir);
    // Checked now, so an unusable folder is said once at the start, not at the first save.
    Files::persistentDataUsable();
    Random::InitState(options.seed);

    // Labels without a font of their own use the Chinese face, which also covers ASCII.
    if (!Text::defaultFont()) Text::setDefaultFont(Resources::Load<Font>("Font/CN"));
    ResetPhysicsSettings();
}

void ResetPhysicsSettings() {
    // Defaults come first, so a missing or malformed settings file leaves them in force.
    Physics::ResetSettings();
    auto layers = Resources::Load<TextAsset>("Settings/Layers");
    if (!layers) {
        Log::Error("Settings/Layers is missing: layers keep their default names and all collide");
        return;
    }
    try {
        const auto settings = nlohmann::json::parse(layers->text());
        std::string error;
        // A failure here doesn't stop the collision matrix below from being tried; each logs its
        // own error.
        if (!LayerMask::Load(settings, &error)) Log::Error("Settings/Layers: " + error);
        if (!Physics::LoadCollisionMatrix(settings, &error))
            Log::Error("Settings/Layers: " + error);
    } catch (const nlohmann::json::exception& e) {
        Log::Error(std::string("Settings/Layers: malformed JSON: ") + e.what());
    }
}

bool LoadScene(const std::string& scene) {
    // An empty path means no scene was asked for, so it returns false without a log line.
    if (scene.empty()) return false;
    if (auto prefab = Resources::Load<Prefab>(scene)) return Instantiate(prefab->root()) != nullptr;
    Log::Error("scene \"" + scene + "\" is missing or malformed");
    return false;
}

// The size limit is 8 << 20 = 8388608 bytes. A read failure and a parse failure get different
// texts, and a caller that passes a null error pointer learns only that there is no script.
std::optional<InputScript> ReadInputScript(const std::filesystem::path& file, std::string* error) {
    std::string why;
    auto text = Files::ReadAllText(file, HostOptions::kMaxScriptBytes, &why);
    if (!text) {
        if (error) *error = "input script " + file.string() + " cannot be read: " + why;
        return std::nullopt;
    }
    auto script = InputScript::Parse(*text, &why);
    if (!script && error) *error = "input script " + file.string() + ": " + why;
    return script;
}

namespace {

// A script that can't be used is logged and the run goes on without one. The caller sees the same
// nullopt as when no script was given.
std::optional<InputScriptSystem> LoadScript(const HostOptions& options) {
    if (!options.script) return std::nullopt;
    std::string error;
    auto script = ReadInputScript(*options.script, &error);
    if (!script) {
        Log::Error(error);
        return std::nullopt;
    }
    return std::optional<InputScriptSystem>(std::in_place, std::move(*script));
}

void RecordScene(HostReport& report, const Engine& engine) {
    report.gameSeconds = engine.time().time;
    report.stateDigest = SceneDigest(engine);
}

// Once the scene is gone and while the engine's context still holds the run's services: the
// stored preferences are flushed and the log read.
void Close(HostReport& report) {
    // Saved first, so the folder check and the error count are read after the flush.
    PlayerPrefs::Save();
    report.dataSaved = Files::persistentDataUsable();
    report.logErrors = Log::ErrorCount();
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// Neither a scene that fails to load nor a script that can't be used ends the run; sceneLoaded and
// the log tell the caller. The screenshot option isn't read here.
HostReport RunHeadless(const HostOptions& options,
                       const std::function<void(Engine&)>& beforeFrames) {
    HostReport report;
    report.scene = options.scene;
    report.seed = options.seed;
    const auto wallStart = std::chrono::steady_clock::now();
    auto clock = std::make_shared<VirtualClock>();
    {
        // The engine first: the run's set-up goes into its context.
        Engine engine(clock);
        Application::setPlatform(RuntimePlatform::Headless);
        PrepareRun(options);
        std::optional<InputScriptSystem> script = LoadScript(options);
        Time::setFixedDeltaTime(static_cast<float>(kFrameSeconds));
        AudioSystem audio;  // simulated: clips play for their length on the virtual clock
        engine.AddSystem(&audio);
        CanvasUpdateSystem canvases;  // nothing draws, yet panels are laid out every frame
        engine.AddSystem(&canvases);
        if (script) engine.AddSystem(&*script);
        report.sceneLoaded = LoadScene(options.scene);
        if (beforeFrames) beforeFrames(engine);
        // A count of 0 or less runs no frame, and neither does a quit requested before the loop.
        for (int64_t f = 0; f < options.frames && !Application::quitRequested(); ++f) {
            // The clock moves before the tick, so the first frame already sees 1/60 s; the default
            // 600 frames advance it by 10 s.
            clock->Advance(kFrameSeconds);
            engine.Tick();
            ++report.frames;
        }
        RecordScene(report, engine);
        // Clearing runs the nodes' OnDisable and OnDestroy, so preferences they set are still
        // caught by the save in Close.
        engine.scene().Clear();
        Close(report);
    }
    // Taken after the block, so the wall time includes tearing down the engine and its systems.
    report.wallSeconds = SecondsSince(wallStart);
    return report;
}

std::optional<HostReport> RunWindowed(const HostOptions& options, std::string* error,
                                      const std::function<void(Engine&)>& beforeFrames) {
    // Declared outside the engine's block, so the window outlives the engine. If it can't open,
    // the function returns before any engine exists.
    WindowHost host;
    if (!host.Open({}, error)) return std::nullopt;
    HostReport report;
    report.scene = options.scene;
    report.seed = options.seed;
    const auto wallStart = std::chrono::steady_clock::now();
    {
        Engine engine;
        PrepareRun(options);
        std::optional<InputScriptSystem> script = LoadScript(options);
        Time::setFixedDeltaTime(static_cast<float>(kFrameSeconds));
        std::unique_ptr<AudioSystem> audio = AudioSystem::CreateForWindow();
        engine.AddSystem(audio.get());
        host.Attach(engine);
        host.renderer()->SetUISource(&CanvasDrawSource::instance());
        if (script) engine.AddSystem(&*script);
        report.sceneLoaded = LoadScene(options.scene);
        if (beforeFrames) beforeFrames(engine);
        // Zero or less becomes -1, meaning no limit. HostOptions starts at 600, so a caller
        // wanting an open-ended run must set frames to 0.
        report.frames = host.Run(options.frames > 0 ? options.frames : -1);
        // Captured before the scene is cleared and the host detached, while the last frame is
        // still the game's.
        if (options.screenshot) host.CaptureScreenshot(*options.screenshot);
        RecordScene(report, engine);
        engine.scene().Clear();
        // Detached inside the block, while the engine it was attached to still exists.
        host.Detach();
        Close(report);
    }
    report.wallSeconds = SecondsSince(wallStart);
    return report;
}

}  // namespace rc
