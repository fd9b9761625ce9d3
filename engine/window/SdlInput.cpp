/*
 * Translates SDL events into calls on Input, one event per Feed call. Positions are converted from
 * SDL's top-left origin to drawable pixels counted from the bottom, so SetGeometry has to be given
 * the current sizes before pointer events are fed. Between events the class remembers the open
 * controllers, the left stick's last position and the number given to each finger that is down.
 */
#include "engine/window/SdlInput.hpp"

#include <SDL_touch.h>

#include <algorithm>
#include <cmath>

namespace rc {

void SdlInput::SetGeometry(int windowWidth, int windowHeight, int drawableWidth,
                           int drawableHeight) {
    // At least 1, since MouseToScreen divides by the window size.
    windowWidth_ = std::max(1, windowWidth);
    windowHeight_ = std::max(1, windowHeight);
    drawableWidth_ = std::max(1, drawableWidth);
    drawableHeight_ = std::max(1, drawableHeight);
}

// Scales window coordinates to drawable pixels and flips y. With a 540 x 960 window and a 1080 x
// 1920 drawable, (270, 0) becomes (540, 1919).
Vec2 SdlInput::MouseToScreen(int x, int y) const {
    const float sx = static_cast<float>(drawableWidth_) / static_cast<float>(windowWidth_);
    const float sy = static_cast<float>(drawableHeight_) / static_cast<float>(windowHeight_);
    // SDL counts rows from the top; the top row of pixels is height - 1 from the bottom.
    return {static_cast<float>(x) * sx,
            static_cast<float>(drawableHeight_ - 1) - static_cast<float>(y) * sy};
}

Vec2 SdlInput::TouchToScreen(float x, float y) const {
    // Fingers come as fractions of the window, top-left origin.
    return {x * static_cast<float>(drawableWidth_),
            (1.0f - y) * static_cast<float>(drawableHeight_)};
}

// Gives SDL's finger ids small numbers that stay fixed while the finger is down. A new finger
// takes the lowest free one: with 0 and 1 down, lifting 0 lets the next finger be 0 while the
// other remains 1. An unknown finger that is not just beginning gets -1.
int SdlInput::FingerNumber(SDL_FingerID finger, bool began) {
    if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
    if (!began) return -1;
    int number = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(),
                       [&](const auto& f) { return f.second == number; }))
        ++number;
    fingers_.emplace(finger, number);
    return number;
}

SdlInput::~SdlInput() {
    // The map owns the handles Feed opened, one open per entry.
    for (auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
}

float SdlInput::StickAxis(int16_t value) {
    // The range is lopsided: -32768 / 32767 falls just below -1 and is clamped. Values past the
    // dead zone are passed on as they are, not rescaled to start from 0.
    const float v = std::clamp(static_cast<float>(value) / 32767.0f, -1.0f, 1.0f);
    return std::abs(v) < kStickDeadZone ? 0.0f : v;
}

// Writes `out` only when it returns true, so callers must check the result before reading it.
bool SdlInput::GamepadButtonFromSdl(uint8_t button, GamepadButton& out) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            out = GamepadButton::A;
            return true;
        case SDL_CONTROLLER_BUTTON_B:
            out = GamepadButton::B;
            return true;
        case SDL_CONTROLLER_BUTTON_X:
            out = GamepadButton::X;
            return true;
        case SDL_CONTROLLER_BUTTON_Y:
            out = GamepadButton::Y;
            return true;
        case SDL_CONTROLLER_BUTTON_BACK:
            out = GamepadButton::Back;
            return true;
        case SDL_CONTROLLER_BUTTON_START:
            out = GamepadButton::Start;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            out = GamepadButton::LeftShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            out = GamepadButton::RightShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            out = GamepadButton::DPadUp;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            out = GamepadButton::DPadDown;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            out = GamepadButton::DPadLeft;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            out = GamepadButton::DPadRight;
            return true;
        default:
            return false;
    }
}

void SdlInput::Rumble(float low, float high, uint32_t milliseconds) {
    const auto strength = [](float v) {
        // Clamped before the conversion because a float outside the range of Uint16 has no defined
        // result. A strength of 0.5 becomes 32767.
        return static_cast<Uint16>(std::clamp(v, 0.0f, 1.0f) * 65535.0f);
    };
    for (auto& [id, controller] : controllers_)
        SDL_GameControllerRumble(controller, strength(low), strength(high), milliseconds);
}

// Returns true when the event belongs to input, even if nothing was fed for it, such as an
// unmapped gamepad button. False is for other event types and for the mouse or touch events SDL
// synthesises from the other device.
bool SdlInput::Feed(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // Added reports a device index; every later event names the instance id.
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
                // Opening a controller that is already open returns the same handle with its
                // reference count raised, so this close drops only the extra reference and the
                // stored handle stays open.
                if (!controllers_.emplace(id, c).second) SDL_GameControllerClose(c);
            }
            Input::FeedGamepadCount(controllerCount());
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            if (auto it = controllers_.find(e.cdevice.which); it != controllers_.end()) {
                SDL_GameControllerClose(it->second);
                controllers_.erase(it);
            }
            Input::FeedGamepadCount(controllerCount());
            // Each axis event updates one component and sends both, so a leftover value would go
            // out with the next controller's first movement.
            if (controllers_.empty()) stick_ = {};
            return true;
        }
        case SDL_CONTROLLERAXISMOTION:
            // Only the left stick is followed, and all controllers share stick_. Other axes are
            // consumed without being fed.
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                stick_.x = StickAxis(e.caxis.value);
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                stick_.y = -StickAxis(e.caxis.value);  // SDL's y grows downwards
            else
                return true;
            Input::FeedGamepadStick(stick_);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            GamepadButton button;
            if (GamepadButtonFromSdl(e.cbutton.button, button))
                Input::FeedGamepadButton(button, e.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        }
        case SDL_MOUSEMOTION:
            // SDL made this mouse event from a touch. The finger events report that touch
            // themselves, so feeding it here would count it twice.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            Input::FeedMouseMove(MouseToScreen(e.motion.x, e.motion.y));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return false;
            const int button = ButtonFromSdl(e.button.button);
            // The position goes first so that the button change happens where the event did, even
            // without a motion event before it. A button with no mapping still moves the pointer.
            Input::FeedMouseMove(MouseToScreen(e.button.x, e.button.y));
            if (button >= 0) Input::FeedMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
            return true;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return false;
            // SDL negates the amounts when the direction is flipped, so multiplying by -1 undoes
            // it.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            Input::FeedMouseScroll(
                {static_cast<float>(e.wheel.x) * flip, static_cast<float>(e.wheel.y) * flip});
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // The reverse case: a touch that SDL made from the mouse, whose own events are handled
            // above.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
            const bool began = e.type == SDL_FINGERDOWN;
            const int number = FingerNumber(e.tfinger.fingerId, began);
            if (number < 0) return true;  // a finger that went down before we looked
            const TouchPhase phase = began                        ? TouchPhase::Began
                                     : e.type == SDL_FINGERMOTION ? TouchPhase::Moved
                                                                  : TouchPhase::Ended;
            Input::FeedTouch(number, TouchToScreen(e.tfinger.x, e.tfinger.y), phase);
            // Forgotten only after the feed, which still needed the number; from here on a new
            // finger can take it.
            if (phase == TouchPhase::Ended) fingers_.erase(e.tfinger.fingerId);
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Keys without a mapping are fed as KeyCode::None, and SDL's auto-repeat arrives as
            // further key-downs that are passed on as well.
            Input::FeedKey(KeyFromSdl(e.key.keysym.sym), e.type == SDL_KEYDOWN);
            return true;
        default:
            return false;
    }
}

// SDL orders the buttons left, middle, right, while Input is fed 0 for left, 1 for right and 2 for
// middle. Extra buttons give -1, which Feed does not pass on.
int SdlInput::ButtonFromSdl(uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

KeyCode SdlInput::KeyFromSdl(SDL_Keycode key) {
    // The three range checks depend on KeyCode listing its letters, digits and function keys
    // consecutively, as SDL does: SDLK_c is SDLK_a + 2 and so becomes A + 2.
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    switch (key) {
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        default:
            return KeyCode::None;
    }
}

}  // namespace rc
