// Plays many levels headless, one after another in one process, and checks that every one
// of them comes to an outcome: the chase bot, a random thumb, an idle player and a player
// who only runs ahead take turns, each level with a seed of its own. A level still undecided
// after its time (or a crash, which the sanitizer builds turn into a report) fails the soak.
//   level_soak [--assets DIR] [--levels N] [--seed S] [--map M]
#include <chrono>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/Resources.hpp"
#include "engine/host/HeadlessHost.hpp"
#include "engine/platform/Log.hpp"
#include "game/Gameplay/Harness/ChaseBot.hpp"
#include "game/Gameplay/Harness/HeadlessLevel.hpp"
#include "game/Gameplay/Harness/RandomJoypad.hpp"

using namespace rc;

namespace {

// The rival reaches the goal of map 1 in about 32 s; this leaves room for any map.
constexpr int kMaxFrames = 60 * 180;
constexpr const char* kDrivers[] = {"chase", "random", "idle", "ahead"};

std::shared_ptr<LevelDriver> NewDriver(const std::string& kind, std::uint32_t seed) {
    if (kind == "chase") return std::make_shared<ChaseBot>();
    if (kind == "random") return std::make_shared<RandomJoypad>(seed);
    if (kind == "ahead")
        return std::make_shared<LevelScript>(
            std::vector<LevelScript::Entry>{{0, JoypadOp::Move({0, 1})}});
    return nullptr;
}

int Usage() {
    std::fprintf(stderr, "usage: level_soak [--assets DIR] [--levels N] [--seed S] [--map M]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int levels = 100, mapId = 1;
    std::uint32_t seed = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) return Usage();
        const std::string v = argv[++i];
        if (a == "--assets") {
            Resources::SetRoot(v);
        } else if (a == "--levels") {
            if (!ParseNumber(v, levels) || levels < 0) return Usage();
        } else if (a == "--seed") {
            if (!ParseNumber(v, seed)) return Usage();
        } else if (a == "--map") {
            if (!ParseNumber(v, mapId) || mapId < 1) return Usage();
        } else {
            return Usage();
        }
    }
    // The game logs its jumps and exits at error level; the summary is what counts here.
    Log::SetConsoleEnabled(false);
    const auto wallStart = std::chrono::steady_clock::now();
    nlohmann::json byDriver = nlohmann::json::object();
    std::vector<nlohmann::json> undecided;
    long long frames = 0;
    for (int i = 0; i < levels; ++i) {
        const std::string kind = kDrivers[i % std::size(kDrivers)];
        const std::uint32_t levelSeed = seed + static_cast<std::uint32_t>(i);
        HeadlessLevel level(levelSeed);
        LevelHarness::Options options;
        options.mapId = mapId;
        if (!level.Load(options, NewDriver(kind, levelSeed))) {
            std::fprintf(stderr, "level_soak: map %d cannot be loaded\n", mapId);
            return 1;
        }
        frames += level.RunToOutcome(kMaxFrames);
        nlohmann::json& tally = byDriver[kind];
        if (tally.is_null()) tally = {{"won", 0}, {"lost", 0}, {"undecided", 0}};
        const auto& result = level.harness()->result();
        if (!result) {
            tally["undecided"] = tally["undecided"].get<int>() + 1;
            undecided.push_back({{"seed", levelSeed}, {"driver", kind}});
        } else {
            const char* key = result->win ? "won" : "lost";
            tally[key] = tally[key].get<int>() + 1;
        }
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const nlohmann::json summary = {
        {"levels", levels},    {"map", mapId},        {"seed", seed},          {"frames", frames},
        {"wallSeconds", wall}, {"drivers", byDriver}, {"undecided", undecided}};
    std::printf("%s\n", summary.dump().c_str());
    return undecided.empty() ? 0 : 1;
}
