// The program's command line, split at NUL bytes into arguments: the level options are
// taken out first and the rest goes to the host, as the program does. Either parser may
// refuse with a reason; what they accept is within the bounds the usage states.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/host/HeadlessHost.hpp"
#include "game/Gameplay/Harness/LevelRun.hpp"
#include "tests/fuzz/FuzzFile.hpp"

namespace {

using namespace rc;

[[noreturn]] void Fail(const char* why) {
    std::fprintf(stderr, "%s\n", why);
    std::abort();
}

std::vector<std::string> Split(std::string_view bytes) {
    std::vector<std::string> args;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= bytes.size(); ++i)
        if (i == bytes.size() || bytes[i] == '\0') {
            args.emplace_back(bytes.substr(start, i - start));
            start = i + 1;
        }
    return args;
}

bool EmptyPath(const std::optional<std::filesystem::path>& path) {
    return path && path->empty();
}

void CheckHost(const std::vector<std::string>& args) {
    HostOptions options;
    options.frames = 0;
    const std::string error = ParseHostArguments(args, options);
    if (!error.empty()) return;
    if (options.frames != 0 && (options.frames < 1 || options.frames > HostOptions::kMaxFrames))
        Fail("a frame count outside the stated range was taken");
    if (EmptyPath(options.script) || EmptyPath(options.dataDir) || EmptyPath(options.assets) ||
        EmptyPath(options.screenshot))
        Fail("an empty path was taken");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> original = Split(fuzz::Bytes(data, size));
    // On its own, the host parser sees the level options as unknown ones.
    CheckHost(original);

    std::vector<std::string> args = original;
    std::optional<LevelRunOptions> level;
    const std::string error = TakeLevelArguments(args, level);
    if (!error.empty()) {
        if (args != original) Fail("a refused command line was changed");
        return 0;
    }
    if (args.size() > original.size()) Fail("the level options added arguments");
    if (level) {
        if (level->mapId < 1 || level->level < 1) Fail("a map or level below 1 was taken");
        if (level->driver == LevelRunOptions::Driver::Script && level->levelScript.empty())
            Fail("a level script without a path was taken");
    }
    CheckHost(args);
    return 0;
}
