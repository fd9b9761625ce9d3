// The build-number resource and the version text are outside input to the build-info
// readers: whatever the bytes, they must answer with a value or their fallback, never crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Application.hpp"
#include "engine/platform/Log.hpp"
#include "framework/Build/AppBuildInfo.hpp"

namespace rc {

// Each input is tried first as build-number text, through these two forwarders, and then as the
// application version, which travels through process-wide state: setVersion writes it and
// appVersion reads it back. A broken bound or a failed round trip aborts the run.
class AppBuildInfoInspector {
  public:
    static std::string GetBuildString(std::string_view text) {
        return AppBuildInfo::GetBuildString(text);
    }
    static bool ParseBuildNumber(std::string_view text, int& number) {
        return AppBuildInfo::ParseBuildNumber(text, number);
    }
};

}  // namespace rc

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rc::Log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string build = rc::AppBuildInfoInspector::GetBuildString(text);
    if (build.size() > text.size() + 7) {
        std::fprintf(stderr, "build text longer than its source\n");
        std::abort();
    }
    int number = 0;
    // Success and refusal are both acceptable for arbitrary bytes, so the result is ignored.
    rc::AppBuildInfoInspector::ParseBuildNumber(text, number);

    rc::Application::setVersion(text);
    const int version = rc::AppBuildInfo::appVersion();
    if (version < 0 || version > 999999999) {
        std::fprintf(stderr, "version number %d out of range\n", version);
        std::abort();
    }
    // The range check above leaves at most nine digits and no sign, so the largest input here is
    // "999999999".
    const std::string written = rc::AppBuildInfo::ParseAppVersion(std::to_string(version));
    if (rc::AppBuildInfo::ParseAppVersion(text).size() > 64 || written.empty()) std::abort();
    // Replaces the raw input, so the next appVersion call reads the formatted text; the number it
    // is compared with must be taken before this.
    rc::Application::setVersion(written);
    if (rc::AppBuildInfo::appVersion() != version) {
        std::fprintf(stderr, "%s does not read back as %d\n", written.c_str(), version);
        std::abort();
    }
    return 0;
}
