/*
 * Turns a JSON timeline into a flat list of events sorted by frame and replays it into Input one
 * frame at a time. The reading helpers throw a ScriptError that carries the JSON path of the bad
 * value; Parse catches it and returns no script, so a half-read one does not get out. Apply
 * depends on the sorting to find its frame by binary search. InputScriptSystem drives it from the
 * engine's frame count.
 */
#include "engine/input/InputScript.hpp"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace rc {

namespace {

using nlohmann::json;

// These limits keep frame sums far from overflow and bound the memory a script can take, as one
// short drag entry expands into an event per frame.
constexpr int64_t kMaxFrame = 100'000'000;
constexpr int64_t kMaxDragFrames = 100'000;
constexpr size_t kMaxEvents = 10'000'000;

// Separate from json::exception so that Parse adds the "malformed JSON" prefix only to the JSON
// library's own errors.
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// `at` is the path of the event, such as /events/3, and serves only for messages. The result
// refers into `e`, so it must not outlive the document.
const json& Member(const json& e, const char* key, const std::string& at) {
    if (!e.contains(key)) throw ScriptError(at + ": missing \"" + key + "\"");
    return e.at(key);
}

float Number(const json& e, const char* key, const std::string& at) {
    const json& v = Member(e, key, at);
    if (!v.is_number() || !std::isfinite(v.get<double>()))
        throw ScriptError(at + "/" + key + ": expected a finite number");
    return v.get<float>();
}

int64_t Integer(const json& e, const char* key, const std::string& at, int64_t lo, int64_t hi) {
    const json& v = Member(e, key, at);
    // The way a number is written matters: 10.0 is parsed as floating point and refused here,
    // although its value is whole.
    if (!v.is_number_integer()) throw ScriptError(at + "/" + key + ": expected an integer");
    const auto n = v.get<int64_t>();
    if (n < lo || n > hi)
        throw ScriptError(at + "/" + key + ": " + std::to_string(n) + " is outside " +
                          std::to_string(lo) + ".." + std::to_string(hi));
    return n;
}

Vec2 Point(const json& e, const char* key, const std::string& at) {
    const json& v = Member(e, key, at);
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        throw ScriptError(at + "/" + key + ": expected [x, y]");
    return {v[0].get<float>(), v[1].get<float>()};
}

}  // namespace

std::optional<InputScript> InputScript::Parse(std::string_view text, std::string* error) {
    InputScript script;
    try {
        const json doc = json::parse(text);
        if (!doc.is_object() || !doc.contains("events") || !doc.at("events").is_array())
            throw ScriptError("/: expected an object with an \"events\" array");
        const json& events = doc.at("events");
        for (size_t i = 0; i < events.size(); ++i) {
            const std::string at = "/events/" + std::to_string(i);
            const json& e = events[i];
            if (!e.is_object()) throw ScriptError(at + ": expected an object");
            const json& typeValue = Member(e, "type", at);
            if (!typeValue.is_string()) throw ScriptError(at + "/type: expected a text");
            const std::string type = typeValue.get<std::string>();
            Event ev;
            ev.frame = Integer(e, "frame", at, 0, kMaxFrame);
            if (type == "mouseMove") {
                ev.type = Event::Type::MouseMove;
                ev.position = {Number(e, "x", at), Number(e, "y", at)};
            } else if (type == "mouseDown" || type == "mouseUp") {
                ev.type = type == "mouseDown" ? Event::Type::MouseDown : Event::Type::MouseUp;
                // Without "button" the event means button 0. The range is checked here because
                // FeedMouseButton ignores an invalid button without a word.
                ev.button = e.contains("button")
                                ? static_cast<int>(Integer(e, "button", at, 0, Input::kMouseButtons - 1))
                                : 0;
            } else if (type == "mouseScroll") {
                ev.type = Event::Type::MouseScroll;
                ev.position = {Number(e, "x", at), Number(e, "y", at)};
            } else if (type == "keyDown" || type == "keyUp") {
                ev.type = type == "keyDown" ? Event::Type::KeyDown : Event::Type::KeyUp;
                const json& k = Member(e, "key", at);
                // A key that is not a string becomes None and shares the error of an unknown name.
                // The text "None" is refused in the same way.
                ev.key = k.is_string() ? KeyCodeFromName(k.get<std::string>()) : KeyCode::None;
                if (ev.key == KeyCode::None) throw ScriptError(at + "/key: unknown key");
            } else if (type == "touchBegin" || type == "touchMove" || type == "touchEnd") {
                ev.type = Event::Type::Touch;
                ev.fingerId = static_cast<int>(Integer(e, "id", at, 0, 31));
                ev.position = {Number(e, "x", at), Number(e, "y", at)};
                ev.phase = type == "touchBegin" ? TouchPhase::Began
                           : type == "touchMove" ? TouchPhase::Moved
                                                 : TouchPhase::Ended;
            } else if (type == "drag") {
                const Vec2 from = Point(e, "from", at), to = Point(e, "to", at);
                const int64_t frames = Integer(e, "frames", at, 1, kMaxDragFrames);
                const int finger = e.contains("id") ? static_cast<int>(Integer(e, "id", at, 0, 31)) : 0;
                // A drag stores frames + 1 events, as both ends count, so the room for all of them
                // is checked before the loop adds the first.
                if (script.events_.size() + static_cast<size_t>(frames) + 1 > kMaxEvents)
                    throw ScriptError(at + ": the script is too long");
                for (int64_t f = 0; f <= frames; ++f) {
                    Event step;
                    step.frame = ev.frame + f;
                    step.type = Event::Type::Touch;
                    step.fingerId = finger;
                    // With 20 frames from x 100 to 300, step 0 is at 100, step 1 at 110 and step
                    // 20 at 300. As frames is at least 1, the division is never by zero and the
                    // touch begins and ends on different frames.
                    step.position = Vec2::Lerp(from, to, static_cast<float>(f) / static_cast<float>(frames));
                    step.phase = f == 0 ? TouchPhase::Began : (f == frames ? TouchPhase::Ended : TouchPhase::Moved);
                    script.events_.push_back(step);
                }
                // The steps are already stored; going on would also push `ev`, which holds only
                // the frame of the drag.
                continue;
            } else {
                throw ScriptError(at + "/type: unknown event type \"" + type + "\"");
            }
            if (script.events_.size() >= kMaxEvents) throw ScriptError(at + ": the script is too long");
            script.events_.push_back(ev);
        }
    } catch (const json::exception& e) {
        // `error` may be null, and on success it is not written, so callers should test the
        // returned optional.
        if (error) *error = std::string("malformed JSON: ") + e.what();
        return std::nullopt;
    } catch (const ScriptError& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
    // A drag puts its later frames ahead of events listed after it, so even a script written in
    // order needs sorting. The sort must be stable: a mouseDown and a mouseUp on the same frame
    // would otherwise be free to trade places, and the button could stay held.
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const Event& a, const Event& b) { return a.frame < b.frame; });
    return script;
}

void InputScript::Apply(int64_t frame) const {
    // Finds the first event of the frame; if there is none, the loop ends at once. No position is
    // kept between calls, so the events of a frame that is skipped are not played later.
    auto it = std::lower_bound(events_.begin(), events_.end(), frame,
                               [](const Event& e, int64_t f) { return e.frame < f; });
    for (; it != events_.end() && it->frame == frame; ++it) {
        switch (it->type) {
            case Event::Type::MouseMove:
                Input::FeedMouseMove(it->position);
                break;
            case Event::Type::MouseDown:
                Input::FeedMouseButton(it->button, true);
                break;
            case Event::Type::MouseUp:
                Input::FeedMouseButton(it->button, false);
                break;
            case Event::Type::MouseScroll:
                Input::FeedMouseScroll(it->position);
                break;
            case Event::Type::KeyDown:
                Input::FeedKey(it->key, true);
                break;
            case Event::Type::KeyUp:
                Input::FeedKey(it->key, false);
                break;
            case Event::Type::Touch:
                Input::FeedTouch(it->fingerId, it->position, it->phase);
                break;
        }
    }
}

void InputScriptSystem::BeginFrame() {
    // Clearing comes first, since after Apply it would wipe the down and up flags the script had
    // just raised.
    Input::BeginFrame();
    // Without a current engine there is no frame number, so the input is cleared but nothing is
    // played.
    if (Engine* e = Engine::current()) script_.Apply(e->time().frameCount);
}

}  // namespace rc
