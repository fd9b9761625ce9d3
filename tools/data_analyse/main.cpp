// data_analyse: digests exported client behaviour logs into one text per client address.
//
//   data_analyse [--out FILE] LOG...
//
// Prints the user and address counts and the count of every event, then writes the
// per-address file (by default where the editor tool writes it, under the project data
// folder: 0K8_Test/Scripts/DataAnalyse/Txt/UserBehaviours.txt).
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/TextAsset.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/Log.hpp"
#include "game/DataAnalyse/DataAnalyseController.hpp"

namespace {

int Usage() {
    std::fputs("usage: data_analyse [--out FILE] LOG...\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path out = rc::DataAnalyseController::OutputPath();
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--out") {
            if (++i >= argc) return Usage();
            out = argv[i];
        } else if (arg == "--help" || arg == "-h") {
            Usage();
            return 0;
        } else {
            inputs.emplace_back(arg);
        }
    }
    if (inputs.empty()) return Usage();

    std::vector<std::shared_ptr<rc::TextAsset>> logs;
    for (const std::string& input : inputs) {
        auto text = rc::Files::ReadAllText(input);
        if (!text) {
            std::fprintf(stderr, "data_analyse: cannot read %s\n", input.c_str());
            return 1;
        }
        logs.push_back(std::make_shared<rc::TextAsset>(std::move(*text)));
    }
    const auto analysis = rc::DataAnalyseController::Analyse(rc::DataAnalyseController::Join(logs));
    std::printf("%s\n%s", rc::DataAnalyseController::CountsLine(analysis).c_str(),
                rc::DataAnalyseController::EventsText(analysis).c_str());
    if (!rc::DataAnalyseController::WriteUserBehaviours(analysis, out)) return 1;
    std::printf("written: %s\n", out.string().c_str());
    return 0;
}
