/*
 * Stores the display's properties in a ScreenState looked up in the current Context on each
 * access. Full screen is a handshake: setFullScreen records only a wish, fullScreenChangePending
 * shows that it differs from the actual state, and ReportFullScreen settles both.
 */
#include "engine/window/Screen.hpp"

#include <fmt/format.h>

#include <cmath>

#include "engine/platform/Context.hpp"
#include "engine/platform/Log.hpp"

namespace rc {

namespace {

struct ScreenState {
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    float dpi = Screen::kDefaultDpi;
    bool fullScreen = false;
    bool wantedFullScreen = false;
    int sleepTimeout = 0;
};

ScreenState& state() {
    return Context::Current<ScreenState>();
}

}  // namespace

int Screen::width() {
    return state().width;
}
int Screen::height() {
    return state().height;
}
float Screen::dpi() {
    return state().dpi;
}
bool Screen::fullScreen() {
    return state().fullScreen;
}
int Screen::sleepTimeout() {
    return state().sleepTimeout;
}

void Screen::SetSize(int width, int height) {
    // One bad dimension refuses the whole call, so the previous width and height stay together.
    if (width < 1 || height < 1) {
        Log::Error(fmt::format("Screen::SetSize({}, {}) refused: a screen is at least 1 x 1", width,
                               height));
        return;
    }
    state().width = width;
    state().height = height;
}

void Screen::SetDpi(float dpi) {
    if (std::isfinite(dpi) && dpi > 0) state().dpi = dpi;
}

void Screen::setFullScreen(bool value) {
    state().wantedFullScreen = value;
}

void Screen::setSleepTimeout(int value) {
    state().sleepTimeout = value;
}

void Screen::Reset() {
    state() = ScreenState{};
}

void Screen::ReportFullScreen(bool value) {
    state().fullScreen = value;
    // Overwriting the wish ends the request even if it failed: after asking for true and reporting
    // false, nothing is pending.
    state().wantedFullScreen = value;
}

bool Screen::fullScreenChangePending() {
    return state().wantedFullScreen != state().fullScreen;
}

}  // namespace rc
