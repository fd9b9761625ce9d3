/*
 * Keeps a curve as a vector of keys sorted by time, evaluates it, and reads and writes it as JSON.
 * AddKey is the one place that inserts keys: the constructors, the static builders and the JSON
 * reader all pass through it, so its order and its refusal of equal or non-finite times hold for
 * the binary search and the division in Evaluate. The JSON side checks each number before it
 * reaches a key and reports problems by throwing.
 */
#include "engine/anim/AnimationCurve.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "engine/platform/Log.hpp"

namespace rc {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) {
    for (const Keyframe& key : keys) {
        // A refused key is skipped without stopping the loop, so length() can be smaller than the
        // list given.
        AddKey(key);
    }
}

AnimationCurve::AnimationCurve(const std::vector<Keyframe>& keys) {
    for (const Keyframe& key : keys) {
        AddKey(key);
    }
}

// With keys at 0, 1 and 3, adding one at 2 returns index 2 and moves the key at 3 to index 3, so
// indices returned earlier can go stale. Value and tangents are taken unchecked, as an infinite
// tangent has a meaning.
int AnimationCurve::AddKey(const Keyframe& key) {
    // A NaN time compares false with everything and would break the order both binary searches
    // rely on.
    if (!std::isfinite(key.time)) {
        Log::Error(fmt::format("AnimationCurve.AddKey: refused a key at time {}", key.time));
        return -1;
    }
    const auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                                     [](const Keyframe& k, float time) { return k.time < time; });
    // Two keys at one time would make dt zero in Evaluate.
    if (at != keys_.end() && at->time == key.time) {
        return -1;
    }
    const auto index = at - keys_.begin();
    keys_.insert(at, key);
    return static_cast<int>(index);
}

float AnimationCurve::Evaluate(float t) const {
    if (keys_.empty()) {
        return 0.0f;
    }
    // NaN has to be caught here: it would fail both range tests, upper_bound would return end(),
    // and reading that is undefined. A single key is fully handled by this test and the next.
    if (std::isnan(t) || t <= keys_.front().time) {
        return keys_.front().value;
    }
    if (t >= keys_.back().time) {
        return keys_.back().value;
    }
    // First key after t; t is strictly inside the curve, so both neighbours exist.
    const auto next = std::upper_bound(keys_.begin(), keys_.end(), t,
                                       [](float time, const Keyframe& k) { return time < k.time; });
    // When t falls exactly on an inner key, that key is k0 and s is 0, so its own value comes
    // back; after a step the new value therefore starts at the key itself.
    const Keyframe& k0 = *(next - 1);
    const Keyframe& k1 = *next;
    // Must come before the blend: at s = 0 an infinite tangent would be multiplied by zero and
    // give NaN.
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) {
        return k0.value;
    }
    // The Hermite weights work on s from 0 to 1, while tangents are slopes per unit of time, hence
    // the factor dt on both. For EaseInOut(0, 0, 2, 10) at t = 0.5, s is 0.25, h01 is 0.15625 and
    // the result is 1.5625.
    const float dt = k1.time - k0.time;
    const float s = (t - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd,
                                         float valueEnd) {
    AnimationCurve curve;
    curve.AddKey(Keyframe{timeStart, valueStart, 0.0f, 0.0f});
    // With equal times this second key is refused and the curve stays at valueStart. A timeEnd
    // before timeStart is fine, since AddKey sorts.
    curve.AddKey(Keyframe{timeEnd, valueEnd, 0.0f, 0.0f});
    return curve;
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd,
                                      float valueEnd) {
    AnimationCurve curve;
    // Equal times would divide by zero in the slope; one key holding valueStart is kept instead.
    if (timeStart == timeEnd) {
        curve.AddKey(Keyframe{timeStart, valueStart, 0.0f, 0.0f});
        return curve;
    }
    // Giving both ends the chord's slope makes the cubic collapse to a line: from (0, 0) to (2,
    // 10) the slope is 5, and t = 0.5 gives 2.5.
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    curve.AddKey(Keyframe{timeStart, valueStart, slope, slope});
    curve.AddKey(Keyframe{timeEnd, valueEnd, slope, slope});
    return curve;
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    AnimationCurve curve;
    curve.AddKey(Keyframe{timeStart, value, 0.0f, 0.0f});
    curve.AddKey(Keyframe{timeEnd, value, 0.0f, 0.0f});
    return curve;
}

namespace {

[[noreturn]] void Invalid(const std::string& where, const std::string& problem) {
    throw std::invalid_argument("animation curve: " + where + ": " + problem);
}

float ReadFloat(const nlohmann::json& j, const std::string& where) {
    // nlohmann would quietly turn true into 1; a curve wants real numbers only.
    if (!j.is_number()) {
        Invalid(where, fmt::format("expected a number, found {}", j.type_name()));
    }
    const double value = j.get<double>();
    // Tested before the cast because converting a double beyond the float range is undefined; 1e39
    // is a valid JSON number but stops here. The negated comparison turns NaN away too.
    if (!(std::fabs(value) <= std::numeric_limits<float>::max())) {
        Invalid(where, fmt::format("{} is outside the float range", j.dump()));
    }
    return static_cast<float>(value);
}

Keyframe ReadKey(const nlohmann::json& j, const std::string& where) {
    Keyframe key;
    if (j.is_array()) {
        // The short form gives both tangents or neither, so three numbers are refused.
        if (j.size() != 2 && j.size() != 4) {
            Invalid(where, fmt::format("expected [time, value] or [time, value, inTangent, "
                                       "outTangent], found {} numbers",
                                       j.size()));
        }
        key.time = ReadFloat(j[0], where + "[0]");
        key.value = ReadFloat(j[1], where + "[1]");
        if (j.size() == 4) {
            key.inTangent = ReadFloat(j[2], where + "[2]");
            key.outTangent = ReadFloat(j[3], where + "[3]");
        }
        return key;
    }
    if (!j.is_object()) {
        Invalid(where, fmt::format("expected a key object or array, found {}", j.type_name()));
    }
    // A missing optional field leaves the Keyframe default of 0 in place. A field that is present
    // but null is not missing: ReadFloat refuses it.
    const auto field = [&](const char* name, float& out, bool required) {
        const auto it = j.find(name);
        if (it == j.end()) {
            if (required) {
                Invalid(where, fmt::format("missing \"{}\"", name));
            }
            return;
        }
        out = ReadFloat(*it, where + "." + name);
    };
    field("time", key.time, true);
    field("value", key.value, true);
    field("inTangent", key.inTangent, false);
    field("outTangent", key.outTangent, false);
    return key;
}

// JSON numbers are doubles; widening 0.1f directly would write 0.10000000149011612. The
// shortest decimal that reads back as the same float keeps hand-edited files readable.
double ShortestDouble(float value) {
    const std::string text = fmt::format("{}", value);
    // Starts as the plain widened value, which from_chars leaves alone if it cannot parse the
    // text.
    double result = value;
    std::from_chars(text.data(), text.data() + text.size(), result);
    return result;
}

}  // namespace

void to_json(nlohmann::json& j, const Keyframe& key) {
    j = nlohmann::json{{"time", ShortestDouble(key.time)},
                       {"value", ShortestDouble(key.value)},
                       {"inTangent", ShortestDouble(key.inTangent)},
                       {"outTangent", ShortestDouble(key.outTangent)}};
}

void from_json(const nlohmann::json& j, Keyframe& key) {
    key = ReadKey(j, "key");
}

void to_json(nlohmann::json& j, const AnimationCurve& curve) {
    j = nlohmann::json{{"keys", curve.keys()}};
}

void from_json(const nlohmann::json& j, AnimationCurve& curve) {
    const nlohmann::json* keys = &j;
    const std::string where = "keys";
    if (j.is_object()) {
        const auto it = j.find("keys");
        if (it == j.end()) {
            Invalid("curve", "missing \"keys\"");
        }
        keys = &*it;
    }
    if (!keys->is_array()) {
        Invalid(where, fmt::format("expected an array of keys, found {}", keys->type_name()));
    }
    // Built aside and moved in at the end, so a throw halfway leaves the caller's curve as it was.
    AnimationCurve result;
    for (std::size_t i = 0; i < keys->size(); ++i) {
        const std::string place = fmt::format("{}[{}]", where, i);
        // ReadKey lets only finite times through, so a negative index here can only mean a
        // duplicate.
        if (result.AddKey(ReadKey((*keys)[i], place)) < 0) {
            Invalid(place, "another key has the same time");
        }
    }
    curve = std::move(result);
}

}  // namespace rc
