// Records the rival's runs the way a designer does: each route steers the rival through the
// joypad of a map opened in edit-enemy mode, and the game's own save appends the recording
// to the recorded-operations file. The shipped file is the result of
//   ai_recorder --assets assets --out assets/Data/AIDataFile.txt
//       --list tools/ai_recorder/routes/routes.txt
// starting from an empty file, so the recordings are reproducible; with --check the file
// is recorded aside and compared with --out instead of replacing it.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/Resources.hpp"
#include "engine/host/HeadlessHost.hpp"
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
    bool check = false;
    std::vector<std::pair<int, fs::path>> routes;
    auto addRoute = [&](const std::string& entry, const fs::path& base) {
        const auto colon = entry.find(':');
        if (colon == std::string::npos) return false;
        int mapId = 0;
        if (!ParseNumber(entry.substr(0, colon), mapId) || mapId < 1) return false;
        routes.emplace_back(mapId, base / entry.substr(colon + 1));
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--assets" && i + 1 < argc) {
            assets = argv[++i];
        } else if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (arg == "--check") {
            check = true;
        } else if (arg == "--list" && i + 1 < argc) {
            // One MAP:ROUTE.json a line, the routes named from the list's own folder.
            const fs::path list = argv[++i];
            auto text = ReadText(list);
            if (!text) return Usage();
            std::istringstream lines(*text);
            for (std::string line; std::getline(lines, line);)
                if (!line.empty() && line[0] != '#' && !addRoute(line, list.parent_path()))
                    return Usage();
        } else if (!addRoute(arg, {})) {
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
    if (status == 0 && check) {
        if (ReadText(recorded) != ReadText(out)) {
            std::fprintf(stderr, "%s differs from what the routes record: run ai_recorder\n",
                         out.c_str());
            status = 1;
        }
    } else if (status == 0) {
        if (out.has_parent_path()) fs::create_directories(out.parent_path());
        fs::copy_file(recorded, out, fs::copy_options::overwrite_existing);
    }
    fs::remove_all(staging);
    return status;
}
