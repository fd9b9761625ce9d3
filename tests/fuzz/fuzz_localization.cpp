// Localization tables are text assets edited by translators: whatever the bytes, reading a
// table must not crash, a rejected table must say why, and no looked-up text may still hold
// the backslash-n pair that stands for a line break.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/platform/Log.hpp"
#include "framework/Localization/Localization.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rc::Log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto type = rc::ParseLanguageType(text)) {
        if (rc::LanguageTypeName(*type) != text && text.size() != 1) std::abort();
    }
    std::string error;
    const auto table = rc::Localization::ParseTable(text, &error);
    if (!table) {
        if (error.empty()) {
            std::fprintf(stderr, "rejected without a reason\n");
            std::abort();
        }
        return 0;
    }
    for (const auto& [key, value] : *table) {
        if (value.find("\\n") != std::string::npos) {
            std::fprintf(stderr, "line break left in \"%s\"\n", key.c_str());
            std::abort();
        }
    }
    return 0;
}
