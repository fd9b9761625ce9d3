// Stored preferences come from a file anybody can edit or damage: whatever the bytes, parsing
// must not crash, and whatever it accepts must survive a save and a fresh parse unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/platform/Prefs.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto store = rc::PrefsStore::Parse(text, &error);
    if (!store) {
        if (error.empty()) {
            std::fprintf(stderr, "rejected without a reason\n");
            std::abort();
        }
        return 0;
    }
    const std::string saved = store->Serialize();
    std::string againError;
    const auto again = rc::PrefsStore::Parse(saved, &againError);
    if (!again || !againError.empty() || !(*again == *store) || again->Serialize() != saved) {
        std::fprintf(stderr, "round trip changed the store: %s\n", againError.c_str());
        std::abort();
    }
    return 0;
}
