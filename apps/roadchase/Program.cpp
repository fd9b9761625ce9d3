#include "apps/roadchase/Program.hpp"

#include <algorithm>
#include <optional>

#include "apps/demo/DemoComponents.hpp"
#include "engine/assets/Resources.hpp"
#include "engine/core/Application.hpp"
#include "engine/host/HeadlessHost.hpp"
#include "game/Avatar/RunnerRun.hpp"
#include "game/Battle/GameRun.hpp"
#include "game/GameTypes.hpp"
#include "game/Gameplay/Harness/LevelRun.hpp"

namespace rc {

namespace {

// The first scene holds the application node; the demo scene is one flag away.
constexpr const char* kFirstScene = "Scene/Launch/FirstScene";

class Program {
  public:
    Program(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

    int Run(std::vector<std::string> args);

  private:
    int Usage(const std::string& error) {
        err_ << "roadchase: " << error << "\n" << HostUsage() << LevelUsage() << RunnerUsage()
             << GameRunUsage();
        return 2;
    }
    // A headless run that could not save has failed, though it played; in the window the
    // player plays on, told once by the log.
    static int Status(bool loaded, bool dataSaved, bool headless) {
        return loaded && (dataSaved || !headless) ? 0 : 1;
    }
    int PlayLevel(const HostOptions& options, const LevelRunOptions& level, bool headless);
    int PlayRunner(const HostOptions& options, const RunnerRunOptions& runner, bool headless);

    std::ostream& out_;
    std::ostream& err_;
};

// One map on its own, with a person, the chase bot or a joypad timeline at the controls.
int Program::PlayLevel(const HostOptions& options, const LevelRunOptions& level, bool headless) {
    std::string error;
    auto runner = LevelRunner::Create(level, !headless, &error);
    if (!runner) return Usage(error);
    if (!headless) {
        if (auto report = RunLevelWindowed(options, *runner, &error)) {
            out_ << report->dump() << std::endl;
            return Status(runner->loaded(), true, false);
        }
        err_ << "roadchase: no window (" << error << "); running headless instead\n";
        runner = LevelRunner::Create(level, false, &error);
        headless = true;
    }
    const nlohmann::json report = RunLevelHeadless(options, *runner);
    out_ << report.dump() << std::endl;
    return Status(runner->loaded(), report.value("dataSaved", true), headless);
}

// A bonus runner track, in the window or headless; a track that does not exist is one line.
int Program::PlayRunner(const HostOptions& options, const RunnerRunOptions& runner,
                        bool headless) {
    std::string error;
    if (!headless) {
        bool noTrack = false;
        if (auto report = RunRunnerWindowed(options, runner, &error, &noTrack)) {
            out_ << report->dump() << std::endl;
            return 0;
        }
        if (noTrack) {
            err_ << "roadchase: " << error << "\n";
            return 1;
        }
        err_ << "roadchase: no window (" << error << "); running headless instead\n";
    }
    auto report = RunRunnerHeadless(options, runner, &error);
    if (!report) {
        err_ << "roadchase: " << error << "\n";
        return 1;
    }
    out_ << report->dump() << std::endl;
    return 0;
}

int Program::Run(std::vector<std::string> args) {
    // Anywhere on the line, so adding one to a command that was being typed works; a value
    // spelled like them is taken as the request too, as no file or scene is named so.
    const auto has = [&](std::initializer_list<const char*> names) {
        return std::any_of(args.begin(), args.end(), [&](const std::string& a) {
            return std::find(names.begin(), names.end(), a) != names.end();
        });
    };
    if (has({"--help", "-h"})) {
        out_ << HostUsage() << LevelUsage() << RunnerUsage() << GameRunUsage();
        return 0;
    }
    if (has({"--version"})) {
        out_ << "roadchase " << Application::version() << "\n";
        return 0;
    }

    HostOptions options;
    options.scene = kFirstScene;
    options.frames = 0;
    std::optional<GameRunOptions> run;
    bool demoAds = false;
    if (std::string error = TakeGameRunArguments(args, run, demoAds); !error.empty())
        return Usage(error);
    std::optional<RunnerRunOptions> runner;
    if (std::string error = TakeRunnerArguments(args, runner); !error.empty()) return Usage(error);
    std::optional<LevelRunOptions> level;
    if (std::string error = TakeLevelArguments(args, level); !error.empty()) return Usage(error);
    bool headless = false;
    if (std::string error = ParseHostArguments(args, options, &headless); !error.empty())
        return Usage(error);
    if (options.script) {
        std::string error;
        if (!ReadInputScript(*options.script, &error)) return Usage(error);
    }
    // The map is looked for in the store the run will use.
    if (options.assets) Resources::SetRoot(*options.assets);
    RegisterGameTypes();
    demo::RegisterDemoTypes();
    if (runner && level) return Usage("--runner plays a track, not a map");
    if (runner) return PlayRunner(options, *runner, headless);
    if (level) return PlayLevel(options, *level, headless);
    if (run) {
        if (!headless) return Usage("--levels runs headless only");
        bool ok = false;
        out_ << RunGameHeadless(options, *run, &ok).dump() << std::endl;
        return ok ? 0 : 1;
    }
    const auto withAds = [demoAds](Engine&) {
        if (demoAds) InstallDemoAds();
    };

    if (!headless) {
        std::string error;
        if (auto report = RunWindowed(options, &error, withAds))
            return Status(report->sceneLoaded, report->dataSaved, false);
        err_ << "roadchase: no window (" << error << "); running headless instead\n";
    }
    if (options.frames <= 0) options.frames = 600;
    const HostReport report = RunHeadless(options, withAds);
    out_ << report.ToJson().dump() << std::endl;
    return Status(report.sceneLoaded, report.dataSaved, true);
}

}  // namespace

int RunRoadChase(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return Program(out, err).Run(args);
}

}  // namespace rc
