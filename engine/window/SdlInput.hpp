#pragma once

#include <SDL_events.h>

#include <cstdint>
#include <map>

#include "engine/input/Input.hpp"
#include "engine/window/Screen.hpp"

namespace rc {

// Turns SDL's device events into the engine's input state. Positions become screen
// pixels (the GL drawable's, so high-density displays report physical pixels) with the
// origin at the bottom-left and y up. SDL finger ids become small finger numbers: the
// lowest free one, kept until the finger lifts.
class SdlInput {
  public:
    // The window's size in desktop coordinates and its drawable's size in pixels.
    void SetGeometry(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);

    // Feeds one event to Input; true when it was pointer, touch or key input.
    bool Feed(const SDL_Event& event);

    // KeyCode::None for keys the game does not know.
    static KeyCode KeyFromSdl(SDL_Keycode key);
    // Left 0, right 1, middle 2; -1 for other buttons.
    static int ButtonFromSdl(uint8_t button);

    Vec2 MouseToScreen(int x, int y) const;
    Vec2 TouchToScreen(float x, float y) const;

  private:
    int FingerNumber(SDL_FingerID finger, bool began);

    int windowWidth_ = Screen::kDefaultWidth, windowHeight_ = Screen::kDefaultHeight;
    int drawableWidth_ = Screen::kDefaultWidth, drawableHeight_ = Screen::kDefaultHeight;
    std::map<SDL_FingerID, int> fingers_;
};

}  // namespace rc
