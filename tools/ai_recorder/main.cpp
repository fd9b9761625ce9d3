// Records the rival's runs the way a designer does: each route steers the rival through the
// joypad of a map opened in edit-enemy mode, and the game's own save appends the recording
// to the recorded-operations file. The shipped file is the result of
//   ai_recorder --assets assets --out assets/Data/AIDataFile.txt MAP:ROUTE.json ...
// starting from an empty file, so the recordings are reproducible.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/Resources.hpp"
#include "engine/platform/Files.hpp"
#include "game/Gameplay/Enemy/Enemy.hpp"
#include "game/Gameplay/Harness/HeadlessLevel.hpp"

namespace fs = std::filesystem;
using namespace rc;

namespace {

constexpr int kMaxFrames = 60 * 120;

int Usage() {
    std::fprintf(
        stderr, "usage: ai_recorder --assets DIR --out FILE MAP:ROUTE.json [MAP:ROUTE.json ...]\n");
    return 2;
}

std::optional<std::string> ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

int main(int argc, char** argv) {
    fs::path assets, out;
    std::vector<std::pair<int, fs::path>> routes;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--assets" && i + 1 < argc) {
            assets = argv[++i];
        } else if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (auto colon = arg.find(':'); colon != std::string::npos) {
            routes.emplace_back(std::atoi(arg.substr(0, colon).c_str()), arg.substr(colon + 1));
        } else {
            return Usage();
        }
    }
    if (assets.empty() || out.empty() || routes.empty()) return Usage();

    // The save goes to <data folder>/Resources/Data/AIDataFile.txt, where the resource store
    // of the next run reads it: a private copy of the store is that folder.
    const fs::path staging =
        fs::temp_directory_path() / ("ai_recorder-" + std::to_string(::getpid()));
    fs::remove_all(staging);
    fs::create_directories(staging);
    fs::copy(assets, staging / "Resources", fs::copy_options::recursive);
    const fs::path recorded =
        staging / "Resources" / (std::string(Enemy::AIDatatFilePath) + ".txt");
    fs::remove(recorded);
    Files::SetDataPath(staging);

    int status = 0;
    for (const auto& [mapId, routePath] : routes) {
        auto text = ReadText(routePath);
        std::string error;
        auto script = text ? LevelScript::Parse(*text, &error) : std::nullopt;
        if (!script) {
            std::fprintf(stderr, "%s: %s\n", routePath.c_str(),
                         text ? error.c_str() : "unreadable");
            status = 1;
            break;
        }
        Resources::SetRoot(staging / "Resources");
        Resources::ClearCache();
        HeadlessLevel level;
        LevelHarness::Options options;
        options.mapId = mapId;
        options.editEnemyMode = true;
        if (!level.Load(options, std::make_shared<LevelScript>(std::move(*script)))) {
            status = 1;
            break;
        }
        const int frames = level.RunToOutcome(kMaxFrames);
        Enemy* rival = level.controller() ? level.controller()->enemy() : nullptr;
        if (!rival || !level.harness()->result()) {
            std::fprintf(stderr, "%s: the rival did not reach the goal in %d frames\n",
                         routePath.c_str(), frames);
            status = 1;
            break;
        }
        rival->SaveAIData();
        std::printf("map %d, %s: %d frames, %zu operations\n", mapId, routePath.c_str(), frames,
                    rival->curAIData ? rival->curAIData->opts.size() : 0);
    }
    if (status == 0) {
        fs::create_directories(out.parent_path());
        fs::copy_file(recorded, out, fs::copy_options::overwrite_existing);
    }
    fs::remove_all(staging);
    return status;
}
