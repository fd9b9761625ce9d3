/*
 * Pins down the values that InterpolationCalculate gives, first for functions from x to y through
 * given points, then for curves from a parameter to a point. Most tests loop over a table of cases
 * whose expected values can be worked out by hand. They also fix two rules that differ between the
 * builders: whether bad points are refused when the function is built or when it is evaluated, and
 * whether later changes to the points are seen. The Newton function and the interpolated curve
 * keep the shared array they were given, while the spline works on its own copy.
 */
#include "framework/Anim/InterpolationCalculate.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace rc {
namespace {

using IC = InterpolationCalculate;

constexpr float kHalfPi = kPi * 0.5f;

std::string Describe(Vec2 p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

::testing::AssertionResult Near(Vec2 actual, Vec2 expected, float tolerance) {
    // Each axis is compared separately, so the tolerance spans a square, not a circle. A NaN makes
    // the comparison false and therefore fails the check.
    if (std::abs(actual.x - expected.x) <= tolerance &&
        std::abs(actual.y - expected.y) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << Describe(actual) << " is not within " << tolerance << " of " << Describe(expected);
}

// The invalid-input failure: std::invalid_argument carrying the game's message.
template <typename F>
void ExpectInvalidPoints(F&& call) {
    // An exception of another type is not caught here; it leaves the helper and fails the test
    // through the framework.
    try {
        call();
        ADD_FAILURE() << "no std::invalid_argument";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "点输入不合法！");
    }
}

// The array is shared so that a test can keep a handle on it and change the points after a
// function has been built from them.
std::shared_ptr<std::vector<Vec2>> Points(std::vector<Vec2> points) {
    return std::make_shared<std::vector<Vec2>>(std::move(points));
}

// Samples kSteps + 1 parameters, both ends included, and returns the smallest distance met. The
// true distance can be slightly smaller, so callers must allow for the gap between samples.
float ClosestDistance(const Curve& curve, Vec2 target, float fromT, float toT) {
    constexpr int kSteps = 20000;
    float best = std::numeric_limits<float>::max();
    for (int i = 0; i <= kSteps; ++i) {
        const float t = fromT + (toT - fromT) * static_cast<float>(i) / kSteps;
        best = std::min(best, Vec2::Distance(curve.GetPoint(t), target));
    }
    return best;
}

// One expected value: the function under test should give y at x.
struct ValueCase {
    const char* what;
    float x;
    float y;
};

// ---------------------------------------------------------------------------------------------
// LineFunction

TEST(LineFunctionTest, PassesThroughBothPointsAndExtends) {
    // The slope is (7 - 3) / (3 - 1) = 2, so the line is y = 2x + 1 and x = 10 gives 21.
    const auto f = IC::LineFunction({1, 3}, {3, 7});
    const ValueCase cases[] = {
        {"first point", 1, 3}, {"second point", 3, 7}, {"between", 2, 5},
        {"left", 0, 1},        {"right", 10, 21},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(f(c.x), c.y) << c.what;
    EXPECT_FLOAT_EQ(IC::LineFunction({3, 7}, {1, 3})(0), 1) << "the order of the points is free";
    EXPECT_FLOAT_EQ(IC::LineFunction({0, 2}, {4, 2})(-9), 2) << "horizontal";
}

TEST(LineFunctionTest, PointsOfEqualXGiveNoFiniteValue) {
    // The difference in x is 0, and nothing is thrown: the caller gets an infinity or NaN.
    // QuadraticFunction differs, as it refuses three points of equal x.
    const auto f = IC::LineFunction({1, 0}, {1, 1});
    EXPECT_FALSE(std::isfinite(f(1)));
    EXPECT_FALSE(std::isfinite(f(2)));
}

// ---------------------------------------------------------------------------------------------
// QuadraticFunction

TEST(QuadraticFunctionTest, KnownParabolas) {
    struct Case {
        const char* what;
        Vec2 p0, p1, p2;
        std::vector<ValueCase> values;
    };
    // The extra values lie on the same parabola away from the given points, so a function that
    // merely passes near the three points does not pass the test.
    const Case cases[] = {
        {"x² + 1, first x at 0",
         {0, 1},
         {1, 2},
         {2, 5},
         {{"beyond", 3, 10}, {"between", 1.5f, 3.25f}, {"left", -2, 5}}},
        {"x² + x, a linear term",
         {1, 2},
         {2, 6},
         {3, 12},
         {{"origin", 0, 0}, {"beyond", 4, 20}, {"between", 2.5f, 8.75f}}},
        {"-2x² + 3, points in no order",
         {2, -5},
         {-1, 1},
         {0.5f, 2.5f},
         {{"vertex", 0, 3}, {"far", 3, -15}}},
        // x1 = -x0: those two points alone cannot fix the constant term.
        {"x², first two points mirrored about 0",
         {-1, 1},
         {1, 1},
         {2, 4},
         {{"origin", 0, 0}, {"beyond", 3, 9}, {"left", -2, 4}}},
        {"x² - 4, first two points mirrored about 0",
         {2.5f, 2.25f},
         {-2.5f, 2.25f},
         {1, -3},
         {{"origin", 0, -4}, {"root", 2, 0}}},
        {"(x - 1)², first point a hair off x = 0",
         {5.96046448e-08f, 1},
         {1, 0},
         {2, 1},
         {{"vertex", 1, 0}, {"between", 0.5f, 0.25f}, {"beyond", 3, 4}}},
        {"(x - 1001)², far from the origin",
         {1000, 1},
         {1001, 0},
         {1002, 1},
         {{"between", 1001.5f, 0.25f}, {"beyond", 1003, 4}, {"left", 998, 9}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto f = IC::QuadraticFunction(c.p0, c.p1, c.p2);
        // The tolerance is absolute, which makes the case around x = 1001 a hard one. Expanded
        // about x = 0 its terms reach a million, where neighbouring floats are 0.0625 apart, far
        // coarser than the 1e-4 allowed here.
        EXPECT_NEAR(f(c.p0.x), c.p0.y, 1e-4f);
        EXPECT_NEAR(f(c.p1.x), c.p1.y, 1e-4f);
        EXPECT_NEAR(f(c.p2.x), c.p2.y, 1e-4f);
        for (const auto& v : c.values) EXPECT_NEAR(f(v.x), v.y, 1e-4f) << v.what;
    }
}

TEST(QuadraticFunctionTest, TwoEqualXFallBackToALine) {
    struct Case {
        const char* what;
        Vec2 p0, p1, p2;
        std::vector<ValueCase> values;
    };
    // One point of the pair with equal x is dropped: p0 whenever it is part of the pair, otherwise
    // p2. In the first case the line runs through (1, 5) and (3, 9) with slope 2, so x = 0 gives 3
    // and the dropped point (1, 0) is not on it.
    const Case cases[] = {
        {"p0.x = p1.x: the line through p1 and p2",
         {1, 0},
         {1, 5},
         {3, 9},
         {{"p1", 1, 5}, {"between", 2, 7}, {"left", 0, 3}}},
        {"p0.x = p2.x: the line through p1 and p2",
         {1, 0},
         {2, 2},
         {1, 5},
         {{"p2", 1, 5}, {"left", 0, 8}}},
        {"p1.x = p2.x: the line through p0 and p1",
         {0, 1},
         {2, 3},
         {2, 9},
         {{"p0", 0, 1}, {"right", 5, 6}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto f = IC::QuadraticFunction(c.p0, c.p1, c.p2);
        for (const auto& v : c.values) EXPECT_FLOAT_EQ(f(v.x), v.y) << v.what;
    }
}

TEST(QuadraticFunctionTest, ThreeEqualXAreRefusedAtTheCall) {
    // No line is left to fall back to. The error comes while the function is being built, so the
    // result need not be evaluated to see it.
    ExpectInvalidPoints([] { IC::QuadraticFunction({2, 0}, {2, 1}, {2, 3}); });
    ExpectInvalidPoints([] { IC::QuadraticFunction({0, 0}, {0, 0}, {0, 0}); });
}

// ---------------------------------------------------------------------------------------------
// NewtonInterpolation

TEST(NewtonInterpolationTest, KnownPolynomials) {
    struct Case {
        const char* what;
        std::vector<Vec2> points;
        std::vector<ValueCase> values;
    };
    // In the case of -4x² the first two points share x = 0, so their quotient is 0; the next is (1
    // - 5) / (1 - 0) = -4 and the second-order one (-4 - 0) / (1 - 0) = -4. The result misses (0,
    // 5) and (1, 1). In the last case the first-order quotients are 1 and -1 but the run from x =
    // 0 to x = 0 counts as 0, which leaves y = x.
    const Case cases[] = {
        {"x²", {{0, 0}, {1, 1}, {2, 4}}, {{"beyond", 3, 9}, {"between", 1.5f, 2.25f}}},
        {"x², points out of order", {{2, 4}, {0, 0}, {1, 1}}, {{"beyond", 3, 9}, {"left", -1, 1}}},
        {"x³",
         {{0, 0}, {1, 1}, {2, 8}, {3, 27}},
         {{"beyond", 4, 64}, {"left", -1, -1}, {"between", 0.5f, 0.125f}}},
        {"one point: a constant", {{2, 7}}, {{"at it", 2, 7}, {"elsewhere", -5, 7}}},
        {"two points: their line", {{1, 1}, {3, 5}}, {{"between", 2, 3}, {"left", 0, -1}}},
        // A shared x gives a zero quotient, never a division by zero.
        {"equal x in a pair: -4x²",
         {{0, 0}, {0, 5}, {1, 1}},
         {{"x = 1", 1, -4}, {"x = 2", 2, -16}}},
        {"equal first and last x: the quotient of the run is 0",
         {{0, 0}, {1, 1}, {0, 2}},
         {{"x = 5", 5, 5}, {"x = -2", -2, -2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto f = IC::NewtonInterpolation(Points(c.points));
        for (const auto& v : c.values) EXPECT_NEAR(f(v.x), v.y, 1e-4f) << v.what;
    }
}

TEST(NewtonInterpolationTest, PassesThroughEveryPointOfDistinctX) {
    // Five points of distinct x fix one polynomial of degree 4 or less, so the function must
    // return each y at its own x.
    const std::vector<Vec2> points = {{-2, 3}, {0.5f, -1}, {1, 4}, {3, 0}, {4.5f, 2}};
    const auto f = IC::NewtonInterpolation(Points(points));
    for (const Vec2& p : points) EXPECT_NEAR(f(p.x), p.y, 1e-4f) << Describe(p);
}

TEST(NewtonInterpolationTest, ReadsTheSharedArrayAtEveryEvaluation) {
    auto points = Points({{0, 0}, {1, 1}, {2, 4}});
    // The function holds the array itself and not coefficients worked out in advance, so each
    // later change to the points shows in the next call.
    const auto f = IC::NewtonInterpolation(points);
    EXPECT_NEAR(f(3), 9, 1e-4f);

    (*points)[2] = {2, 2};
    EXPECT_NEAR(f(3), 3, 1e-4f) << "moved point: now the line y = x";

    points->push_back({3, 6});
    EXPECT_NEAR(f(3), 6, 1e-4f) << "added point";

    // Drops the test's handle only; the function still owns a share.
    points.reset();
    EXPECT_NEAR(f(2), 2, 1e-4f) << "the function keeps the array alive";
}

TEST(NewtonInterpolationTest, NoPointsFailOnlyAtEvaluation) {
    auto points = Points({});
    // An empty array is accepted here because points may be added before the first evaluation. A
    // null array is treated alike: building succeeds and the call throws std::out_of_range.
    const auto f = IC::NewtonInterpolation(points);
    EXPECT_THROW(f(0), std::out_of_range);
    points->push_back({1, 2});
    EXPECT_EQ(f(0), 2) << "filled later";

    const auto missing = IC::NewtonInterpolation(nullptr);
    EXPECT_THROW(missing(1), std::out_of_range);
}

// ---------------------------------------------------------------------------------------------
// QuadraticSplineInterpolation

TEST(QuadraticSplineInterpolationTest, OnePointGivesTheArgumentBack) {
    const std::vector<Vec2> one = {{1, 7}};
    const auto f = IC::QuadraticSplineInterpolation(one);
    // With a single point the function is the identity: the point's y of 7 plays no part, and even
    // x = 1 gives 1.
    EXPECT_EQ(f(3.5f), 3.5f);
    EXPECT_EQ(f(-2), -2.0f);
    EXPECT_EQ(f(1), 1.0f);
}

TEST(QuadraticSplineInterpolationTest, TwoPointsGiveTheirLineInAnyOrder) {
    // The points are put in order of x first. The line y = x then goes on past both ends without
    // clamping.
    const std::vector<Vec2> reversed = {{2, 2}, {0, 0}};
    const auto f = IC::QuadraticSplineInterpolation(reversed);
    EXPECT_FLOAT_EQ(f(1), 1);
    EXPECT_FLOAT_EQ(f(5), 5);
    EXPECT_FLOAT_EQ(f(-3), -3);
}

TEST(QuadraticSplineInterpolationTest, BlendsTheParabolasOfNeighbouringPoints) {
    // Points 0, 1, 2 lie on -x² + 2x and points 1, 2, 3 on 3x² - 10x + 8.
    const std::vector<Vec2> points = {{0, 0}, {1, 1}, {2, 0}, {3, 5}};
    // On an inner segment the result slides from the parabola centred on its left point to the one
    // centred on its right point. At 1.5 these give 0.75 and -0.25, whose mean is 0.25. At 1.25
    // they give 0.9375 and 0.1875, and 0.75 * 0.9375 + 0.25 * 0.1875 = 0.75. At -1 the last
    // parabola gives 3 + 10 + 8 = 21, where the first one would give -3.
    const ValueCase cases[] = {
        {"first segment: parabola of 0, 1, 2 on both sides", 0.5f, 0.75f},
        {"second segment, halfway from one parabola to the next", 1.5f, 0.25f},
        {"second segment, a quarter of the way", 1.25f, 0.75f},
        {"last segment: parabola of 1, 2, 3 only", 2.5f, 1.75f},
        {"right of the last point: parabola of the last three", 4, 16},
        {"left of the first point: parabola of the last three as well", -1, 21},
        {"at point 1", 1, 1},
        {"at point 2", 2, 0},
        {"at point 3", 3, 5},
    };
    // The same four points in another order must give the same function, so callers need not sort
    // them.
    const std::vector<Vec2> shuffled = {{2, 0}, {3, 5}, {0, 0}, {1, 1}};
    const auto f = IC::QuadraticSplineInterpolation(points);
    const auto g = IC::QuadraticSplineInterpolation(shuffled);
    for (const auto& c : cases) {
        EXPECT_NEAR(f(c.x), c.y, 1e-4f) << c.what;
        EXPECT_NEAR(g(c.x), c.y, 1e-4f) << c.what << " (points given out of order)";
    }
}

TEST(QuadraticSplineInterpolationTest, PointsMirroredAboutZeroKeepTheirParabola) {
    // All on x²; the segment from -1 to 1 asks for the parabola through -1, 1 and 2.
    const std::vector<Vec2> points = {{-2, 4}, {-1, 1}, {1, 1}, {2, 4}};
    // The middle segment blends the parabolas through -2, -1, 1 and through -1, 1, 2. Both are x²,
    // so whatever the weights are the blend must be x² as well.
    const auto f = IC::QuadraticSplineInterpolation(points);
    const ValueCase cases[] = {{"centre", 0, 0},
                               {"right of centre", 0.5f, 0.25f},
                               {"left of centre", -0.5f, 0.25f},
                               {"outer segment", 1.5f, 2.25f}};
    for (const auto& c : cases) EXPECT_NEAR(f(c.x), c.y, 1e-4f) << c.what;
}

TEST(QuadraticSplineInterpolationTest, KeepsItsOwnCopyOfThePoints) {
    std::vector<Vec2> points = {{0, 0}, {1, 1}, {2, 4}};
    const auto f = IC::QuadraticSplineInterpolation(points);
    // The caller's vector is first changed and then emptied. The function must neither see the 100
    // nor read the old storage, so 1.5 still gives 2.25.
    points[2] = {2, 100};
    points.clear();
    points.shrink_to_fit();
    EXPECT_NEAR(f(1.5f), 2.25f, 1e-4f);
}

TEST(QuadraticSplineInterpolationTest, NoPointsAreRefusedAtTheCall) {
    ExpectInvalidPoints([] { IC::QuadraticSplineInterpolation({}); });
}

TEST(QuadraticSplineInterpolationTest, ThreePointsOfEqualXAreRefusedWhereTheirParabolaIsNeeded) {
    const std::vector<Vec2> points = {{0, 0}, {1, 1}, {2, 0}, {2, 1}, {2, 3}};
    // Building succeeds because the parabolas are made when a value is asked for. At 0.5 the first
    // three points suffice and give -0.25 + 1 = 0.75.
    const auto f = IC::QuadraticSplineInterpolation(points);
    EXPECT_NEAR(f(0.5f), 0.75f, 1e-4f) << "far from them";
    ExpectInvalidPoints([&] { f(2); });
    // Right of the last point the last three points are used, and here these all have x = 2.
    ExpectInvalidPoints([&] { f(5); });
}

// ---------------------------------------------------------------------------------------------
// RotatePoint and CurveRotate

TEST(RotatePointTest, TurnsAboutTheOrigin) {
    struct Case {
        const char* what;
        Vec2 src, origin;
        float radian;
        Vec2 expected;
    };
    // Positive angles turn counterclockwise. About another centre, (3, 2) lies at (2, 1) from (1,
    // 1); a quarter turn makes that (-1, 2), and adding the centre back gives (0, 3).
    const Case cases[] = {
        {"quarter turn of +x", {1, 0}, {0, 0}, kHalfPi, {0, 1}},
        {"half turn of +y", {0, 1}, {0, 0}, kPi, {0, -1}},
        {"quarter turn back", {1, 0}, {0, 0}, -kHalfPi, {0, -1}},
        {"about another centre", {3, 2}, {1, 1}, kHalfPi, {0, 3}},
        // A point straight below the centre is where it is, not mirrored above it.
        {"straight below, no turn", {0, -1}, {0, 0}, 0, {0, -1}},
        {"straight below, quarter turn", {0, -2}, {0, 0}, kHalfPi, {2, 0}},
        {"straight below another centre", {4, 1}, {4, 3}, kPi, {4, 5}},
        {"straight above, no turn", {0, 1}, {0, 0}, 0, {0, 1}},
        {"the centre itself", {2, 2}, {2, 2}, 1.3f, {2, 2}},
        {"full turn", {-3, 4}, {0, 0}, 2 * kPi, {-3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case runs with a zero axis and with the forward axis, and both must give the same
        // point.
        EXPECT_TRUE(
            Near(IC::RotatePoint(c.src, c.origin, Vec3::zero(), c.radian), c.expected, 1e-5f));
        EXPECT_TRUE(
            Near(IC::RotatePoint(c.src, c.origin, Vec3::forward(), c.radian), c.expected, 1e-5f));
    }
}

TEST(CurveRotateTest, TurnsEveryPointOfTheCurve) {
    const Curve line = IC::LineCurve({0, 0}, {2, 0});
    // The turn is applied to the point that the source curve gives for a parameter, so the
    // parameter keeps its meaning: halfway is (1, 0) before and (0, 1) after.
    const Curve turned = IC::CurveRotate(line, {0, 0}, Vec2::zero(), kHalfPi);
    EXPECT_TRUE(Near(turned.GetPoint(0), {0, 0}, 1e-6f));
    EXPECT_TRUE(Near(turned.GetPoint(0.5f), {0, 1}, 1e-6f));
    EXPECT_TRUE(Near(turned.GetPoint(1), {0, 2}, 1e-6f));
    // At 0.25 the line is at (0.5, 0), half a unit left of the centre (1, 0); a half turn puts it
    // half a unit to the right. The axis given here does not alter that.
    EXPECT_TRUE(
        Near(IC::CurveRotate(line, {1, 0}, Vec2{0, 1}, kPi).GetPoint(0.25f), {1.5f, 0}, 1e-6f));
}

TEST(CurveRotateTest, ACurveWithoutFunctionTurnsTheOrigin) {
    // A curve without a function gives the origin, and a half turn about (1, 0) carries that to
    // (2, 0).
    EXPECT_TRUE(
        Near(IC::CurveRotate(Curve(), {1, 0}, Vec2::zero(), kPi).GetPoint(0.3f), {2, 0}, 1e-6f));
}

TEST(CurveRotateTest, RecordsNoEndPointsAndKeepsItsOwnCopy) {
    Curve source = IC::QuadraticCurve({-1, 0}, {0, 1}, {1, 0});
    ASSERT_EQ(source.beginPoint, (Vec2{-1, 0}));
    const Curve turned = IC::CurveRotate(source, {0, 0}, Vec2::zero(), kPi);
    // The end points are not carried over from the source, turned or otherwise. Code that needs
    // them has to evaluate the turned curve at 0 and 1.
    EXPECT_EQ(turned.beginPoint, Vec2::zero());
    EXPECT_EQ(turned.endPoint, Vec2::zero());

    // Replacing the source's function must not reach the turned curve, which still starts at (-1,
    // 0) turned to (1, 0).
    source.func = [](float) { return Vec2(9, 9); };
    EXPECT_TRUE(Near(turned.GetPoint(0), {1, 0}, 1e-5f));
}

// ---------------------------------------------------------------------------------------------
// LineCurve

TEST(LineCurveTest, RunsFromTheFirstPointToTheSecondWithTheParameterClamped) {
    struct Case {
        const char* what;
        Vec2 p0, p1;
        float t;
        Vec2 expected;
    };
    // Going leftwards, a quarter of the way is 3 - 0.25 * 4 = 2 and 1 - 0.25 * 8 = -1. Vertical
    // lines and two equal points are ordinary cases here, unlike for LineFunction, because the
    // curve is driven by a parameter and not by x.
    const Case cases[] = {
        {"halfway", {0, 0}, {2, 4}, 0.5f, {1, 2}},
        {"start", {0, 0}, {2, 4}, 0, {0, 0}},
        {"end", {0, 0}, {2, 4}, 1, {2, 4}},
        {"past the end", {0, 0}, {2, 4}, 3, {2, 4}},
        {"before the start", {0, 0}, {2, 4}, -1, {0, 0}},
        {"leftwards", {3, 1}, {-1, -7}, 0.25f, {2, -1}},
        {"vertical", {1, 0}, {1, 4}, 0.25f, {1, 1}},
        {"vertical, downwards, past the end", {1, 4}, {1, 0}, 2, {1, 0}},
        {"one point", {2, 3}, {2, 3}, 0.6f, {2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Curve curve = IC::LineCurve(c.p0, c.p1);
        EXPECT_TRUE(Near(curve.GetPoint(c.t), c.expected, 1e-5f));
        // A line curve leaves its end points at the origin whatever points it was built from,
        // while QuadraticCurve records them.
        EXPECT_EQ(curve.beginPoint, Vec2::zero());
        EXPECT_EQ(curve.endPoint, Vec2::zero());
    }
}

// ---------------------------------------------------------------------------------------------
// QuadraticCurve

TEST(QuadraticCurveTest, ArchThroughTheMiddlePoint) {
    const Curve arch = IC::QuadraticCurve({-1, 0}, {0, 1}, {1, 0});
    EXPECT_TRUE(Near(arch.GetPoint(0), {-1, 0}, 1e-5f));
    EXPECT_TRUE(Near(arch.GetPoint(1), {1, 0}, 1e-5f));
    EXPECT_TRUE(Near(arch.GetPoint(0.5f), {0, 1}, 1e-5f));
    // The parameter covers x from -1 to 1 evenly in this symmetric arch, so 0.25 is x = -0.5 and y
    // = 1 - 0.25 = 0.75.
    EXPECT_TRUE(Near(arch.GetPoint(0.25f), {-0.5f, 0.75f}, 1e-5f)) << "on y = 1 - x²";
    EXPECT_EQ(arch.beginPoint, (Vec2{-1, 0}));
    EXPECT_EQ(arch.endPoint, (Vec2{1, 0}));
}

TEST(QuadraticCurveTest, StartsAndEndsOnItsPointsAndPassesThroughTheMiddleInAnyOrientation) {
    struct Case {
        const char* what;
        Vec2 p0, p1, p2;
    };
    // Several of these shapes are not a function of x as they stand: the one lying on its side has
    // two points at x = 0. The curve must pass through its points in the given order whichever way
    // they face.
    const Case cases[] = {
        {"arch", {-1, 0}, {0, 1}, {1, 0}},
        {"bowl", {-1, 1}, {0, 0}, {1, 1}},
        {"lying on its side", {0, -1}, {1, 0}, {0, 1}},
        {"first point straight below the middle", {0, -1}, {0, 0}, {1, 0}},
        {"first point straight above the middle", {0, 0}, {0, 1}, {1, 1}},
        {"last point straight below the middle", {-2, 1}, {0, 2}, {0, -1}},
        {"lopsided", {0, 0}, {1, 2}, {3, 1}},
        {"lopsided, backwards", {3, 1}, {1, 2}, {0, 0}},
        {"far apart", {2, 5}, {-1, 3}, {0, -4}},
        {"both arms pointing left, across the angle cut", {-1, 0.2f}, {0, 0}, {-1, -0.3f}},
        {"in a straight line", {0, 0}, {1, 1}, {2, 2}},
        {"in a straight line, uneven", {-1, 0}, {0, 0}, {3, 0}},
        {"last two points equal", {0, 0}, {2, 2}, {2, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Curve curve = IC::QuadraticCurve(c.p0, c.p1, c.p2);
        EXPECT_TRUE(Near(curve.GetPoint(0), c.p0, 1e-4f));
        EXPECT_TRUE(Near(curve.GetPoint(1), c.p2, 1e-4f));
        // The parameter at which the middle point is reached depends on the shape, so the whole
        // range is searched. The tolerance is wider than above to leave room for the sampling.
        EXPECT_LT(ClosestDistance(curve, c.p1, 0, 1), 2e-3f);
        EXPECT_EQ(curve.beginPoint, c.p0);
        EXPECT_EQ(curve.endPoint, c.p2);
    }
}

TEST(QuadraticCurveTest, TheParameterIsNotClamped) {
    // The parameter maps to x = -1 + 2t here, so 1.5 gives x = 2 and -0.5 gives x = -2, both on y
    // = x². LineCurve would stop at its ends instead.
    const Curve bowl = IC::QuadraticCurve({-1, 1}, {0, 0}, {1, 1});
    EXPECT_TRUE(Near(bowl.GetPoint(1.5f), {2, 4}, 1e-4f));
    EXPECT_TRUE(Near(bowl.GetPoint(-0.5f), {-2, 4}, 1e-4f));
}

TEST(QuadraticCurveTest, RepeatedPointsFallBackToALine) {
    const Curve firstTwo = IC::QuadraticCurve({1, 1}, {1, 1}, {3, 5});
    EXPECT_TRUE(Near(firstTwo.GetPoint(0.5f), {2, 3}, 1e-5f));
    EXPECT_TRUE(Near(firstTwo.GetPoint(1), {3, 5}, 1e-5f));
    EXPECT_EQ(firstTwo.beginPoint, Vec2::zero()) << "the line records no end points";

    // With the first and last points equal, the line goes from there to the middle point and does
    // not return, so the curve at 1 is not at its last point.
    const Curve firstAndLast = IC::QuadraticCurve({1, 1}, {3, 5}, {1, 1});
    EXPECT_TRUE(Near(firstAndLast.GetPoint(1), {3, 5}, 1e-5f)) << "runs to the middle point";
    EXPECT_TRUE(Near(firstAndLast.GetPoint(0.5f), {2, 3}, 1e-5f));

    const Curve vertical = IC::QuadraticCurve({0, 0}, {0, 0}, {0, 2});
    EXPECT_TRUE(Near(vertical.GetPoint(0.5f), {0, 1}, 1e-5f));
}

TEST(QuadraticCurveTest, ThreeEqualPointsAreRefusedAtTheCall) {
    // With no two different points there is not even a line, so the error comes while the curve is
    // being built.
    ExpectInvalidPoints([] { IC::QuadraticCurve({1, 2}, {1, 2}, {1, 2}); });
}

// ---------------------------------------------------------------------------------------------
// QuadraticCurveInterpolation

TEST(QuadraticCurveInterpolationTest, FewPoints) {
    // A single point is returned for each parameter tried, also outside 0 to 1.
    const Curve single = IC::QuadraticCurveInterpolation(Points({{3, 4}}));
    for (float t : {-1.0f, 0.0f, 0.5f, 7.0f}) EXPECT_EQ(single.GetPoint(t), (Vec2{3, 4})) << t;

    // Two points make a plain line curve, so a parameter of 3 is clamped to the second point.
    const Curve pair = IC::QuadraticCurveInterpolation(Points({{0, 0}, {2, 4}}));
    EXPECT_TRUE(Near(pair.GetPoint(0.5f), {1, 2}, 1e-6f));
    EXPECT_TRUE(Near(pair.GetPoint(3), {2, 4}, 1e-6f));

    const Curve samePair = IC::QuadraticCurveInterpolation(Points({{1, 5}, {1, 5}}));
    EXPECT_TRUE(Near(samePair.GetPoint(0.5f), {1, 5}, 1e-6f));
}

TEST(QuadraticCurveInterpolationTest, ThreePointsAreOneQuadraticCurve) {
    const Vec2 p0{0, 0}, p1{1, 2}, p2{3, 1};
    const Curve through = IC::QuadraticCurveInterpolation(Points({p0, p1, p2}));
    const Curve direct = IC::QuadraticCurve(p0, p1, p2);
    // Values outside 0 to 1 are included because the curve through three points must run on past
    // its ends as QuadraticCurve does. The middle point is one of three units of horizontal travel
    // along, hence the 1/3.
    for (float t : {-0.5f, 0.0f, 0.2f, 1.0f / 3, 0.5f, 0.8f, 1.0f, 1.4f}) {
        EXPECT_TRUE(Near(through.GetPoint(t), direct.GetPoint(t), 1e-5f));
    }
}

TEST(QuadraticCurveInterpolationTest, TheParameterMeasuresHorizontalTravel) {
    // Points on y = 2x, spaced unevenly: every piece is a straight run, so the point at t is
    // the one at x = 7t whatever segment and blend it comes from.
    const Curve line =
        IC::QuadraticCurveInterpolation(Points({{0, 0}, {1, 2}, {3, 6}, {4, 8}, {7, 14}}));
    // 1/7 and 4/7 fall exactly on the points at x = 1 and x = 4, where one segment hands over to
    // the next. In between, 0.3 must give x = 2.1 and y = 4.2.
    for (float t : {0.0f, 0.1f, 1.0f / 7, 0.3f, 0.5f, 4.0f / 7, 0.75f, 0.9f, 1.0f}) {
        EXPECT_TRUE(Near(line.GetPoint(t), {7 * t, 14 * t}, 1e-4f));
    }
}

TEST(QuadraticCurveInterpolationTest, WindsThroughManyPointsWithoutJumps) {
    const std::vector<Vec2> zigzag = {{0, 0}, {1, 2}, {2, -1}, {4, 3}, {5, 0}, {7, 2}};
    const Curve curve = IC::QuadraticCurveInterpolation(Points(zigzag));
    EXPECT_TRUE(Near(curve.GetPoint(0), zigzag.front(), 1e-4f));
    EXPECT_TRUE(Near(curve.GetPoint(1), zigzag.back(), 1e-4f));

    constexpr int kSteps = 4000;
    Vec2 previous = curve.GetPoint(0);
    float largestStep = 0;
    for (int i = 1; i <= kSteps; ++i) {
        const Vec2 p = curve.GetPoint(static_cast<float>(i) / kSteps);
        // This has to stop the test, because std::max would keep the old value when compared with
        // a NaN and the check on the largest step would still pass.
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << i;
        largestStep = std::max(largestStep, Vec2::Distance(p, previous));
        previous = p;
    }
    // One step moves 7 / 4000 horizontally; a seam between segments would jump much further.
    EXPECT_LT(largestStep, 0.02f);
}

TEST(QuadraticCurveInterpolationTest, ReadsTheSharedArrayAtEveryEvaluation) {
    auto points = Points({{0, 0}, {1, 1}, {2, 2}, {3, 3}});
    const Curve curve = IC::QuadraticCurveInterpolation(points);
    // The horizontal travel is 3 in all, so 0.5 is x = 1.5 on the line y = x.
    EXPECT_TRUE(Near(curve.GetPoint(0.5f), {1.5f, 1.5f}, 1e-4f));

    for (auto& p : *points) p.y *= -1;
    EXPECT_TRUE(Near(curve.GetPoint(0.5f), {1.5f, -1.5f}, 1e-4f)) << "moved points";

    // The number of points is looked at on each call, so a curve built from four points turns into
    // a line when two are left, here from (0, 0) to (1, -1).
    points->resize(2);
    EXPECT_TRUE(Near(curve.GetPoint(0.5f), {0.5f, -0.5f}, 1e-5f)) << "two points left: their line";
    points->resize(1);
    // The remaining point is the first one, (0, 0).
    EXPECT_EQ(curve.GetPoint(0.5f), Vec2::zero()) << "one point left";
    points->clear();
    // An array emptied later gives std::out_of_range at evaluation; one that is empty from the
    // start is refused with std::invalid_argument when the curve is built.
    EXPECT_THROW(curve.GetPoint(0.5f), std::out_of_range);

    *points = {{0, 0}, {2, 2}};
    points.reset();
    EXPECT_TRUE(Near(curve.GetPoint(1), {2, 2}, 1e-5f)) << "the curve keeps the array alive";
}

TEST(QuadraticCurveInterpolationTest, ThreeEqualPointsInARowAreRefusedWhereTheirCurveIsNeeded) {
    const Curve curve =
        IC::QuadraticCurveInterpolation(Points({{0, 0}, {1, 1}, {2, 0}, {3, 3}, {3, 3}, {3, 3}}));
    EXPECT_TRUE(Near(curve.GetPoint(0), {0, 0}, 1e-4f)) << "far from them";
    // The end of the curve needs the piece through the three equal points, which QuadraticCurve
    // refuses. The start does not touch them, so the curve can be built and partly used.
    ExpectInvalidPoints([&] { curve.GetPoint(1); });
}

TEST(QuadraticCurveInterpolationTest, NoPointsAreRefusedAtTheCall) {
    // A null array and an empty one are refused alike and at once, whereas NewtonInterpolation
    // accepts both and fails when evaluated.
    ExpectInvalidPoints([] { IC::QuadraticCurveInterpolation(nullptr); });
    ExpectInvalidPoints([] { IC::QuadraticCurveInterpolation(Points({})); });
}

}  // namespace
}  // namespace rc
