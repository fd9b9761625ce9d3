#pragma once

#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <vector>

namespace rc {

// One key of a curve. Tangents are slopes (value per unit of time) on the left (inTangent)
// and right (outTangent) of the key. An infinite outTangent on a key, or inTangent on the next
// one, makes the segment between them a step holding the first key's value.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    bool operator==(const Keyframe&) const = default;
};

// A value over time given by keys, Unity style: cubic Hermite between neighbouring keys,
// clamped to the first / last key's value outside them. Keys are kept sorted by time, at most
// one per time.
class AnimationCurve {
  public:
    AnimationCurve() = default;
    // Keys in any order; a key at a time already used is dropped (the first one stays).
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(const std::vector<Keyframe>& keys);

    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }

    // Inserts the key in time order and returns its index; -1 when a key already sits at that
    // time or the time is not a finite number (the latter is logged).
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.0f, 0.0f}); }

    // 0 for an empty curve, the key's value for a single key. A NaN time reads as the first
    // key's value, so a caller dividing 0 by 0 gets the start of the curve instead of NaN.
    float Evaluate(float t) const;

    // Flat tangents at both ends; from (0, 0) to (1, 1) it is 3t^2 - 2t^3.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd,
                                    float valueEnd);
    // A straight line between the two points.
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // The same value from timeStart to timeEnd (and, clamped, everywhere).
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    bool operator==(const AnimationCurve&) const = default;

  private:
    std::vector<Keyframe> keys_;
};

// JSON forms: a key is {"time":t,"value":v,"inTangent":i,"outTangent":o} (tangents optional,
// 0 when absent) or the short [t, v] / [t, v, i, o]; a curve is {"keys":[key, ...]} or just
// [key, ...]. Writing always gives the long forms. Reading throws std::invalid_argument,
// naming the place, for wrong types, missing fields, numbers outside float range and two keys
// at one time.
void to_json(nlohmann::json& j, const Keyframe& key);
void from_json(const nlohmann::json& j, Keyframe& key);
void to_json(nlohmann::json& j, const AnimationCurve& curve);
void from_json(const nlohmann::json& j, AnimationCurve& curve);

}  // namespace rc
