// Checks every map before it ships and prints one line per map, then the difficulty table,
// then one line per bonus runner track:
//   level_check [--assets DIR] [--maps N] [--map M] [--seeds S]
// A map or a track that fails any check fails the run, with its reasons.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/assets/Resources.hpp"
#include "engine/assets/SharedAssets.hpp"
#include "engine/host/HeadlessHost.hpp"
#include "engine/platform/Log.hpp"
#include "game/Avatar/RunnerRun.hpp"
#include "game/Avatar/RunnerTrack.hpp"
#include "game/GameTypes.hpp"
#include "tools/level_check/LevelCheck.hpp"

using namespace rc;

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: level_check [--assets DIR] [--maps N] [--map M] [--seeds S]\n"
                 "       level_check --map M --trace chase|casual|idle|ahead [--seed S]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Every play is an engine of its own over the same store: each map, model and interface
    // file is parsed once for the run rather than once a play.
    ShareParsedAssets();
    int maps = 20, only = 0;
    std::string trace;
    unsigned traceSeed = 1;
    levelcheck::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) return Usage();
        const std::string v = argv[++i];
        if (a == "--assets") {
            Resources::SetRoot(v);
        } else if (a == "--maps") {
            if (!ParseNumber(v, maps) || maps < 1) return Usage();
        } else if (a == "--map") {
            if (!ParseNumber(v, only) || only < 1) return Usage();
        } else if (a == "--trace") {
            trace = v;
        } else if (a == "--seed") {
            if (!ParseNumber(v, traceSeed)) return Usage();
        } else if (a == "--seeds") {
            if (!ParseNumber(v, options.seeds) || options.seeds < 1) return Usage();
        } else {
            return Usage();
        }
    }
    // The game's own diagnostics (vehicle exits are logged as errors) would bury the table.
    Log::SetConsoleEnabled(false);
    if (!trace.empty()) {
        std::printf("%s\n", levelcheck::Trace(only ? only : 1, trace, traceSeed).c_str());
        return 0;
    }
    const auto start = std::chrono::steady_clock::now();
    std::vector<levelcheck::MapReport> reports;
    int failed = 0;
    for (int id = only ? only : 1; id <= (only ? only : maps); ++id) {
        levelcheck::MapReport r = levelcheck::CheckMap(id, maps, options);
        if (r.failures.empty()) {
            std::printf(
                "map %02d ok: chase %d/%d, casual %d/%d, idle lost %d/%d, ahead lost %d/%d, margin "
                "%.0f, length %.0f\n",
                id, r.chaseWins, r.seeds, r.casualWins, r.seeds, r.idleLosses, r.seeds,
                r.aheadLosses, r.seeds, r.margin, r.length);
        } else {
            ++failed;
            std::printf("map %02d FAILED:", id);
            for (const std::string& f : r.failures) std::printf(" %s;", f.c_str());
            std::printf("\n");
        }
        std::fflush(stdout);
        reports.push_back(std::move(r));
    }
    std::printf("\n%s\n|---|---|---|---|---|\n", levelcheck::TableHeader().c_str());
    std::vector<double> casual, margin;
    for (const auto& r : reports) {
        std::printf("%s\n", levelcheck::TableRow(r).c_str());
        casual.push_back(r.casualWins);
        margin.push_back(r.margin);
    }
    // The curve is a matter of ten seeds a map; a shorter run checks the maps only.
    if (!only && reports.size() > 1 && options.seeds >= 10) {
        const double cs = levelcheck::Slope(casual), ms = levelcheck::Slope(margin);
        std::printf(
            "\ndifficulty curve: casual wins fall by %.2f a map, the margin by %.1f frames a map\n",
            -cs, -ms);
        const std::vector<double> q = levelcheck::QuarterMeans(casual);
        if (q.size() == 4)
            std::printf("casual wins by quarters of the maps: %.1f, %.1f, %.1f, %.1f\n", q[0], q[1],
                        q[2], q[3]);
        if (cs >= 0 || ms >= 0) {
            std::printf("the difficulty does not rise from map 1 to map %d\n", maps);
            ++failed;
        }
        // A falling slope can hide a stretch of easy maps late on: each quarter is held too.
        if (q.size() == 4 && !levelcheck::FallsByQuarters(casual)) {
            std::printf("the casual bot's wins do not fall from quarter to quarter\n");
            ++failed;
        }
    }
    // The runner tracks are read as the game reads them: its types, then the layer table.
    if (!only) {
        RegisterGameTypes();
        ResetPhysicsSettings();
        std::printf("\n");
        for (int track = 1; track <= RunnerTrackCount(); ++track) {
            const std::vector<std::string> faults =
                ValidateRunnerTrackAsset(RunnerTrackPath(track));
            if (faults.empty()) {
                std::printf("track %02d ok\n", track);
                continue;
            }
            ++failed;
            std::printf("track %02d FAILED:", track);
            for (const std::string& f : faults) std::printf(" %s;", f.c_str());
            std::printf("\n");
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%zu maps in %.1f s\n", reports.size(), seconds);
    return failed ? 1 : 0;
}
