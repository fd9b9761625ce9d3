// A level script comes from the command line: any bytes either parse into a timeline a
// harness can follow (frames that never go back, finite joypad offsets) or are refused with
// a reason. Nothing may escape the parser.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/Gameplay/Harness/LevelHarness.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto script = rc::LevelScript::Parse(text, &error);
    if (!script) {
        if (error.empty()) std::abort();
        return 0;
    }
    int last = 0;
    for (const rc::LevelScript::Entry& e : script->entries()) {
        if (e.frame < last) std::abort();
        last = e.frame;
        if (!std::isfinite(e.op.offset.x) || !std::isfinite(e.op.offset.y)) std::abort();
    }
    return 0;
}
