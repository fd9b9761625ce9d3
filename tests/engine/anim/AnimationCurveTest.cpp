/*
 * Checks AnimationCurve by evaluating curves at times whose values can be worked out by hand, then
 * by passing curves through JSON. The evaluation tests cover the factory curves, clamping outside
 * the keys, Hermite segments with their tangents, and key insertion with its refusals. The JSON
 * tests cover the long and short forms and the errors for malformed input, which must name the
 * offending place. Results that come from arithmetic are compared with a tolerance, while key
 * values and clamped ends must match exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.hpp"
#include "engine/platform/Log.hpp"

namespace rc {
namespace {

TEST(AnimationCurveTest, EaseInOutIsSmoothstepAndClampsOutside) {
    const AnimationCurve curve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.6f, 0.75f, 0.9f, 1.0f}) {
        EXPECT_NEAR(curve.Evaluate(t), 3 * t * t - 2 * t * t * t, 1e-6f) << t;
    }
    EXPECT_EQ(curve.Evaluate(-3.0f), 0.0f);
    EXPECT_EQ(curve.Evaluate(2.0f), 1.0f);

    // Shifted and scaled: same shape over [2, 4] from 10 to 20.
    const AnimationCurve shifted = AnimationCurve::EaseInOut(2, 10, 4, 20);
    EXPECT_NEAR(shifted.Evaluate(3.0f), 15.0f, 1e-5f);
    // 2.5 is a quarter of the way from 2 to 4, so smoothstep gives 3 * 0.0625 - 2 * 0.015625 =
    // 0.15625 and the curve 11.5625.
    EXPECT_NEAR(shifted.Evaluate(2.5f), 10.0f + 10.0f * (3 * 0.0625f - 2 * 0.015625f), 1e-5f);
}

TEST(AnimationCurveTest, EmptyAndSingleKeyCurves) {
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
    EXPECT_TRUE(AnimationCurve().keys().empty());

    AnimationCurve single;
    single.AddKey(1.0f, 4.5f);
    for (float t : {-10.0f, 1.0f, 30.0f}) {
        EXPECT_EQ(single.Evaluate(t), 4.5f);
    }
    // Start and end at one time collapse to one key.
    EXPECT_EQ(AnimationCurve::EaseInOut(1, 2, 1, 3).length(), 1);
    // When the two times coincide the first value wins: 2, not 3.
    EXPECT_EQ(AnimationCurve::Linear(1, 2, 1, 3).Evaluate(5.0f), 2.0f);
}

TEST(AnimationCurveTest, HermiteUsesTangentsScaledBySegmentLength) {
    // Values 0 at both ends with slope 1 leaving the first key and arriving at the second:
    // v(t) = dt * (h10 + h11) = dt * (2s^3 - 3s^2 + s).
    const AnimationCurve bump{{0.0f, 0.0f, 0.0f, 1.0f}, {2.0f, 0.0f, 1.0f, 0.0f}};
    // Here dt is 2 and s is 0.25, so the bracket is 0.03125 - 0.1875 + 0.25 = 0.09375 and the
    // value 0.1875. Tangents left unscaled by dt would give half of that. At s = 0.75 the same sum
    // is negative.
    EXPECT_NEAR(bump.Evaluate(0.5f), 2.0f * 0.09375f, 1e-6f);
    EXPECT_NEAR(bump.Evaluate(1.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(bump.Evaluate(1.5f), -2.0f * 0.09375f, 1e-6f);

    // The slope at the ends equals the tangents.
    const AnimationCurve sloped{{0.0f, 1.0f, 0.0f, -2.0f}, {3.0f, 5.0f, 4.0f, 0.0f}};
    // Slopes are measured over a small step just inside each end. Floats near 5 lie about 5e-7
    // apart, so a step of 1e-3 keeps the rounding error in the slope near 5e-4, well under the
    // tolerance; a much smaller step would not.
    const float h = 1e-3f;
    EXPECT_NEAR((sloped.Evaluate(h) - sloped.Evaluate(0.0f)) / h, -2.0f, 1e-2f);
    EXPECT_NEAR((sloped.Evaluate(3.0f) - sloped.Evaluate(3.0f - h)) / h, 4.0f, 1e-2f);
}

TEST(AnimationCurveTest, KeysAreSortedAndEachSegmentUsesItsOwnKeys) {
    AnimationCurve curve;
    // AddKey returns the index where the key landed: 3 goes in first at 0, time 0 goes in before
    // it at 0, and time 1 lands between them at 1. A second key at time 1 is refused with -1.
    EXPECT_EQ(curve.AddKey(3.0f, -5.0f), 0);
    EXPECT_EQ(curve.AddKey(0.0f, 0.0f), 0);
    EXPECT_EQ(curve.AddKey(1.0f, 10.0f), 1);
    EXPECT_EQ(curve.AddKey(1.0f, 99.0f), -1);
    {
        // The capture has its own block so that it counts only the error logged for the NaN key.
        LogCapture capture;
        EXPECT_EQ(curve.AddKey(std::numeric_limits<float>::quiet_NaN(), 1.0f), -1);
        EXPECT_EQ(capture.errors().size(), 1u);
    }
    ASSERT_EQ(curve.length(), 3);
    EXPECT_EQ(curve.keys()[0].time, 0.0f);
    EXPECT_EQ(curve.keys()[1].time, 1.0f);
    EXPECT_EQ(curve.keys()[2].time, 3.0f);

    // A key's own time must give its value exactly, without rounding from the interpolation.
    for (const Keyframe& key : curve.keys()) {
        EXPECT_EQ(curve.Evaluate(key.time), key.value);
    }
    // Flat tangents: the midpoint of a segment is the mean of its two keys.
    EXPECT_NEAR(curve.Evaluate(0.5f), 5.0f, 1e-5f);
    // Time 2 is the middle of the segment from 1 to 3, so the mean is (10 - 5) / 2 = 2.5. The 10
    // also shows that the refused 99 did not replace the earlier value.
    EXPECT_NEAR(curve.Evaluate(2.0f), 2.5f, 1e-5f);
    // A NaN time gives 0 even though the curve has keys.
    EXPECT_EQ(curve.Evaluate(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST(AnimationCurveTest, LinearConstantAndStepCurves) {
    // The slope is (8 - 2) / (3 - 1) = 3, and outside the keys the line stays flat at 2 and 8
    // instead of running on.
    const AnimationCurve line = AnimationCurve::Linear(1, 2, 3, 8);
    for (float t : {1.0f, 1.5f, 2.0f, 2.75f, 3.0f}) {
        EXPECT_NEAR(line.Evaluate(t), 2.0f + 3.0f * (t - 1.0f), 1e-5f) << t;
    }
    EXPECT_EQ(line.Evaluate(0.0f), 2.0f);
    EXPECT_EQ(line.Evaluate(9.0f), 8.0f);

    const AnimationCurve flat = AnimationCurve::Constant(0, 2, 0.7f);
    for (float t : {-1.0f, 0.0f, 0.3f, 1.9f, 5.0f}) {
        EXPECT_EQ(flat.Evaluate(t), 0.7f);
    }

    const float inf = std::numeric_limits<float>::infinity();
    // An infinite tangent turns the segment into a step that holds the left value until the next
    // key's time. Put through the Hermite formula it would give infinity or NaN.
    const AnimationCurve step{{0.0f, 1.0f, 0.0f, inf}, {1.0f, 2.0f, 0.0f, 0.0f}};
    EXPECT_EQ(step.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(step.Evaluate(1.0f), 2.0f);
}

TEST(AnimationCurveJsonTest, RoundTripAndShortForm) {
    const AnimationCurve curve{{0.0f, 0.1f, 0.25f, -3.5f}, {1.5f, 7.0f, 1e-7f, 2.0f}};
    const nlohmann::json j = curve;
    // JSON numbers are compared as doubles, and 0.1f widened to double is not 0.1. The writer
    // therefore has to give the short decimal and not the widened float.
    EXPECT_EQ(j, nlohmann::json::parse(R"({"keys":[
        {"time":0.0,"value":0.1,"inTangent":0.25,"outTangent":-3.5},
        {"time":1.5,"value":7.0,"inTangent":1e-7,"outTangent":2.0}]})"));
    EXPECT_EQ(nlohmann::json::parse(j.dump()).get<AnimationCurve>(), curve);

    // The short form lists time, value, in tangent and out tangent, or just the first two with
    // both tangents 0. The keys are given out of order here and must come back sorted.
    const auto shortForm =
        nlohmann::json::parse(R"([[1, 2, 0.5, 0.5], [0, 1]])").get<AnimationCurve>();
    ASSERT_EQ(shortForm.length(), 2);
    EXPECT_EQ(shortForm.keys()[0], (Keyframe{0, 1, 0, 0}));
    EXPECT_EQ(shortForm.keys()[1], (Keyframe{1, 2, 0.5f, 0.5f}));

    const auto mixed =
        nlohmann::json::parse(R"({"keys":[{"time":0,"value":3},[2,4,0,0]],"extra":1})")
            .get<AnimationCurve>();
    // Both key forms may stand in one list, missing tangents become 0, and the unknown "extra"
    // member is ignored.
    EXPECT_EQ(mixed.keys()[0], (Keyframe{0, 3, 0, 0}));
    EXPECT_EQ(nlohmann::json::parse(R"({"keys":[]})").get<AnimationCurve>(), AnimationCurve());
}

TEST(AnimationCurveJsonTest, BadJsonThrowsNamingThePlace) {
    // Each text is valid JSON, paired with what the message must contain. In keys[1][1] the first
    // index is the key and the second the number within it. Short keys of one or three numbers are
    // refused, and 1e300 fits a double but not a float.
    const std::vector<std::pair<const char*, const char*>> cases{
        {R"("curve")", "keys"},
        {R"({"nokeys":[]})", "missing \"keys\""},
        {R"({"keys":5})", "keys"},
        {R"({"keys":[{"time":"a","value":0}]})", "keys[0].time"},
        {R"({"keys":[{"time":0}]})", "missing \"value\""},
        {R"({"keys":[{"time":0,"value":1,"inTangent":null}]})", "keys[0].inTangent"},
        {R"([[0,1],[1,true]])", "keys[1][1]"},
        {R"([[0]])", "keys[0]"},
        {R"([[0,1,2]])", "keys[0]"},
        {R"([true])", "keys[0]"},
        {R"([[1e300,0]])", "float range"},
        {R"([[0,1],[0,2]])", "same time"},
    };
    for (const auto& [text, place] : cases) {
        SCOPED_TRACE(text);
        const auto j = nlohmann::json::parse(text);
        try {
            (void)j.get<AnimationCurve>();
            // Reached only when nothing was thrown; an exception of another type escapes the
            // handler and fails the test.
            ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(place), std::string::npos) << e.what();
        }
    }
    // The first key in the bad text is valid and the second is not, so this shows that a failed
    // read leaves the target as it was instead of half filled.
    AnimationCurve kept = AnimationCurve::Linear(0, 0, 1, 1);
    EXPECT_THROW(from_json(nlohmann::json::parse("[[0,1],[2,\"x\"]]"), kept),
                 std::invalid_argument);
    EXPECT_EQ(kept, AnimationCurve::Linear(0, 0, 1, 1));
}

}  // namespace
}  // namespace rc
