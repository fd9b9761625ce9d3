/*
 * Checks RandomGenerator, which steps a four-word state and maps each draw to a float or an
 * integer range, and Random, the static generator with the same interface. Pinned numbers fix the
 * exact sequence, chosen states force the extreme draws, and long loops check the bounds. Random's
 * state is shared by its callers, so the tests using it seed it first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <climits>
#include <set>
#include <utility>
#include <vector>

#include "engine/platform/Log.hpp"
#include "engine/platform/Random.hpp"

namespace rc {
namespace {

// A state whose next draw has its top 23 bits set (value() == 1), and one whose next draw is
// below 2^9 (value() == 0); worked out from the xorshift step with s[0] == 0.
constexpr RandomState kNextIsOne{{0u, 0u, 0u, 0xFFFFE000u}};
// With s[0] zero, the step reduces to w ^ (w >> 19) on the last word. Here 1 stays 1, and in the
// state above 0xFFFFE000 becomes 0xFFFFFFFF.
constexpr RandomState kNextIsZero{{0u, 0u, 0u, 1u}};

TEST(RandomTest, GeneratorIsMarsagliasXorshift128) {
    RandomGenerator generator;
    // Setting the state directly leaves seeding out, so a failure here points to the step itself.
    ASSERT_TRUE(generator.setState({{123456789u, 362436069u, 521288629u, 88675123u}}));
    EXPECT_EQ(generator.NextUInt(), 3701687786u);
    EXPECT_EQ(generator.NextUInt(), 458299110u);
    EXPECT_EQ(generator.NextUInt(), 2500872618u);
}

// Pinned outputs: any change to seeding, the generator or the mappings shows up here, and
// with it a change to every recorded headless run.
TEST(RandomTest, SeedGivesPinnedSequence) {
    RandomGenerator generator(42);
    EXPECT_EQ(generator.NextUInt(), 1543815037u);
    EXPECT_EQ(generator.NextUInt(), 1481044185u);
    EXPECT_EQ(generator.NextUInt(), 3710778427u);

    // The same seed gives the same draws as the generator above: 1543815037 / 2^32 is about
    // 0.3594, the first value expected below.
    Random::InitState(42);
    EXPECT_EQ(Random::value(), 0.35944739f);
    EXPECT_EQ(Random::value(), 0.34483245f);
    EXPECT_EQ(Random::value(), 0.863983035f);
    EXPECT_EQ(Random::value(), 0.541205108f);
    std::vector<int> ints;
    for (int i = 0; i < 6; ++i) {
        // These draws continue the sequence begun by the four values, so adding or reordering a
        // Random call changes the pinned results after it.
        ints.push_back(Random::Range(-5, 5));
    }
    EXPECT_EQ(ints, (std::vector<int>{2, 4, -3, 2, -5, -2}));
    EXPECT_EQ(Random::Range(-2.5f, 10.0f), -0.583895326f);
    EXPECT_EQ(Random::Range(-2.5f, 10.0f), 5.60835123f);

    RandomGenerator byDefault;
    EXPECT_EQ(byDefault.state(), RandomGenerator(RandomGenerator::kDefaultSeed).state());
    EXPECT_EQ(byDefault.NextUInt(), 630467305u);
    EXPECT_EQ(byDefault.NextUInt(), 3845195514u);
}

TEST(RandomTest, SameSeedSameSequenceAndStateRestoresARun) {
    // Alternates floats and integers so that a replay covers both mappings.
    const auto draw = [](int count) {
        std::vector<float> out;
        for (int i = 0; i < count; ++i) {
            out.push_back(i % 2 == 0 ? Random::value() : static_cast<float>(Random::Range(0, 7)));
        }
        return out;
    };
    Random::InitState(7);
    const auto first = draw(50);
    Random::InitState(7);
    EXPECT_EQ(draw(50), first);
    Random::InitState(8);
    EXPECT_NE(draw(50), first);

    Random::InitState(7);
    draw(20);
    // The state is taken after 20 draws. Restoring it after an unrelated seed must repeat the
    // remaining 30 exactly.
    const RandomState saved = Random::state();
    const auto rest = draw(30);
    Random::InitState(99);
    ASSERT_TRUE(Random::setState(saved));
    EXPECT_EQ(draw(30), rest);
}

TEST(RandomTest, AllZeroStateIsRefused) {
    RandomGenerator generator(3);
    const RandomState before = generator.state();
    LogCapture capture;
    // Shifts and xors of zero give zero, so this state would produce zeros forever. The refusal
    // must leave the old state in place.
    EXPECT_FALSE(generator.setState(RandomState{}));
    EXPECT_EQ(generator.state(), before);
    EXPECT_EQ(capture.errors().size(), 1u);
}

TEST(RandomTest, ValueAndFloatRangeReachBothBoundsExactly) {
    RandomGenerator generator;
    ASSERT_TRUE(generator.setState(kNextIsOne));
    EXPECT_EQ(generator.value(), 1.0f);
    ASSERT_TRUE(generator.setState(kNextIsZero));
    EXPECT_EQ(generator.value(), 0.0f);

    // {min, max, expected at value 0, expected at value 1}
    const std::array<std::array<float, 4>, 4> cases{{
        {2.5f, 7.25f, 2.5f, 7.25f},
        {0.1f, 1e8f, 0.1f, 1e8f},
        {7.25f, 2.5f, 7.25f, 2.5f},
        {-FLT_MAX, FLT_MAX, -FLT_MAX, FLT_MAX},
    }};
    // Reversed bounds still start from the first argument. In the last row max - min overflows to
    // infinity. In float, 1e8 - 0.1 rounds to 1e8, so taking that span off max would give 0
    // instead of 0.1.
    for (const auto& [min, max, atZero, atOne] : cases) {
        ASSERT_TRUE(generator.setState(kNextIsZero));
        EXPECT_EQ(generator.Range(min, max), atZero) << min << ".." << max;
        ASSERT_TRUE(generator.setState(kNextIsOne));
        EXPECT_EQ(generator.Range(min, max), atOne) << min << ".." << max;
    }
    EXPECT_EQ(generator.Range(3.0f, 3.0f), 3.0f);
}

TEST(RandomTest, FloatRangeStaysInsideEitherOrderOfBounds) {
    RandomGenerator generator(5);
    const std::array<std::pair<float, float>, 4> bounds{
        {{-1.0f, 1.0f}, {10.0f, -10.0f}, {-FLT_MAX, FLT_MAX}, {0.3f, 0.3000001f}}};
    // The last pair is only a few float steps apart, where rounding could easily push a result
    // outside.
    for (const auto& [a, b] : bounds) {
        const float lo = std::min(a, b);
        const float hi = std::max(a, b);
        for (int i = 0; i < 2000; ++i) {
            const float x = generator.Range(a, b);
            ASSERT_GE(x, lo);
            ASSERT_LE(x, hi);
        }
    }
    for (int i = 0; i < 2000; ++i) {
        const float v = generator.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

TEST(RandomTest, IntRangeExcludesMaxAndCoversEveryValue) {
    RandomGenerator generator(11);
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
        const int x = generator.Range(-3, 7);
        ASSERT_GE(x, -3);
        ASSERT_LT(x, 7);
        seen.insert(x);
    }
    // The range from -3 up to but not including 7 has ten values, and each must turn up.
    EXPECT_EQ(seen.size(), 10u);

    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(generator.Range(4, 5), 4);
        // This span is 4294967295, too large for an int, so computing it in int would overflow.
        const int wide = generator.Range(INT_MIN, INT_MAX);
        ASSERT_LT(wide, INT_MAX);
    }
}

TEST(RandomTest, EmptyIntRangeReturnsMinWithoutDrawing) {
    RandomGenerator generator(13);
    const RandomState before = generator.state();
    EXPECT_EQ(generator.Range(6, 6), 6);
    // Unlike the float version, reversed integer bounds count as empty and give the first
    // argument. Leaving the state alone means an empty range doesn't shift later results.
    EXPECT_EQ(generator.Range(9, 2), 9);
    EXPECT_EQ(generator.Range(INT_MAX, INT_MIN), INT_MAX);
    EXPECT_EQ(generator.state(), before);
}

}  // namespace
}  // namespace rc
