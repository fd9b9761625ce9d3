/*
 * Pins down how Velocity and Force treat the direction, attenuation and original speed they are
 * built with, and how Atten lowers the speed.
 */
#include "framework/Anim/Velocity.hpp"

#include <gtest/gtest.h>

#include "framework/Anim/Force.hpp"

namespace rc {
namespace {

TEST(VelocityTest, TwoArgumentFormNormalisesAndRecordsNoOriginalSpeed) {
    // (0, 3, 4) has length 5, so the unit direction is (0, 0.6, 0.8).
    Velocity v({0, 3, 4}, 5);
    EXPECT_FLOAT_EQ(v.dir.y, 0.6f);
    EXPECT_FLOAT_EQ(v.dir.z, 0.8f);
    EXPECT_EQ(v.atten, 1);
    EXPECT_EQ(v.originalV(), 0);
    EXPECT_EQ(v.tempValue, 0);
    v.Atten();
    EXPECT_EQ(v.v, 4);
}

TEST(VelocityTest, ThreeArgumentFormKeepsTheDirectionAndTheOriginalSpeed) {
    Velocity v({0, 3, 4}, 5, 0.5f);
    EXPECT_EQ(v.dir, (Vec3{0, 3, 4}));
    EXPECT_EQ(v.originalV(), 5);
    // Two steps of 0.5 take the speed from 5 to 4, while the recorded original stays at 5.
    v.Atten();
    v.Atten();
    EXPECT_EQ(v.v, 4);
    EXPECT_EQ(v.originalV(), 5);
}

TEST(ForceTest, AttenuationIsOneUnlessGiven) {
    EXPECT_EQ(Force({1, 0, 0}, 3).atten, 1);
    EXPECT_EQ(Force({1, 0, 0}, 3, 0.25f).atten, 0.25f);
    EXPECT_EQ(Force({2, 0, 0}, 3).dir, (Vec3{2, 0, 0})) << "a force keeps its direction's length";
}

}  // namespace
}  // namespace rc
