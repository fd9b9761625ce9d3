#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "apps/demo/DemoComponents.hpp"
#include "engine/host/HeadlessHost.hpp"

namespace {
constexpr const char* kDemoScene = "Demo/DemoScene";
}

int main(int argc, char** argv) {
    rc::HostOptions options;
    options.scene = kDemoScene;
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
    if (!headless)
        std::cerr << "roadchase: this build has no window yet; running the headless host on the scene \""
                  << options.scene << "\" for " << options.frames << " frames\n";
    rc::demo::RegisterDemoTypes();
    const rc::HostReport report = rc::RunHeadless(options);
    std::cout << report.ToJson().dump() << std::endl;
    return report.sceneLoaded ? 0 : 1;
}
