// The save file is the player's progress in a file anybody can edit, truncate or damage:
// whatever the bytes, reading must not crash, a rejected text must say why, and a record
// that was read must be written back in a form that reads back to the very same text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/platform/Log.hpp"
#include "game/Shell/Profile/UserSaveFile.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rc::Log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto record = rc::UserSaveFile::Parse(text, &error);
    if (!record) {
        if (error.empty()) {
            std::fprintf(stderr, "rejected without a reason\n");
            std::abort();
        }
        return 0;
    }
    const std::string saved = record->ToJson();
    std::string againError;
    const auto again = rc::UserSaveFile::Parse(saved, &againError);
    if (!again || !againError.empty() || again->ToJson() != saved) {
        std::fprintf(stderr, "round trip changed the record: %s\n%s\n", againError.c_str(),
                     saved.c_str());
        std::abort();
    }
    return 0;
}
