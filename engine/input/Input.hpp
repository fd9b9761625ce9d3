#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"

namespace rc {

enum class KeyCode : int {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Backspace, Tab,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

// "A", "Space", "F11"...; None for an unknown name.
KeyCode KeyCodeFromName(std::string_view name);
std::string_view KeyCodeName(KeyCode key);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

// The buttons of a game controller, by their place on an Xbox-style pad (A at the bottom).
enum class GamepadButton : int {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Count
};

// What the input devices reported for the current frame. Positions are screen pixels
// with the origin at the bottom-left and y up. Devices (SDL in the window, the scripted
// timeline headless) feed it through the Feed* calls at the start of a frame.
class Input {
public:
    static constexpr int kMouseButtons = 3;

    static Vec2 mousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // The wheel's movement this frame (y: positive away from the user).
    static Vec2 mouseScrollDelta();
    static int touchCount();
    static Touch GetTouch(int index);
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();

    // Game controllers, taken together: whether one is connected, the left stick (x to the
    // right, y up, each -1 to 1; a stick at rest reads (0, 0)) and the buttons.
    static bool gamepadConnected();
    static Vec2 gamepadLeftStick();
    static bool GetGamepadButton(GamepadButton button);
    static bool GetGamepadButtonDown(GamepadButton button);
    static bool GetGamepadButtonUp(GamepadButton button);
    // The desktop's two answers to a screen: its main button (A or Enter) and back (B or
    // Escape), pressed this frame.
    static bool GetSubmitDown();
    static bool GetCancelDown();

    // Starts a new frame of input: this-frame flags clear, ended touches go, began and
    // moved touches become stationary until they move again.
    static void BeginFrame();
    static void Reset();

    static void FeedMouseMove(Vec2 position);
    static void FeedMouseButton(int button, bool pressed);
    // Adds to this frame's wheel movement.
    static void FeedMouseScroll(Vec2 delta);
    // The first finger down also drives the mouse (button 0), as on phones.
    static void FeedTouch(int fingerId, Vec2 position, TouchPhase phase);
    static void FeedKey(KeyCode key, bool pressed);
    // The number of game controllers connected.
    static void FeedGamepadCount(int connected);
    // Left stick axes, -1 to 1, y up.
    static void FeedGamepadStick(Vec2 stick);
    static void FeedGamepadButton(GamepadButton button, bool pressed);

private:
    struct State {
        Vec2 mouse;
        Vec2 scroll;
        std::array<bool, kMouseButtons> held{}, down{}, up{};
        std::array<bool, static_cast<size_t>(KeyCode::Count)> keyHeld{}, keyDown{}, keyUp{};
        std::vector<Touch> touches;
        int mouseFinger = -1;
    };
    static State& state();
};

}  // namespace rc
