// Map 1's follow rig during whole headless levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/Node.hpp"
#include "engine/render/Camera.hpp"
#include "game/Gameplay/Camera/SwordsmanCamera.hpp"
#include "game/Gameplay/Harness/ChaseBot.hpp"
#include "game/Gameplay/Harness/HeadlessLevel.hpp"

namespace rc::map01_camera_test {
namespace {

constexpr int kMaxFrames = 60 * 90;
// More than the one second a pose change takes.
constexpr int kPoseFrames = 70;

bool AtPose(const Node& camera, const Node& pose) {
    return Vec3::Distance(camera.localPosition(), pose.localPosition()) < 1e-3f &&
           Quat::Angle(camera.localRotation(), pose.localRotation()) < 0.1f;
}

SwordsmanCamera* RigOf(HeadlessLevel& level) {
    Battle3DScene* map = level.controller()->battle3DScene();
    return map ? map->node().GetComponentInChildren<SwordsmanCamera>(true) : nullptr;
}

TEST(Map01Camera, TheRigIsWiredToTheLevelCameraAndItsThreePoses) {
    HeadlessLevel level(7);
    ASSERT_TRUE(level.Load({}));
    SwordsmanCamera* rig = RigOf(level);
    ASSERT_NE(rig, nullptr);
    ASSERT_TRUE(rig->Camera);
    EXPECT_EQ(rig->Camera.get(), level.controller()->battle3DScene()->Camera());
    const Node& cam = rig->Camera->node();
    EXPECT_EQ(cam.parent(), &rig->node());
    for (const Ref<Node>* pose : {&rig->camBeginPos, &rig->camFollowPos, &rig->camEndPos}) {
        ASSERT_TRUE(*pose);
        EXPECT_EQ((*pose)->parent(), &rig->node()) << (*pose)->name();
    }
    // Every pose looks forward and down at the character the rig stands on.
    for (const Ref<Node>* pose : {&rig->camBeginPos, &rig->camFollowPos, &rig->camEndPos}) {
        const Node& p = **pose;
        const Vec3 toCharacter = (Vec3(0, 1, 0) - p.localPosition()).normalized();
        const Vec3 forward = p.localRotation() * Vec3::forward();
        EXPECT_GT(p.localPosition().y, 3) << p.name();
        EXPECT_LT(p.localPosition().z, 0) << p.name();
        EXPECT_LT(Vec3::Angle(forward, toCharacter), 25) << p.name();
    }
    // The chase view is the closer one.
    EXPECT_LT(rig->camFollowPos->localPosition().magnitude(),
              rig->camBeginPos->localPosition().magnitude() - 2);
}

TEST(Map01Camera, TheRigFollowsTheChaseBotFromStartToOutcome) {
    HeadlessLevel level(7);
    ASSERT_TRUE(level.Load({}, std::make_shared<ChaseBot>()));
    SwordsmanCamera* rig = RigOf(level);
    ASSERT_NE(rig, nullptr);
    ASSERT_TRUE(rig->Camera && rig->camFollowPos && rig->camEndPos);
    const Node& cam = rig->Camera->node();
    Player* me = level.controller()->me();
    const Vec3 start = me->node().position();

    float farthest = 0;
    int followPoseFrame = -1;
    LevelHarness& h = *level.harness();
    while (h.frame() < kMaxFrames && !h.result()) {
        level.Frame();
        const Vec3 player = me->node().position();
        const Vec3 at = rig->node().position();
        farthest = std::max(farthest, Vec3::Distance(at, player));
        if (followPoseFrame < 0 && AtPose(cam, *rig->camFollowPos)) followPoseFrame = h.frame();
        if (level.controller()->GamePlaying() && h.frame() > kPoseFrames) {
            ASSERT_EQ(rig->state(), SwordsmanCamera::State_Follow) << "frame " << h.frame();
            ASSERT_TRUE(AtPose(cam, *rig->camFollowPos)) << "frame " << h.frame();
            // Behind and above the player, looking ahead.
            ASSERT_LT(cam.position().z, player.z) << "frame " << h.frame();
            ASSERT_GT(cam.position().y, player.y + 2) << "frame " << h.frame();
        }
    }
    ASSERT_TRUE(h.result());
    ASSERT_TRUE(h.result()->win);
    // The level starts on the first frame; the pose change takes a second.
    EXPECT_GE(followPoseFrame, 55);
    EXPECT_LE(followPoseFrame, kPoseFrames);
    EXPECT_GT(me->node().position().z - start.z, 20) << "the chase went up the road";
    // A quarter of the way each frame keeps the rig within a few frames' travel of the
    // player, through the rides and the jump.
    EXPECT_LT(farthest, 1.5f);

    // The map is built before its controller, as in the game, so the rig moves before the
    // controller in a frame and sees the end on the frame after it.
    level.Frame();
    EXPECT_EQ(rig->state(), SwordsmanCamera::State_End);
    for (int i = 0; i < kPoseFrames; ++i) level.Frame();
    EXPECT_TRUE(AtPose(cam, *rig->camEndPos));
    // Once the winner stands still the rig settles on it.
    for (int i = 0; i < 240; ++i) level.Frame();
    EXPECT_LT(Vec3::Distance(rig->node().position(), me->node().position()), 0.05f);
}

TEST(Map01Camera, RecordingTheRivalTheRigSitsOnTheRival) {
    HeadlessLevel level(7);
    LevelHarness::Options options;
    options.editEnemyMode = true;
    // The joypad steers the rival up the road.
    auto script =
        std::make_shared<LevelScript>(std::vector<LevelScript::Entry>{{0, JoypadOp::Move({0, 1})}});
    ASSERT_TRUE(level.Load(options, script));
    SwordsmanCamera* rig = RigOf(level);
    ASSERT_NE(rig, nullptr);
    Enemy* rival = level.controller()->enemy();
    ASSERT_NE(rival, nullptr);
    const Vec3 start = rival->node().position();
    for (int i = 0; i < 120; ++i) {
        level.Frame();
        // The rig moves in the frame's updates and the rival may move after it in the
        // physics step of the next frame, so the rig is at most one frame's move behind.
        ASSERT_LT(Vec3::Distance(rig->node().position(), rival->node().position()), 0.5f)
            << "frame " << i;
    }
    EXPECT_GT(rival->node().position().z - start.z, 5) << "the rival was steered away";
}

}  // namespace
}  // namespace rc::map01_camera_test
