#include <iostream>
#include <string>
#include <vector>

#include "apps/demo/DemoComponents.hpp"
#include "engine/host/HeadlessHost.hpp"
#include "game/GameTypes.hpp"

namespace {
// The first scene holds the application node; the demo scene is one flag away.
constexpr const char* kFirstScene = "Scene/Launch/FirstScene";
}  // namespace

int main(int argc, char** argv) {
    rc::HostOptions options;
    options.scene = kFirstScene;
    options.frames = 0;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << rc::HostUsage();
        return 0;
    }
    bool headless = false;
    if (std::string error = rc::ParseHostArguments(args, options, &headless); !error.empty()) {
        std::cerr << "roadchase: " << error << "\n" << rc::HostUsage();
        return 2;
    }
    rc::RegisterGameTypes();
    rc::demo::RegisterDemoTypes();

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
