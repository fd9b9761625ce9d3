// Exported behaviour logs are whatever the clients and the export wrote: whatever the bytes,
// the analysis must not crash, must count every line once and must file every line, whole,
// under exactly one address.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "game/DataAnalyse/DataAnalyseController.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto analysis = rc::DataAnalyseController::Analyse(text);
    const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    size_t counted = 0;
    for (const auto& [name, count] : analysis.eventCounts) counted += static_cast<size_t>(count);
    size_t filed = 0;
    for (const auto& [address, lineText] : analysis.addressTexts) filed += lineText.size();
    if (counted != lines || filed != text.size() + 1 || analysis.addressCount > lines ||
        analysis.userCount > lines) {
        std::fprintf(stderr, "lines %zu counted %zu filed %zu of %zu bytes\n", lines, counted,
                     filed, text.size());
        std::abort();
    }
    return 0;
}
