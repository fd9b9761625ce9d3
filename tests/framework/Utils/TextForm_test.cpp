/*
 * Pins the exact text that numbers, enums, exceptions, pointers and scene objects turn into, and
 * which types count as nullable. Floats and doubles are expected in the fewest digits that read
 * back as the same value, with an exponent form for very large and very small magnitudes. The
 * ToText tests use the engine fixture because some of them create nodes and components.
 */
#include "framework/Utils/TextForm.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/EngineTest.hpp"

namespace rc::text_form_test {
namespace {

struct FloatCase {
    float value;
    const char* text;
};

class FloatToStringTest : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FloatToStringTest, WritesTheShortestRoundTripForm) {
    EXPECT_EQ(FloatToString(GetParam().value), GetParam().text);
}

// Plain digits end below 1E+09 and at 0.0001: 123456789 stays plain while 1e9 does not, and
// 0.00001 becomes 1E-05. The exponent has a sign and at least two digits. The float nearest
// 123456789 is 123456792, and the eight digits 12345679 plus a zero already identify it, hence
// 123456790.
INSTANTIATE_TEST_SUITE_P(
    Values, FloatToStringTest,
    ::testing::Values(FloatCase{30, "30"}, FloatCase{3.5f, "3.5"}, FloatCase{0.07f, "0.07"},
                      FloatCase{0.1f, "0.1"}, FloatCase{1.0f / 3.0f, "0.33333334"},
                      FloatCase{-2.5f, "-2.5"}, FloatCase{100, "100"}, FloatCase{0, "0"},
                      FloatCase{-0.0f, "-0"}, FloatCase{16777216.0f, "16777216"},
                      FloatCase{123456789.0f, "123456790"}, FloatCase{1e9f, "1E+09"},
                      FloatCase{1e10f, "1E+10"}, FloatCase{-1.5e12f, "-1.5E+12"},
                      FloatCase{0.0001f, "0.0001"}, FloatCase{0.00001f, "1E-05"},
                      FloatCase{1.5e-5f, "1.5E-05"},
                      FloatCase{std::numeric_limits<float>::max(), "3.4028235E+38"},
                      FloatCase{std::numeric_limits<float>::denorm_min(), "1E-45"},
                      FloatCase{std::numeric_limits<float>::infinity(), "Infinity"},
                      FloatCase{-std::numeric_limits<float>::infinity(), "-Infinity"},
                      FloatCase{std::numeric_limits<float>::quiet_NaN(), "NaN"}));

// Exact equality is intended, in both the plain and the exponent form. The last value is the
// smallest normal float; std::stof may throw out_of_range for anything smaller.
TEST(TextFormTest, FloatTextReadsBackAsTheSameFloat) {
    for (float v : {0.3f, 1.1f, 2.675f, 1e-3f, 98765.43f, 7e20f, 1.17549435e-38f}) {
        const std::string text = FloatToString(v);
        EXPECT_EQ(std::stof(text), v) << text;
    }
}

// The double sum of 0.1 and 0.2 is not the one nearest 0.3, so it needs all its digits. 1e16 has
// seventeen integer digits and stays plain; 1e17 has eighteen and switches to the exponent form.
TEST(TextFormTest, DoubleTextUsesSeventeenIntegerDigits) {
    EXPECT_EQ(DoubleToString(0.1), "0.1");
    EXPECT_EQ(DoubleToString(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(DoubleToString(1e16), "10000000000000000");
    EXPECT_EQ(DoubleToString(1e17), "1E+17");
    EXPECT_EQ(DoubleToString(-1e-7), "-1E-07");
    EXPECT_EQ(DoubleToString(1e300), "1E+300");
}

// The width counts digits and not the sign, so -5 at width 2 gives -05. The smallest 64-bit value
// has no positive counterpart, so padding by way of a plain negation would overflow.
TEST(TextFormTest, IntToStringDPadsAfterTheSign) {
    EXPECT_EQ(IntToStringD(5, 2), "05");
    EXPECT_EQ(IntToStringD(-5, 2), "-05");
    EXPECT_EQ(IntToStringD(123, 2), "123");
    EXPECT_EQ(IntToStringD(0, 2), "00");
    EXPECT_EQ(IntToStringD(std::numeric_limits<std::int64_t>::min(), 2), "-9223372036854775808");
}

enum class Mode { Off = 0, On = 7 };

class Named : public Component {
    RC_COMPONENT(Named, Component)
};

class ToTextTest : public test::EngineTest {};

TEST_F(ToTextTest, WritesEachKindInItsDefaultForm) {
    EXPECT_EQ(ToText(std::string("abc")), "abc");
    EXPECT_EQ(ToText("lit"), "lit");
    EXPECT_EQ(ToText(static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(ToText(true), "True");
    EXPECT_EQ(ToText(false), "False");
    EXPECT_EQ(ToText('x'), "x");
    EXPECT_EQ(ToText(-42), "-42");
    EXPECT_EQ(ToText(2.5f), "2.5");
    EXPECT_EQ(ToText(0.25), "0.25");
    // An enum is written as its underlying number, which is 7 for On.
    EXPECT_EQ(ToText(Mode::On), "7");
    EXPECT_EQ(ToText(std::runtime_error("boom")), "std::runtime_error: boom");
    EXPECT_EQ(ToText(Vec3(1, 2, 3)), ToString(Vec3(1, 2, 3)));
}

TEST_F(ToTextTest, NullWritesNothingAndPointersWriteTheirTarget) {
    int n = 9;
    EXPECT_EQ(ToText(&n), "9");
    EXPECT_EQ(ToText(static_cast<int*>(nullptr)), "");
    EXPECT_EQ(ToText(std::make_shared<std::string>("s")), "s");
    EXPECT_EQ(ToText(std::optional<int>()), "");
    EXPECT_EQ(ToText(std::optional<int>(4)), "4");
    EXPECT_EQ(ToText(nullptr), "");

    Node* node = Node::Create("Box");
    Named* c = node->AddComponent<Named>();
    EXPECT_EQ(ToText(*node), "Box (Node)");
    EXPECT_EQ(ToText(Ref<Named>(c)), "Box (Named)");
    // A reference to a destroyed node must print like a null one, not touch the dead node.
    // DestroyImmediate makes that state available without running a frame.
    Ref<Node> gone(node);
    DestroyImmediate(node);
    EXPECT_EQ(ToText(gone), "");
}

TEST(IsNullTest, OnlyNullableTypesCanBeNull) {
    EXPECT_TRUE(IsNull(static_cast<int*>(nullptr)));
    EXPECT_TRUE(IsNull(std::shared_ptr<int>()));
    EXPECT_TRUE(IsNull(std::optional<int>()));
    EXPECT_TRUE(IsNull(std::function<void()>()));
    // Null means that no value is present: an optional holding 0, a plain 0 and an empty string
    // all have one.
    EXPECT_FALSE(IsNull(std::optional<int>(0)));
    EXPECT_FALSE(IsNull(0));
    EXPECT_FALSE(IsNull(std::string()));
    static_assert(!kIsNullable<int>);
    static_assert(!kIsNullable<std::string>);
    static_assert(kIsNullable<Ref<Node>>);
}

}  // namespace
}  // namespace rc::text_form_test
