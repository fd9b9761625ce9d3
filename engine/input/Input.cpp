/*
 * Turns reports from input devices into state that game code can poll. Pointer, keys and touches
 * live in a State fetched from the current Context, while gamepads share one static record. A feed
 * that changes a button or key updates its held flag and raises a down or up flag, which then
 * stays raised until BeginFrame or Reset clears it. BeginFrame therefore has to run before the
 * feeds of a frame, and the queries after them.
 */
#include "engine/input/Input.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/platform/Context.hpp"

namespace rc {

namespace {

// Indexed by the value of KeyCode, so the order must follow the enum. The assertion below catches
// a missing or extra entry but not two that are swapped.
constexpr std::string_view kKeyNames[] = {
    "None", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q",
    "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4",
    "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9", "Space", "Return", "Escape", "Backspace",
    "Tab", "LeftArrow", "RightArrow", "UpArrow", "DownArrow", "LeftShift", "RightShift",
    "LeftControl", "RightControl", "LeftAlt", "RightAlt", "F1", "F2", "F3", "F4", "F5", "F6", "F7",
    "F8", "F9", "F10", "F11", "F12"};
static_assert(std::size(kKeyNames) == static_cast<size_t>(KeyCode::Count));

// A value outside the enum maps to slot 0, that of None, which keeps array and table lookups in
// range. A negative code turns into a huge size_t and ends up there too.
size_t KeyIndex(KeyCode k) {
    const auto i = static_cast<size_t>(k);
    return i < static_cast<size_t>(KeyCode::Count) ? i : 0;
}

bool ValidButton(int b) { return b >= 0 && b < Input::kMouseButtons; }

}  // namespace

KeyCode KeyCodeFromName(std::string_view name) {
    // Starts at 1 because "None" gives the same result as an unknown name. The match is
    // case-sensitive.
    for (size_t i = 1; i < std::size(kKeyNames); ++i)
        if (kKeyNames[i] == name) return static_cast<KeyCode>(i);
    return KeyCode::None;
}

std::string_view KeyCodeName(KeyCode key) { return kKeyNames[KeyIndex(key)]; }

Input::State& Input::state() {
    return Context::Current<State>();
}

Vec2 Input::mousePosition() { return state().mouse; }
bool Input::GetMouseButton(int b) { return ValidButton(b) && state().held[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonDown(int b) { return ValidButton(b) && state().down[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonUp(int b) { return ValidButton(b) && state().up[static_cast<size_t>(b)]; }
Vec2 Input::mouseScrollDelta() { return state().scroll; }
int Input::touchCount() { return static_cast<int>(state().touches.size()); }

Touch Input::GetTouch(int index) {
    const auto& t = state().touches;
    // An index outside the list gives a default Touch (finger 0, phase Began) instead of reading
    // past the vector.
    if (index < 0 || static_cast<size_t>(index) >= t.size()) return {};
    return t[static_cast<size_t>(index)];
}

bool Input::GetKey(KeyCode k) { return k != KeyCode::None && state().keyHeld[KeyIndex(k)]; }
bool Input::GetKeyDown(KeyCode k) { return k != KeyCode::None && state().keyDown[KeyIndex(k)]; }
bool Input::GetKeyUp(KeyCode k) { return k != KeyCode::None && state().keyUp[KeyIndex(k)]; }

// Gamepad buttons do not count here. A touch counts through mouse button 0, while its finger
// drives the mouse.
bool Input::anyKey() {
    const State& s = state();
    return std::any_of(s.keyHeld.begin(), s.keyHeld.end(), [](bool b) { return b; }) ||
           std::any_of(s.held.begin(), s.held.end(), [](bool b) { return b; });
}

namespace {

// Apart from the pointer and keys: controllers come and go during a run.
struct GamepadState {
    static constexpr size_t kButtons = static_cast<size_t>(GamepadButton::Count);
    int connected = 0;
    Vec2 stick;
    std::array<bool, kButtons> held{}, down{}, up{};
};

GamepadState& gamepad() {
    static GamepadState g;
    return g;
}

// An invalid button gives kButtons, one past the last slot, and not 0 as in KeyIndex, because slot
// 0 is a real button here. Callers must compare the result before indexing.
size_t ButtonIndex(GamepadButton button) {
    const auto i = static_cast<size_t>(button);
    return i < GamepadState::kButtons ? i : GamepadState::kButtons;
}

}  // namespace

bool Input::gamepadConnected() {
    return gamepad().connected > 0;
}
Vec2 Input::gamepadLeftStick() {
    return gamepad().stick;
}

bool Input::GetGamepadButton(GamepadButton button) {
    const size_t i = ButtonIndex(button);
    return i < GamepadState::kButtons && gamepad().held[i];
}

bool Input::GetGamepadButtonDown(GamepadButton button) {
    const size_t i = ButtonIndex(button);
    return i < GamepadState::kButtons && gamepad().down[i];
}

bool Input::GetGamepadButtonUp(GamepadButton button) {
    const size_t i = ButtonIndex(button);
    return i < GamepadState::kButtons && gamepad().up[i];
}

bool Input::GetSubmitDown() {
    return GetKeyDown(KeyCode::Return) || GetGamepadButtonDown(GamepadButton::A);
}

bool Input::GetCancelDown() {
    return GetKeyDown(KeyCode::Escape) || GetGamepadButtonDown(GamepadButton::B);
}

void Input::FeedGamepadCount(int connected) {
    GamepadState& g = gamepad();
    g.connected = std::max(connected, 0);
    // The last controller gone: nothing of it may stay held.
    if (g.connected == 0) {
        // The buttons are released through FeedGamepadButton, not just cleared, so that each one
        // still held raises its up flag and code waiting for a release sees it.
        g.stick = {};
        for (size_t i = 0; i < GamepadState::kButtons; ++i)
            if (g.held[i]) FeedGamepadButton(static_cast<GamepadButton>(i), false);
    }
}

void Input::FeedGamepadStick(Vec2 stick) {
    // std::clamp would let NaN through, so values that are not finite become 0 first: 1.5 reads as
    // 1, infinity as 0.
    const auto axis = [](float v) { return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f; };
    gamepad().stick = {axis(stick.x), axis(stick.y)};
}

void Input::FeedGamepadButton(GamepadButton button, bool pressed) {
    const size_t i = ButtonIndex(button);
    if (i >= GamepadState::kButtons) return;
    GamepadState& g = gamepad();
    // A repeated report raises no flag. A press and a release fed in the same frame leave held
    // false with both down and up set.
    if (g.held[i] == pressed) return;
    g.held[i] = pressed;
    (pressed ? g.down : g.up)[i] = true;
}

void Input::BeginFrame() {
    gamepad().down.fill(false);
    gamepad().up.fill(false);
    State& s = state();
    s.down.fill(false);
    s.up.fill(false);
    s.scroll = {};
    s.keyDown.fill(false);
    s.keyUp.fill(false);
    // An ended touch stays listed for the frame that reported it, so that it can be polled, and
    // goes at the start of the next.
    std::erase_if(s.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
}

void Input::Reset() {
    // Unlike feeding releases, this raises no up flags. It also sets mouseFinger back to -1, so
    // the next finger down can drive the mouse.
    state() = State{};
    gamepad() = GamepadState{};
}

void Input::FeedMouseMove(Vec2 position) { state().mouse = position; }
void Input::FeedMouseScroll(Vec2 delta) { state().scroll += delta; }

void Input::FeedMouseButton(int button, bool pressed) {
    if (!ValidButton(button)) return;
    State& s = state();
    const auto b = static_cast<size_t>(button);
    if (pressed == s.held[b]) return;
    s.held[b] = pressed;
    (pressed ? s.down : s.up)[b] = true;
}

void Input::FeedTouch(int fingerId, Vec2 position, TouchPhase phase) {
    State& s = state();
    auto it = std::find_if(s.touches.begin(), s.touches.end(),
                           [&](const Touch& t) { return t.fingerId == fingerId; });
    if (phase == TouchPhase::Began) {
        // A second Began for a listed finger restarts its entry in place, so an id is not listed
        // twice.
        if (it == s.touches.end()) {
            s.touches.push_back({fingerId, position, {}, TouchPhase::Began});
        } else {
            *it = {fingerId, position, {}, TouchPhase::Began};
        }
        // mouseFinger keeps the id of the driving finger until it lifts. Another finger already
        // down does not take over then; that needs a new Began.
        if (s.mouseFinger < 0) {
            s.mouseFinger = fingerId;
            FeedMouseMove(position);
            FeedMouseButton(0, true);
        }
        return;
    }
    if (it == s.touches.end()) return;  // a finger we never saw go down
    // Moves within one frame add up: from x 100 to 110 and then to 125, deltaPosition.x is 10 + 15
    // = 25.
    it->deltaPosition = it->deltaPosition + (position - it->position);
    it->position = position;
    if (phase == TouchPhase::Moved || phase == TouchPhase::Stationary) {
        // Began survives a move in the same frame, so that pollers still see the touch start.
        // Ended and Canceled do replace it, so a tap fed within one frame reads as Ended.
        if (it->phase != TouchPhase::Began) it->phase = phase;
    } else {
        it->phase = phase;
    }
    if (fingerId == s.mouseFinger) {
        FeedMouseMove(position);
        if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) {
            FeedMouseButton(0, false);
            s.mouseFinger = -1;
        }
    }
}

void Input::FeedKey(KeyCode key, bool pressed) {
    if (key == KeyCode::None) return;
    State& s = state();
    const size_t k = KeyIndex(key);
    // Key repeat stops here: a key held for many frames raises keyDown once.
    if (pressed == s.keyHeld[k]) return;
    s.keyHeld[k] = pressed;
    (pressed ? s.keyDown : s.keyUp)[k] = true;
}

}  // namespace rc
