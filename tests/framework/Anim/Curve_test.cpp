/*
 * Checks that a Curve hands its parameter straight to the function it holds and gives the origin
 * when it holds none, and what the overload that fills a list of parameters returns.
 */
#include "framework/Anim/Curve.hpp"

#include <gtest/gtest.h>

namespace rc {
namespace {

TEST(CurveTest, GetPointFollowsTheFunction) {
    const Curve curve([](float t) { return Vec2(t * 2, t - 1); });
    EXPECT_EQ(curve.GetPoint(0.5f), (Vec2{1, -0.5f}));
    EXPECT_EQ(curve.GetPoint(-3), (Vec2{-6, -4})) << "the parameter is passed on unclamped";
}

TEST(CurveTest, CurveWithoutFunctionIsTheOriginEverywhere) {
    const Curve empty;
    EXPECT_EQ(empty.GetPoint(0), Vec2::zero());
    EXPECT_EQ(empty.GetPoint(0.7f), Vec2::zero());
    Curve cleared([](float) { return Vec2(5, 5); });
    // The function is a public member, so a curve can lose it after construction; GetPoint must
    // test for it at each call.
    cleared.func = nullptr;
    EXPECT_EQ(cleared.GetPoint(1), Vec2::zero());
}

TEST(CurveTest, EndPointsStartAtTheOrigin) {
    const Curve curve([](float t) { return Vec2(t, t); });
    // The end points are not worked out from the function; whoever builds the curve has to set
    // them.
    EXPECT_EQ(curve.beginPoint, Vec2::zero());
    EXPECT_EQ(curve.endPoint, Vec2::zero());
}

TEST(CurveTest, SolvingForParametersGivesOneZeroWhateverTheCurve) {
    const Curve curve([](float t) { return Vec2(t, t * t); });
    std::vector<float> t = {4, 5, 6};
    // The vector is an output: its three old entries are replaced, not added to.
    const std::vector<float> result = curve.GetPoint(0.25f, t);
    EXPECT_EQ(t, std::vector<float>{0});
    EXPECT_EQ(result, std::vector<float>{0});

    std::vector<float> t2;
    EXPECT_EQ(Curve().GetPoint(9, t2), std::vector<float>{0});
    EXPECT_EQ(t2, std::vector<float>{0});
}

}  // namespace
}  // namespace rc
