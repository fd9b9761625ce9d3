#pragma once

namespace rc {

// The size of the frame the game draws into, in pixels. The window keeps it equal to its
// drawable size (physical pixels on high-density displays); headless runs keep the
// portrait default of 540 x 960 unless the host sets another virtual size, so layout and
// camera maths behave the same with and without a window.
class Screen {
  public:
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;
    static constexpr float kDefaultDpi = 96;
    // sleepTimeout value that keeps the display awake.
    static constexpr int kNeverSleep = -1;

    static int width();
    static int height();
    // Dots per inch of the display the window is on; 96 when unknown and headless.
    static float dpi();
    static bool fullScreen();
    static int sleepTimeout();

    // Sizes below one pixel are refused (logged) so that aspect ratios stay finite.
    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
    // Asks for full screen; the window applies it and reports the state it reached.
    static void setFullScreen(bool value);
    static void setSleepTimeout(int value);
    // Back to the headless defaults.
    static void Reset();

    // For the window: the full-screen state it reached, without asking for a change.
    static void ReportFullScreen(bool value);
    // True when setFullScreen asked for a state the window has not reached yet.
    static bool fullScreenChangePending();
};

}  // namespace rc
