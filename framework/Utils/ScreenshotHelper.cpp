/*
 * Builds a free numbered file name and captures the frame into it. Capture asks for the path
 * first, which also creates the folder, so the folder exists before the capture is requested.
 */
#include "framework/Utils/ScreenshotHelper.hpp"

#include <fmt/format.h>

#include <filesystem>

#include "engine/core/ScreenCapture.hpp"
#include "engine/platform/Files.hpp"
#include "framework/Utils/GameDebug.hpp"

namespace rc {

namespace {
constexpr std::string_view kAssets = "Assets";
}

std::string ScreenshotHelper::screenshot_file() {
    const std::filesystem::path data = Files::dataPath();
    std::string base = data.string();
    if (base.size() >= kAssets.size() && base.ends_with(kAssets)) {
        // "/game/Assets" becomes "/game/", keeping the separator that the suffix below relies on.
        base.resize(base.size() - kAssets.size());
    } else {
        // Trailing slashes must go first, since parent_path of "/opt/data/" is "/opt/data", not
        // "/opt".
        std::string trimmed = base;
        while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
        base = std::filesystem::path(trimmed).parent_path().string();
        // A bare relative name has no parent: the folder goes beside it, in the working one.
        if (!base.empty() && !base.ends_with('/')) base += '/';
    }
    return base + "Screenshots/screenshot";
}

std::string ScreenshotHelper::GetSaveScreenshotFilePath() {
    const std::string file = screenshot_file();
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    if (!Files::Exists(folder)) Files::CreateDirectories(folder);
    // Counting restarts at 1 on each call, so gaps are reused: with _1 and _3 on disk the result
    // is _2.
    for (int n = 1;; ++n) {
        std::string candidate = file + fmt::format("_{0}.png", n);
        if (!Files::Exists(candidate)) return candidate;
    }
}

void ScreenshotHelper::Capture() {
    const std::string path = GetSaveScreenshotFilePath();
    ScreenCapture::CaptureScreenshot(path, 1);
    GameDebug::Log("截屏完成：" + path);
}

}  // namespace rc
