// The camera rigs on a small hand-built level: the follow rig's poses and smoothing, the
// glide of the base rig and the close rig that keeps to the player.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.hpp"
#include "engine/render/Camera.hpp"
#include "game/Gameplay/Camera/BattleCamera.hpp"
#include "game/Gameplay/Camera/SwordsmanCamera.hpp"
#include "game/Gameplay/Camera/WMBCamera.hpp"
#include "tests/game/Gameplay/Vehicle/TestLevel.hpp"

namespace rc::test::battle_cameras_test {
namespace {

constexpr float kEps = 1e-4f;
// More than the one second a pose change takes, in frames of 1/60 s.
constexpr int kPoseFrames = 70;

void ExpectNear(const Vec3& actual, const Vec3& expected, float eps = kEps) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// The camera's local pose is the marker's local pose.
void ExpectAtPose(const Node& camera, const Node& pose) {
    ExpectNear(camera.localPosition(), pose.localPosition());
    EXPECT_LT(Quat::Angle(camera.localRotation(), pose.localRotation()), 0.1f);
}

Node* AddPose(Node* rig, const std::string& name, const Vec3& pos, const Vec3& euler) {
    Node* n = Node::Create(name, rig);
    n->setLocalPosition(pos);
    n->setLocalEulerAngles(euler);
    return n;
}

// A level with a player character and a rival on it, and a camera rig under its map.
class CameraLevel : public TestLevel {
  protected:
    CameraLevel() {
        player = AddRole<Player>("Player", {0, 0, 0}, "Player");
        enemy = AddRole<Enemy>("Enemy", {0, 0, 10}, "Boss");
        rig = Node::Create("CameraRig", &scene3D->node());
        cameraNode = Node::Create("Main Camera", rig);
        camera = cameraNode->AddComponent<Camera>();
        cameraNode->setLocalPosition({1, 1, 1});
    }

    Player* player = nullptr;
    Enemy* enemy = nullptr;
    Node* rig = nullptr;
    Node* cameraNode = nullptr;
    Camera* camera = nullptr;
};

class SwordsmanCameraTest : public CameraLevel {
  protected:
    SwordsmanCameraTest() {
        follow = rig->AddComponent<SwordsmanCamera>();
        follow->Camera = camera;
        follow->camBeginPos = begin = AddPose(rig, "Begin", {0, 9, -11}, {28, 0, 0});
        follow->camFollowPos = chase = AddPose(rig, "Follow", {0, 5, -7}, {30, 10, 0});
        follow->camEndPos = end = AddPose(rig, "End", {5, 7, -8}, {30, -30, 0});
    }

    SwordsmanCamera* follow = nullptr;
    Node* begin = nullptr;
    Node* chase = nullptr;
    Node* end = nullptr;
};

TEST_F(SwordsmanCameraTest, BeforeTheStartTheMarkersHideAndTheCameraTakesTheBeginPose) {
    InitLevel();
    Frames(1);
    EXPECT_FALSE(begin->activeSelf());
    EXPECT_FALSE(chase->activeSelf());
    EXPECT_FALSE(end->activeSelf());
    EXPECT_TRUE(cameraNode->activeSelf());
    ExpectAtPose(*cameraNode, *begin);
    Frames(kPoseFrames);
    EXPECT_EQ(follow->state(), SwordsmanCamera::State_Start);
    ExpectAtPose(*cameraNode, *begin);
}

TEST_F(SwordsmanCameraTest, TheStartGlidesToTheFollowPoseAndTheEndToTheEndPose) {
    InitLevel();
    Frames(1);
    controller->GameStart();
    Frames(1);
    EXPECT_EQ(follow->state(), SwordsmanCamera::State_Follow);
    Frames(29);
    // Half-way through the second: between the two poses, not at either.
    const float travelled = Vec3::Distance(cameraNode->localPosition(), begin->localPosition());
    const float left = Vec3::Distance(cameraNode->localPosition(), chase->localPosition());
    EXPECT_GT(travelled, 1);
    EXPECT_GT(left, 1);
    Frames(kPoseFrames);
    ExpectAtPose(*cameraNode, *chase);

    controller->setState(BattleController::State_End);
    Frames(1);
    EXPECT_EQ(follow->state(), SwordsmanCamera::State_End);
    Frames(kPoseFrames);
    ExpectAtPose(*cameraNode, *end);
    // Nothing moves the camera once it shows the end.
    Frames(kPoseFrames);
    ExpectAtPose(*cameraNode, *end);
}

TEST_F(SwordsmanCameraTest, ALevelThatStartsAndEndsAtOnceShowsTheFollowPoseFirst) {
    InitLevel();
    controller->setState(BattleController::State_End);
    Frames(1);
    EXPECT_EQ(follow->state(), SwordsmanCamera::State_Follow);
    Frames(1);
    EXPECT_EQ(follow->state(), SwordsmanCamera::State_End);
    Frames(kPoseFrames);
    ExpectAtPose(*cameraNode, *end);
}

TEST_F(SwordsmanCameraTest, TheRigCoversAQuarterOfTheWayToThePlayerEachFrame) {
    InitLevel();
    rig->setPosition({0, 0, 0});
    player->node().setPosition({8, 0, 16});
    Frames(1);
    ExpectNear(rig->position(), {2, 0, 4});
    Frames(1);
    ExpectNear(rig->position(), {3.5f, 0, 7});
    Frames(60);
    ExpectNear(rig->position(), {8, 0, 16}, 1e-3f);
    // The rig carries the camera; its own rotation stays as it is.
    EXPECT_EQ(rig->rotation(), Quat::identity());
}

TEST_F(SwordsmanCameraTest, InEditEnemyModeTheRigSitsOnTheRivalEveryFrame) {
    scene3D->editEnemyMode = true;
    InitLevel();
    rig->setPosition({0, 0, 0});
    Frames(1);
    EXPECT_EQ(rig->position(), enemy->node().position());
    enemy->node().setPosition({-4, 0, 30});
    Frames(1);
    EXPECT_EQ(rig->position(), Vec3(-4, 0, 30));
}

TEST_F(SwordsmanCameraTest, EditEnemyModeWithoutARivalLeavesTheRigWhereItIs) {
    DestroyImmediate(&enemy->node());
    scene3D->editEnemyMode = true;
    InitLevel();
    rig->setPosition({1, 2, 3});
    Frames(3);
    EXPECT_EQ(rig->position(), Vec3(1, 2, 3));
}

TEST_F(SwordsmanCameraTest, ARigOutsideALevelOnlyTakesItsBeginPose) {
    rig->SetParent(nullptr);
    rig->setPosition({1, 2, 3});
    Frames(3);
    EXPECT_EQ(follow->battleController(), nullptr);
    EXPECT_EQ(rig->position(), Vec3(1, 2, 3));
    ExpectAtPose(*cameraNode, *begin);
}

TEST_F(SwordsmanCameraTest, TheControllerAndThePoseAnimationAreFoundOnceAndKept) {
    EXPECT_EQ(follow->battleController(), controller);
    ZTransformAnim* anim = follow->transformAnim();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(&anim->node(), rig);
    EXPECT_EQ(follow->transformAnim(), anim);
    std::vector<ZTransformAnim*> anims;
    rig->GetComponents(anims);
    EXPECT_EQ(anims.size(), 1u);
}

// ---- the glide of the base rig ----

class BattleCameraTest : public CameraLevel {
  protected:
    BattleCameraTest() { glide = rig->AddComponent<BattleCamera>(); }

    BattleCamera* glide = nullptr;
};

TEST_F(BattleCameraTest, OnlyATargetMovedByMoreThanAboutThreeHundredthsStartsAGlide) {
    struct Case {
        Vec3 target;
        bool starts;
    };
    // From the initial target, the origin; squared shifts 0.0009, 0.001 and 0.001024.
    const Case cases[] = {{{0.03f, 0, 0}, false},
                          {{0, 0, 0.0316227f}, false},
                          {{0, 0.032f, 0}, true},
                          {{5, 0, 5}, true}};
    for (const Case& c : cases) {
        auto* cam = Node::Create("Rig")->AddComponent<BattleCamera>();
        cam->SetTargetPos(c.target);
        EXPECT_EQ(cam->inMoving, c.starts) << c.target.x << "," << c.target.y << "," << c.target.z;
        EXPECT_EQ(cam->targetPos(), c.starts ? c.target : Vec3::zero());
    }
}

TEST_F(BattleCameraTest, AGlideCoversFivePercentAFrameAndNeverStops) {
    rig->setPosition({0, 0, 0});
    glide->SetTargetPos({10, 0, 0});
    Frames(1);
    EXPECT_NEAR(rig->position().x, 0.5f, kEps);
    Frames(1);
    EXPECT_NEAR(rig->position().x, 0.975f, kEps);
    // A tiny change of target is ignored: the glide goes on to the old one.
    glide->SetTargetPos({10, 0.02f, 0});
    Frames(200);
    EXPECT_TRUE(glide->inMoving);
    EXPECT_NEAR(rig->position().x, 10, 1e-3f);
    EXPECT_EQ(rig->position().y, 0);
    // Pushed away, the rig comes back to the target by itself.
    rig->setPosition({0, 0, 0});
    Frames(1);
    EXPECT_NEAR(rig->position().x, 0.5f, kEps);
}

TEST_F(BattleCameraTest, WithoutATargetTheRigStaysPut) {
    rig->setPosition({3, 4, 5});
    Frames(10);
    EXPECT_FALSE(glide->inMoving);
    EXPECT_EQ(rig->position(), Vec3(3, 4, 5));
}

TEST_F(BattleCameraTest, TheCameraAndAnimatorAreTheFirstInTheRigAndAreKept) {
    EXPECT_EQ(glide->animator(), nullptr);
    Node* deeper = Node::Create("Deeper", cameraNode);
    deeper->AddComponent<Camera>();
    auto* animator = deeper->AddComponent<Animator>();
    EXPECT_EQ(glide->Camera(), camera);
    EXPECT_EQ(glide->animator(), animator);
    // Found once: a camera added ahead of it later does not take over.
    rig->AddComponent<Camera>();
    EXPECT_EQ(glide->Camera(), camera);
}

// ---- the close rig ----

class WMBCameraTest : public CameraLevel {
  protected:
    WMBCameraTest() {
        close = rig->AddComponent<WMBCamera>();
        close->camPos2Near = nearPose = AddPose(rig, "Pos2Near", {0, 3, -4}, {20, 0, 0});
        close->camPos2Far = farPose = AddPose(rig, "Pos2Far", {0, 8, -10}, {30, 0, 0});
        close->camPos3 = pos3 = AddPose(rig, "Pos3", {4, 3, 4}, {15, 225, 0});
        InitLevel();
    }

    WMBCamera* close = nullptr;
    Node* nearPose = nullptr;
    Node* farPose = nullptr;
    Node* pos3 = nullptr;
};

TEST_F(WMBCameraTest, TheMarkersHideAndTheCameraStaysUntilThePlayerAchieves) {
    Frames(kPoseFrames);
    EXPECT_FALSE(nearPose->activeSelf());
    EXPECT_FALSE(farPose->activeSelf());
    EXPECT_FALSE(pos3->activeSelf());
    EXPECT_FALSE(close->isShowPos3());
    ExpectNear(cameraNode->localPosition(), {1, 1, 1});
}

TEST_F(WMBCameraTest, TheRigTrailsAcrossTheGroundButTakesHeightAndHeadingAtOnce) {
    rig->setPosition({0, 0, 0});
    const Quat heading = Quat::Euler(0, 90, 0);
    player->node().SetPositionAndRotation({10, 2, 20}, heading);
    Frames(1);
    ExpectNear(rig->position(), {0.5f, 2, 1});
    EXPECT_LT(Quat::Angle(rig->rotation(), heading), 0.1f);
    Frames(1);
    ExpectNear(rig->position(), {0.975f, 2, 1.95f});
}

TEST_F(WMBCameraTest, HeightIsThePlayersUnlessTheSmoothedHeightIsBelowTheGround) {
    struct Case {
        float rigY, playerY, expectedY;
    };
    const Case cases[] = {
        {0, 2, 2},    // smoothed 0.1: the player's height exactly
        {0, -5, 0},   // smoothed -0.25: held at the ground
        {0, 0, 0},    // on the ground
        {-10, 1, 0},  // a rig below the ground waits at it even for a player above
        {3, -1, -1},  // smoothed 2.8 is above: the player's height, though it is below 0
    };
    for (const Case& c : cases) {
        rig->setPosition({0, c.rigY, 0});
        player->node().setPosition({0, c.playerY, 0});
        Frames(1);
        EXPECT_NEAR(rig->position().y, c.expectedY, kEps) << c.rigY << " / " << c.playerY;
    }
}

TEST_F(WMBCameraTest, APlayerBelowTheGroundKeepsTheRigAtTheGround) {
    rig->setPosition({0, 0, 0});
    player->node().setPosition({4, -6, 0});
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        ASSERT_EQ(rig->position().y, 0) << "frame " << i;
    }
    EXPECT_NEAR(rig->position().x, 4, 0.01f);
}

TEST_F(WMBCameraTest, AnAchievedPlayerGetsTheThirdPoseOnce) {
    player->setAchieved(true);
    Frames(1);
    EXPECT_TRUE(close->isShowPos3());
    Frames(kPoseFrames);
    ExpectAtPose(*cameraNode, *pos3);
    // A moved marker is not shown again.
    const Vec3 shown = pos3->localPosition();
    pos3->setLocalPosition({-6, 2, 0});
    Frames(kPoseFrames);
    ExpectNear(cameraNode->localPosition(), shown);
    EXPECT_EQ(&close->transformAnim()->node(), rig);
}

TEST_F(WMBCameraTest, ShowPos3WithoutAMarkerOnlyRemembersIt) {
    Node* bare = Node::Create("Bare", &scene3D->node());
    Node* lens = Node::Create("Camera", bare);
    lens->AddComponent<Camera>();
    lens->setLocalPosition({0, 2, -3});
    auto* unmarked = bare->AddComponent<WMBCamera>();
    unmarked->ShowPos3();
    EXPECT_TRUE(unmarked->isShowPos3());
    Frames(kPoseFrames);
    ExpectNear(lens->localPosition(), {0, 2, -3});
    // Without a camera there is nothing to move either.
    auto* blind = Node::Create("Blind", &scene3D->node())->AddComponent<WMBCamera>();
    blind->camPos3 = pos3;
    blind->ShowPos3();
    EXPECT_TRUE(blind->isShowPos3());
    Frames(1);
}

}  // namespace
}  // namespace rc::test::battle_cameras_test
