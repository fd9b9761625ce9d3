// The recorded-operations file is outside input to the rival: any bytes either parse into
// recordings that survive a write and a second read unchanged, or are refused with an
// exception the rival's loader turns into an empty file. Nothing else may happen.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "engine/platform/Log.hpp"
#include "game/Gameplay/Enemy/AIData.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rc::Log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    rc::AIDataFile file;
    try {
        file = rc::ParseAIDataFile(text);
    } catch (const std::exception&) {
        return 0;
    }
    const std::string once = rc::SerializeAIDataFile(file);
    const std::string twice = rc::SerializeAIDataFile(rc::ParseAIDataFile(once));
    if (once != twice) std::abort();
    return 0;
}
