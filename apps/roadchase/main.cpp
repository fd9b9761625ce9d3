#include <iostream>
#include <string>
#include <vector>

#include "apps/demo/DemoComponents.hpp"
#include "engine/host/HeadlessHost.hpp"
#include "game/Avatar/RunnerRun.hpp"
#include "game/GameTypes.hpp"
#include "game/Gameplay/Harness/LevelRun.hpp"

namespace {
// The first scene holds the application node; the demo scene is one flag away.
constexpr const char* kFirstScene = "Scene/Launch/FirstScene";

int Usage(const std::string& error) {
    std::cerr << "roadchase: " << error << "\n"
              << rc::HostUsage() << rc::LevelUsage() << rc::RunnerUsage();
    return 2;
}

// A bonus runner track, in the window or headless; a track that does not exist is one line.
int PlayRunner(const rc::HostOptions& options, const rc::RunnerRunOptions& runner, bool headless) {
    std::string error;
    if (!headless) {
        bool noTrack = false;
        if (auto report = rc::RunRunnerWindowed(options, runner, &error, &noTrack)) {
            std::cout << report->dump() << std::endl;
            return 0;
        }
        if (noTrack) {
            std::cerr << "roadchase: " << error << "\n";
            return 1;
        }
        std::cerr << "roadchase: no window (" << error << "); running headless instead\n";
    }
    auto report = rc::RunRunnerHeadless(options, runner, &error);
    if (!report) {
        std::cerr << "roadchase: " << error << "\n";
        return 1;
    }
    std::cout << report->dump() << std::endl;
    return 0;
}

// One map on its own, with a person, the chase bot or a joypad timeline at the controls.
int PlayLevel(const rc::HostOptions& options, const rc::LevelRunOptions& level, bool headless) {
    std::string error;
    auto runner = rc::LevelRunner::Create(level, !headless, &error);
    if (!runner) return Usage(error);
    if (!headless) {
        if (auto report = rc::RunLevelWindowed(options, *runner, &error)) {
            std::cout << report->dump() << std::endl;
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
        std::cout << rc::HostUsage() << rc::LevelUsage() << rc::RunnerUsage();
        return 0;
    }
    std::optional<rc::RunnerRunOptions> runner;
    if (std::string error = rc::TakeRunnerArguments(args, runner); !error.empty())
        return Usage(error);
    std::optional<rc::LevelRunOptions> level;
    if (std::string error = rc::TakeLevelArguments(args, level); !error.empty())
        return Usage(error);
    bool headless = false;
    if (std::string error = rc::ParseHostArguments(args, options, &headless); !error.empty())
        return Usage(error);
    rc::RegisterGameTypes();
    rc::demo::RegisterDemoTypes();
    if (runner && level) return Usage("--runner plays a track, not a map");
    if (runner) return PlayRunner(options, *runner, headless);
    if (level) return PlayLevel(options, *level, headless);

    if (!headless) {
        std::string error;
        if (auto report = rc::RunWindowed(options, &error)) return report->sceneLoaded ? 0 : 1;
        std::cerr << "roadchase: no window (" << error << "); running headless instead\n";
    }
    if (options.frames <= 0) options.frames = 600;
    const rc::HostReport report = rc::RunHeadless(options);
    std::cout << report.ToJson().dump() << std::endl;
    return report.sceneLoaded ? 0 : 1;
}
