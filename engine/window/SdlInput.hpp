#pragma once

#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include <cstdint>
#include <map>

#include "engine/input/Input.hpp"
#include "engine/window/Screen.hpp"

namespace rc {

// Turns SDL's device events into the engine's input state. Positions become screen
// pixels (the GL drawable's, so high-density displays report physical pixels) with the
// origin at the bottom-left and y up. SDL finger ids become small finger numbers: the
// lowest free one, kept until the finger lifts.
//
// Game controllers are opened as SDL reports them and closed when they go; their left
// sticks and buttons feed Input's controller state, the latest mover winning.
class SdlInput {
  public:
    // A stick nearer its centre than this (a share of full travel) reads as at rest: worn
    // sticks never quite return.
    static constexpr float kStickDeadZone = 0.2f;

    SdlInput() = default;
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // The window's size in desktop coordinates and its drawable's size in pixels.
    void SetGeometry(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);

    // Feeds one event to Input; true when it was pointer, touch or key input.
    bool Feed(const SDL_Event& event);

    // KeyCode::None for keys the game does not know.
    static KeyCode KeyFromSdl(SDL_Keycode key);
    // Left 0, right 1, middle 2; -1 for other buttons.
    static int ButtonFromSdl(uint8_t button);
    // False for controller buttons the game does not use.
    static bool GamepadButtonFromSdl(uint8_t button, GamepadButton& out);
    // An axis value of SDL's (-32768 to 32767) as -1 to 1, zero inside the dead zone.
    static float StickAxis(int16_t value);

    // Shakes every open controller; strengths 0 to 1.
    void Rumble(float low, float high, uint32_t milliseconds);
    int controllerCount() const { return static_cast<int>(controllers_.size()); }

    Vec2 MouseToScreen(int x, int y) const;
    Vec2 TouchToScreen(float x, float y) const;

  private:
    int FingerNumber(SDL_FingerID finger, bool began);

    int windowWidth_ = Screen::kDefaultWidth, windowHeight_ = Screen::kDefaultHeight;
    int drawableWidth_ = Screen::kDefaultWidth, drawableHeight_ = Screen::kDefaultHeight;
    std::map<SDL_FingerID, int> fingers_;
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
    Vec2 stick_;
};

}  // namespace rc
