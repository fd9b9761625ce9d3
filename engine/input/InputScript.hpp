#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/input/Input.hpp"

namespace rc {

// A timeline of device input for headless runs, keyed on frame numbers (0 is the first
// frame). JSON form:
//   {"events": [
//     {"frame": 10, "type": "mouseMove", "x": 270, "y": 300},
//     {"frame": 10, "type": "mouseDown", "button": 0},
//     {"frame": 20, "type": "mouseUp", "button": 0},
//     {"frame": 25, "type": "mouseScroll", "x": 0, "y": -3},  (wheel notches, y away from the user)
//     {"frame": 30, "type": "keyDown", "key": "S"}, {"frame": 31, "type": "keyUp", "key": "S"},
//     {"frame": 40, "type": "touchBegin", "id": 0, "x": 100, "y": 100},
//     {"frame": 41, "type": "touchMove", "id": 0, "x": 120, "y": 100},
//     {"frame": 42, "type": "touchEnd", "id": 0, "x": 120, "y": 100},
//     {"frame": 50, "type": "drag", "from": [100, 100], "to": [300, 100], "frames": 20}
//   ]}
// A drag is a primary touch that goes down on its frame, moves in equal steps and is
// lifted `frames` frames later.
class InputScript {
public:
    struct Event {
        int64_t frame = 0;
        enum class Type { MouseMove, MouseDown, MouseUp, KeyDown, KeyUp, Touch, MouseScroll } type = Type::MouseMove;
        Vec2 position;  // the wheel's movement for MouseScroll
        int button = 0;
        KeyCode key = KeyCode::None;
        int fingerId = 0;
        TouchPhase phase = TouchPhase::Began;
    };

    // Null and a message naming the JSON location on malformed input.
    static std::optional<InputScript> Parse(std::string_view text, std::string* error);

    const std::vector<Event>& events() const { return events_; }
    int64_t lastFrame() const { return events_.empty() ? -1 : events_.back().frame; }
    // Feeds the events of `frame` to the input state, in script order.
    void Apply(int64_t frame) const;

private:
    std::vector<Event> events_;  // sorted by frame, stable
};

// Plays a script into the input state at the start of every frame, exactly where the
// window's device input goes.
class InputScriptSystem final : public EngineSystem {
public:
    explicit InputScriptSystem(InputScript script) : script_(std::move(script)) {}
    void BeginFrame() override;

private:
    InputScript script_;
};

}  // namespace rc
