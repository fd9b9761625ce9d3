// Scripted input timelines come from files on disk; the parser must refuse any bytes
// cleanly.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/input/InputScript.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto script = rc::InputScript::Parse(std::string_view(reinterpret_cast<const char*>(data), size), &error);
    if (script) {
        for (size_t i = 1; i < script->events().size(); ++i)
            if (script->events()[i - 1].frame > script->events()[i].frame) __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();
    }
    return 0;
}
