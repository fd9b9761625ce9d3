// Characters on a small hand-built level: measured movement, the riding and jump windows,
// the jump landing rule, the catch and the rival's recorded operations.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/platform/Files.hpp"
#include "game/Gameplay/FSM/ActionStateType.hpp"
#include "game/Gameplay/FSM/ActionStates.hpp"
#include "game/Gameplay/Role/ColliderTrigger.hpp"
#include "game/Gameplay/Trigger/JumpOutCarTrigger.hpp"
#include "game/Gameplay/Vehicle/Track.hpp"
#include "tests/game/Gameplay/Vehicle/TestLevel.hpp"

namespace rc::test::characters_test {
namespace {

// A role without a current action yields 0, so the tests can compare ids without a null check of
// their own.
int ActionId(const RoleEntity& role) {
    const ActionState* a = role.curAction();
    return a ? a->stateId() : 0;
}

// The constructor only places the road, car, player and rival. Nothing runs as a started level
// until a test calls Start(), and the two measurement tests below do without it.
class Characters : public TestLevel {
  protected:
    Characters() {
        road = AddRoad(2, -2.5f);
        car = AddVehicle(road, "Car", {-2.5f, 0, 0}, 4);
        player = AddRole<Player>("Player", {-1, 0, 0}, "Player");
        // The carrying point is a child of the player, so whatever is hung on it travels along.
        // The catch test checks that the rival ends up under this node.
        carry = Node::Create("catchEnemyPos", &player->node());
        player->catchEnemyPos = carry;
        enemy = AddRole<Enemy>("Enemy", {0, 0, 10}, "Boss");
    }

    void Start() {
        InitLevel();
        controller->GameStart();
        Frames(1);
    }

    // A trigger volume carrying T, away from everything.
    template <class T>
    std::pair<T*, BoxCollider*> AddVolume(const std::string& name, int layer) {
        // The tests pass the returned box to the handlers by hand. The distance keeps real
        // contacts from firing the same handlers and blurring which call caused a result.
        Node* n = Node::Create(name, logic);
        n->setLayer(layer);
        n->setPosition({50, 0, 50});
        auto* box = n->AddComponent<BoxCollider>();
        box->setIsTrigger(true);
        return {n->AddComponent<T>(), box};
    }

    Road* road = nullptr;
    Vehicle* car = nullptr;
    Player* player = nullptr;
    Node* carry = nullptr;
    Enemy* enemy = nullptr;
};

TEST_F(Characters, RealMoveVecIsTheDisplacementOverFiveFrames) {
    player->node().setPosition({1, 0, 2});
    while (Time::frameCount() % 5 != 4) Frames(1);
    // The loop above stops when the count is one short of a multiple of five, so this is the frame
    // on which the displacement is taken.
    Frames(1);
    // The first measurement starts from the world origin.
    EXPECT_EQ(player->realMoveVec(), Vec3(1, 0, 2));
    player->node().setPosition({1.5f, 0, 2});
    // One whole interval passes: x went from 1 to 1.5, which gives 0.5. The next five frames see
    // no movement and bring the vector back to zero.
    Frames(5);
    EXPECT_NEAR(player->realMoveVec().x, 0.5f, 1e-6f);
    Frames(5);
    EXPECT_EQ(player->realMoveVec(), Vec3::zero());
}

// The angle stays within 0 to 360, so -x gives 270 and not -90. A zero direction has no heading
// and gives 180.
TEST_F(Characters, DirToRotateAngleIsClockwiseFromPlusZ) {
    const std::pair<Vec2, float> cases[] = {{{0, 1}, 0},    {{1, 0}, 90},   {{0, -1}, 180},
                                            {{-1, 0}, 270}, {{1, -1}, 135}, {{0, 0}, 180}};
    for (const auto& [dir, angle] : cases)
        EXPECT_NEAR(RoleEntity::DirToRotateAngle(dir), angle, 1e-3f) << dir.x << "," << dir.y;
}

TEST_F(Characters, BoardingClimbingAndTheJumpOutWindows) {
    // The jump-out cool-down counts from engine time 0: start well after the first second.
    Frames(120);
    Start();
    auto* box = car->node().GetComponent<BoxCollider>();
    auto [marker, markerBox] = AddVolume<JumpOutCarTrigger>("JumpOut", 0);

    // Touching a vehicle before the start, or while jumping, boards nothing; now it does.
    player->OnTriggerStay(*box);
    ASSERT_EQ(player->curVehicle(), car);
    // Boarding hangs the player on the car and makes the body kinematic, so the car carries it
    // instead of the physics. Gravity is a global setting, read here in its riding state.
    EXPECT_EQ(player->node().parent(), &car->node());
    EXPECT_TRUE(player->Rigidbody()->isKinematic());
    EXPECT_EQ(Physics::gravity(), Vec3(0, -50, 0));

    // Climbing: straight up at half speed, the sideways input kept as the riding direction.
    player->OptMove({1, 0, 1});
    // Full speed is 3, so climbing gives 1.5 upwards. The forward part of the input is dropped
    // from the riding direction, and only x remains.
    EXPECT_EQ(player->ctrlMoveVec(), Vec3(0, 1.5f, 0));
    EXPECT_EQ(player->curMoveDir(), Vec3(1, 0, 0));

    // The sign is the requested state, not the current one. It can be read right after a handler
    // call, while the action itself changes on a later frame.
    auto sign = [&] { return player->playerActionFSM()->sign(); };
    Frames(24);  // 0.4 s after boarding: too soon
    player->OnTriggerEnter(*markerBox);
    EXPECT_NE(sign(), MActionStateType::jump);
    // 24 + 12 = 36 frames at 60 a second. The earlier touch at 0.4 s was refused, so the boarding
    // delay ends somewhere between the two.
    Frames(12);  // 0.6 s
    // The riding direction is +x, so a marker pointing to -x must refuse the jump even though the
    // delay is over.
    marker->dir = {-1, 0, 0};
    player->OnTriggerEnter(*markerBox);
    EXPECT_NE(sign(), MActionStateType::jump) << "against the marker's direction";
    marker->dir = {1, 0, 0};
    player->OnTriggerEnter(*markerBox);
    EXPECT_EQ(sign(), MActionStateType::jump);
    Frames(1);
    ASSERT_EQ(ActionId(*player), MActionStateType::jump);

    // Back on the roof, a second marker 0.8 s after the jump is ignored, 1.2 s is not.
    player->InputActionSign(ActionStateType::run);
    Frames(1);
    ASSERT_EQ(ActionId(*player), ActionStateType::run);
    // The two single frames since the jump request count too: 2 + 46 = 48 frames, or 0.8 s. The 24
    // further down make 72, or 1.2 s.
    Frames(46);  // 0.8 s after the jump
    player->OnTriggerEnter(*markerBox);
    EXPECT_NE(sign(), MActionStateType::jump);
    Frames(24);  // 1.2 s
    player->OnTriggerEnter(*markerBox);
    EXPECT_EQ(sign(), MActionStateType::jump);
}

TEST_F(Characters, AJumpLandsOnTheGroundOrAVehicleAfterItsFirstFifthOfASecond) {
    player->node().setPosition({20, 0, 0});  // clear of the car, which would land it
    Start();
    // Both volumes carry a Track and no Vehicle, so they differ only in their layer. That
    // separates the ground rule from the vehicle rule.
    auto [ground, groundBox] = AddVolume<Track>("Ground", MBattleController::layerGround());
    auto [block, blockBox] = AddVolume<Track>("CarBlock", MBattleController::layerCar());
    auto* carBox = car->node().GetComponent<BoxCollider>();
    player->InputActionSign(MActionStateType::jump);
    Frames(1);
    ASSERT_EQ(ActionId(*player), MActionStateType::jump);
    // The landing callback is set while the jump lasts and is empty again after the change to run,
    // as the last check shows.
    ASSERT_TRUE(player->onColliderStay());

    const auto landed = [&](Collider& other) {
        // Without the reset, a run request left by the previous call would count as a landing for
        // this collider.
        player->playerActionFSM()->ResetSign();
        player->onColliderStay()(other);
        return player->playerActionFSM()->sign() == ActionStateType::run;
    };
    EXPECT_FALSE(landed(*groundBox)) << "within 0.2 s";
    // 13 frames are about 0.217 s. Twelve would be 0.2 s exactly and leave the result to float
    // rounding.
    Frames(13);
    EXPECT_TRUE(landed(*groundBox));
    EXPECT_TRUE(landed(*carBox));
    EXPECT_FALSE(landed(*blockBox)) << "the Car layer without a vehicle";
    player->InputActionSign(ActionStateType::run);
    Frames(1);
    EXPECT_EQ(ActionId(*player), ActionStateType::run);
    EXPECT_FALSE(player->onColliderStay());
}

TEST_F(Characters, TheRivalIsCaughtOnlyAfterTwoSecondsAndTheWinFollows) {
    Start();
    auto* relay = player->enemyChecker()->GetComponent<ColliderTrigger>();
    ASSERT_TRUE(relay && relay->onTriggerEnter);
    CapsuleCollider* rivalBody = enemy->capsuleCollider();
    // Only about one frame of level time has passed since Start(), so this touch must be ignored.
    relay->onTriggerEnter(*relay, *rivalBody);
    EXPECT_EQ(player->catchedEnemy(), nullptr);
    // 121 frames are just over 2 s, one frame past the limit. The same contact now catches the
    // rival.
    Frames(121);
    relay->onTriggerEnter(*relay, *rivalBody);
    EXPECT_EQ(player->catchedEnemy(), enemy);
    Frames(1);
    ASSERT_EQ(ActionId(*player), ActionStateType::attack);
    const float caught = controller->time();
    // The limit of 2 s ends the loop if the attack never finishes, so the test fails instead of
    // hanging.
    while (ActionId(*player) == ActionStateType::attack && controller->time() < caught + 2)
        Frames(1);
    EXPECT_EQ(ActionId(*player), MActionStateType::win);
    // The attack lasts 0.6 s. The tolerance of one and a half frames allows for time advancing in
    // whole frames.
    EXPECT_NEAR(controller->time() - caught, 0.6f, 1.5f / 60);
    EXPECT_TRUE(enemy->dead());
    EXPECT_EQ(enemy->node().parent(), carry);
    EXPECT_TRUE(player->win());
}

TEST_F(Characters, ReplayAppliesOperationsOnExactLevelFrames) {
    Start();
    EnemyAIData data;
    data.mapId = 1;
    // Each entry holds a level frame, the operation and its x, y and z input. The move covers
    // frames 10 and 11, and the stop takes hold on frame 12 itself.
    data.opts = {{10, EnemyAIOpt::OptType_Move, 1, 0, 0}, {12, EnemyAIOpt::OptType_Stop, 0, 0, 0}};
    enemy->curAIData = data;
    // This clears any movement from the start, so the frames before the first operation must read
    // zero.
    enemy->StopMove();
    while (controller->frameCount() < 14) {
        Frames(1);
        const int f = controller->frameCount();
        const Vec3 v = enemy->ctrlMoveVec();
        if (f < 10)
            EXPECT_EQ(v, Vec3::zero()) << f;
        else if (f < 12)
            EXPECT_EQ(v, Vec3(3, 0, 0)) << f;
        else if (f == 12)
            EXPECT_EQ(v, Vec3::zero()) << f;
        else
            EXPECT_EQ(v, Vec3(0, 0, 3)) << "an exhausted recording runs along +z";
    }
}

TEST_F(Characters, EditEnemyModeRecordsStopsAndSavesThemAsANewRecording) {
    TempDir dir;
    Files::SetDataPath(dir.path());
    // The flag must be set before Start(), because the new recording already exists right after
    // it.
    scene3D->editEnemyMode = true;
    Start();
    ASSERT_TRUE(enemy->curAIData);
    const int before = enemy->AIData.dataCount();
    // The new recording takes the present count as its id, and saving then raises the count by
    // one.
    EXPECT_EQ(enemy->curAIData->id, before);
    std::vector<int> frames;
    for (int i = 0; i < 3; ++i) {
        Frames(7);
        controller->OptPlayerStopMove();
        // The level's own frame counter is noted at each stop, so the saved frames can be compared
        // exactly.
        frames.push_back(controller->frameCount());
    }
    enemy->SaveAIData();
    Files::SetDataPath({});
    auto text = Files::ReadAllText(dir.path() / "Resources/Data/AIDataFile.txt");
    ASSERT_TRUE(text);
    const AIDataFile saved = ParseAIDataFile(*text);
    ASSERT_EQ(saved.dataCount(), before + 1);
    const EnemyAIData& last = saved.datas.back();
    EXPECT_EQ(last.id, before);
    std::vector<int> stops;
    // Operations other than stops are left out of the comparison.
    for (const EnemyAIOpt& o : last.opts)
        if (o.optType == EnemyAIOpt::OptType_Stop) stops.push_back(o.frame);
    EXPECT_EQ(stops, frames);
    // The raw text is checked as well, because the parser ignores the written count and would hide
    // a wrong one.
    EXPECT_EQ(nlohmann::json::parse(*text).at("dataCount"), before + 1);
}

TEST(AIDataFileFormat, MembersInOrderCountIgnoredOnReadAndBadNumbersRefused) {
    AIDataFile file;
    file.datas.push_back({1, 0, {{3, EnemyAIOpt::OptType_Move, 0.5f, 0, 1}}});
    // The whole string is compared, which fixes the member order and the form of whole floats,
    // such as 0.0. Reordering members breaks this test.
    EXPECT_EQ(SerializeAIDataFile(file),
              R"({"datas":[{"mapId":1,"id":0,"opts":[{"frame":3,"optType":0,"moveOptX":0.5,)"
              R"("moveOptY":0.0,"moveOptZ":1.0}]}],"dataCount":1})");
    // Two entries are present, so the count is 2 whatever the text claims. The members missing
    // from them are accepted.
    EXPECT_EQ(ParseAIDataFile(R"({"datas":[{"mapId":2},{"mapId":1}],"dataCount":7})").dataCount(),
              2);
    // 1e300 is valid JSON but fits neither the integer frame nor, in the next check, a float.
    EXPECT_THROW(ParseAIDataFile(R"({"datas":[{"opts":[{"frame":1e300}]}]})"), std::exception);
    EXPECT_THROW(ParseAIDataFile(R"({"datas":[{"opts":[{"moveOptX":1e300}]}]})"), std::exception);
    EXPECT_THROW(ParseAIDataFile("not json"), std::exception);
}

}  // namespace
}  // namespace rc::test::characters_test
