/*
 * Passes a screenshot request on to one process-wide callback, and refuses it with a logged error
 * naming the file while that callback is empty.
 */
#include "engine/core/ScreenCapture.hpp"

#include "engine/platform/Log.hpp"

namespace rc {

namespace {
// A function-local static is built on first use, so setting it during static initialisation works
// too.
ScreenCapture::Backend& backend() {
    static ScreenCapture::Backend b;
    return b;
}
}  // namespace

void ScreenCapture::SetBackend(Backend b) { backend() = std::move(b); }

bool ScreenCapture::HasBackend() { return static_cast<bool>(backend()); }

bool ScreenCapture::CaptureScreenshot(const std::filesystem::path& file, int superSize) {
    if (!backend()) {
        Log::Error("screen capture refused: no frame can be captured without a window (" +
                   file.string() + ")");
        return false;
    }
    return backend()(file, superSize);
}

}  // namespace rc
