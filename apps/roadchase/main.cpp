/*
 * Turns the command line into one of three runs: a single map, a headless game run, or the whole
 * game from its first scene. Options are parsed and types registered before the run is chosen, and
 * a run that wanted a window falls back to headless when none opens. The exit status is 2 for a
 * bad command line, otherwise 0 or 1 by the run's result.
 */
#include <iostream>
#include <string>
#include <vector>

#include "apps/demo/DemoComponents.hpp"
#include "engine/host/HeadlessHost.hpp"
#include "game/Battle/GameRun.hpp"
#include "game/GameTypes.hpp"
#include "game/Gameplay/Harness/LevelRun.hpp"

namespace {
// The first scene holds the application node; the demo scene is one flag away.
constexpr const char* kFirstScene = "Scene/Launch/FirstScene";

int Usage(const std::string& error) {
    std::cerr << "roadchase: " << error << "\n"
              << rc::HostUsage() << rc::LevelUsage() << rc::GameRunUsage();
    return 2;
}

// One map on its own, with a person, the chase bot or a joypad timeline at the controls.
int PlayLevel(const rc::HostOptions& options, const rc::LevelRunOptions& level, bool headless) {
    std::string error;
    auto runner = rc::LevelRunner::Create(level, !headless, &error);
    if (!runner) return Usage(error);
    if (!headless) {
        if (auto report = rc::RunLevelWindowed(options, *runner, &error)) {
            std::cout << report->dump() << std::endl;
            // The status follows loading alone, so a level that loaded and was then lost still
            // exits with 0.
            return runner->loaded() ? 0 : 1;
        }
        std::cerr << "roadchase: no window (" << error << "); running headless instead\n";
        runner = rc::LevelRunner::Create(level, false, &error);
    }
    const nlohmann::json report = rc::RunLevelHeadless(options, *runner);
    std::cout << report.dump() << std::endl;
    return runner->loaded() ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv) {
    rc::HostOptions options;
    options.scene = kFirstScene;
    options.frames = 0;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << rc::HostUsage() << rc::LevelUsage() << rc::GameRunUsage();
        return 0;
    }
    std::optional<rc::GameRunOptions> run;
    bool demoAds = false;
    // An empty string means the arguments were accepted; other text is shown with the usage.
    if (std::string error = rc::TakeGameRunArguments(args, run, demoAds); !error.empty())
        return Usage(error);
    std::optional<rc::LevelRunOptions> level;
    if (std::string error = rc::TakeLevelArguments(args, level); !error.empty())
        return Usage(error);
    bool headless = false;
    if (std::string error = rc::ParseHostArguments(args, options, &headless); !error.empty())
        return Usage(error);
    // The prefab loader has to know these types before a run loads its scene.
    rc::RegisterGameTypes();
    rc::demo::RegisterDemoTypes();
    // A map takes precedence when a game run was asked for too.
    if (level) return PlayLevel(options, *level, headless);
    if (run) {
        if (!headless) return Usage("--levels runs headless only");
        bool ok = false;
        std::cout << rc::RunGameHeadless(options, *run, &ok).dump() << std::endl;
        return ok ? 0 : 1;
    }
    // Handed to the windowed run and to its headless fallback alike, so the ads choice holds in
    // both.
    const auto withAds = [demoAds](rc::Engine&) {
        if (demoAds) rc::InstallDemoAds();
    };

    if (!headless) {
        std::string error;
        if (auto report = rc::RunWindowed(options, &error, withAds))
            return report->sceneLoaded ? 0 : 1;
        std::cerr << "roadchase: no window (" << error << "); running headless instead\n";
    }
    // The count starts at 0, which the windowed run receives unchanged; headless, zero or less
    // becomes 600 frames.
    if (options.frames <= 0) options.frames = 600;
    const rc::HostReport report = rc::RunHeadless(options, withAds);
    std::cout << report.ToJson().dump() << std::endl;
    return report.sceneLoaded ? 0 : 1;
}
