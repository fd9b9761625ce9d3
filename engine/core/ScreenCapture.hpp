#pragma once

#include <filesystem>
#include <functional>

namespace rc {

// Writes the last presented frame to an image file. The window provides the backend;
// without one (headless) a capture is refused with a log line.
class ScreenCapture {
public:
    using Backend = std::function<bool(const std::filesystem::path& file, int superSize)>;
    static void SetBackend(Backend backend);
    static bool HasBackend();
    // True when the file was written.
    static bool CaptureScreenshot(const std::filesystem::path& file, int superSize = 1);
};

}  // namespace rc
