#pragma once

#include <string>

namespace rc {

// Screen captures into numbered image files in a "Screenshots" folder beside the
// application's data folder (a development aid, bound to the S key).
class ScreenshotHelper {
  public:
    // The data folder's path with its last 6 characters (the length of "Assets") cut off,
    // then "Screenshots/screenshot". A data path that does not end in "Assets" (or is
    // shorter) has no such tail to cut, so its parent folder and "/" stand in for it.
    static std::string screenshot_file();
    // Creates the folder when missing; then screenshot_file() + "_{n}.png" for the first
    // n = 1, 2, 3, ... whose file does not exist yet.
    static std::string GetSaveScreenshotFilePath();
    // Writes the current frame at native size to GetSaveScreenshotFilePath() and says so
    // through GameDebug::Log. Without a window the capture is refused with a log line.
    static void Capture();
};

}  // namespace rc
