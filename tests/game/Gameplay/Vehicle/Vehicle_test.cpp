#include "game/Gameplay/Vehicle/Vehicle.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "game/Gameplay/Vehicle/ColliderOverlapChecker.hpp"
#include "game/Gameplay/Vehicle/TestLevel.hpp"

namespace rc::vehicle_test {
namespace {

constexpr float kLaneX[] = {-7.5f, -2.5f, 2.5f, 7.5f, 12.5f, 17.5f};  // lanes 1..6, five apart

class VehicleTest : public test::TestLevel {
  protected:
    // Lanes 1..count at kLaneX, less the one numbered `gap` (its place holds null).
    std::vector<Road*> AddLanes(int count = 4, int gap = 0) {
        std::vector<Road*> roads;
        for (int id = 1; id <= count; ++id)
            roads.push_back(id == gap ? nullptr : AddRoad(id, kLaneX[id - 1]));
        return roads;
    }

    static void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
        EXPECT_NEAR(actual.x, expected.x, tolerance);
        EXPECT_NEAR(actual.y, expected.y, tolerance);
        EXPECT_NEAR(actual.z, expected.z, tolerance);
    }
};

// What a vehicle closing in on a slower one does, for each lane and neighbour occupancy.
// The random source is seeded so the draw of the both-free case is known.
struct LaneCase {
    const char* name;
    int lane;
    bool leftBusy;
    bool rightBusy;
    float aheadSpeed;
    std::optional<bool> drawGoesRight;  // seed the draw; unset: no draw is expected to matter
    int expectedLane;                   // 0: no lane change
    float expectedSpeed;
    int lanes = 4;  // the level has lanes 1..lanes
    int gap = 0;    // ... less this one

    friend void PrintTo(const LaneCase& c, std::ostream* os) { *os << c.name; }
};

class LaneDecisionTest : public VehicleTest, public ::testing::WithParamInterface<LaneCase> {};

TEST_P(LaneDecisionTest, ChangesLaneOrSlowsDown) {
    const LaneCase& c = GetParam();
    std::vector<Road*> roads = AddLanes(c.lanes, c.gap);
    const float x = kLaneX[c.lane - 1];
    Vehicle* self = AddVehicle(roads[c.lane - 1], "Self", {x, 0, 0}, 6);
    // Its front checker starts 0.75 past the nose (bounds max z 2, speed 6) and is 3 long.
    Vehicle* ahead = AddVehicle(roads[c.lane - 1], "Ahead", {x, 0, 5}, c.aheadSpeed);
    // The neighbouring lanes are five units away; outer lanes get a block off the road on
    // their open side, which must not count.
    if (c.leftBusy) AddCarBlock("LeftBlock", {x - 5, 0, 5});
    if (c.rightBusy) AddCarBlock("RightBlock", {x + 5, 0, 5});
    InitLevel();
    ASSERT_EQ(self->speed, 6);
    if (c.drawGoesRight) Random::InitState(test::SeedForLaneChoice(*c.drawGoesRight));

    Frames(5);

    Road* target = self->roadToChange();
    if (c.expectedLane == 0) {
        EXPECT_EQ(target, nullptr);
        EXPECT_EQ(CountLog("change from road"), 0);
    } else {
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->roadId, c.expectedLane);
        EXPECT_EQ(CountLog(fmt::format("Self change from road {0} to {1}", c.lane, c.expectedLane)),
                  1);
    }
    EXPECT_EQ(self->speed, c.expectedSpeed);
    EXPECT_EQ(self->road(), roads[c.lane - 1]);
    EXPECT_EQ(ahead->speed, c.aheadSpeed);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LaneDecisionTest,
    ::testing::Values(LaneCase{"Lane1RightFree", 1, false, false, 2, std::nullopt, 2, 6},
                      LaneCase{"Lane1LeftSideIsNotLooked", 1, true, false, 2, std::nullopt, 2, 6},
                      LaneCase{"Lane1RightBusySlows", 1, false, true, 2, std::nullopt, 0, 2},
                      LaneCase{"Lane4LeftFree", 4, false, false, 2, std::nullopt, 3, 6},
                      LaneCase{"Lane4RightSideIsNotLooked", 4, false, true, 2, std::nullopt, 3, 6},
                      LaneCase{"Lane4LeftBusySlows", 4, true, false, 2, std::nullopt, 0, 2},
                      LaneCase{"Lane2BothFreeDrawAbove50", 2, false, false, 2, true, 3, 6},
                      LaneCase{"Lane2BothFreeDrawAtMost50", 2, false, false, 2, false, 1, 6},
                      LaneCase{"Lane3BothFreeDrawAbove50", 3, false, false, 2, true, 4, 6},
                      LaneCase{"Lane3BothFreeDrawAtMost50", 3, false, false, 2, false, 2, 6},
                      LaneCase{"Lane2LeftBusyGoesRight", 2, true, false, 2, std::nullopt, 3, 6},
                      LaneCase{"Lane3RightBusyGoesLeft", 3, false, true, 2, std::nullopt, 2, 6},
                      LaneCase{"Lane2BothBusySlows", 2, true, true, 2, std::nullopt, 0, 2},
                      LaneCase{"EqualSpeedDoesNothing", 2, false, false, 6, std::nullopt, 0, 6},
                      LaneCase{"SlowerDoesNothing", 1, false, false, 8, std::nullopt, 0, 6},
                      // On six lanes lane 4 is a middle lane and lane 6 the far edge.
                      LaneCase{"Six4BothFreeDrawAbove50", 4, false, false, 2, true, 5, 6, 6},
                      LaneCase{"Six4LeftBusyGoesRight", 4, true, false, 2, std::nullopt, 5, 6, 6},
                      LaneCase{"Six6LeftFree", 6, false, false, 2, std::nullopt, 5, 6, 6},
                      LaneCase{"Six6RightNotLooked", 6, false, true, 2, std::nullopt, 5, 6, 6},
                      LaneCase{"Six6LeftBusySlows", 6, true, false, 2, std::nullopt, 0, 2, 6},
                      LaneCase{"Six4RightBusyGoesLeft", 4, false, true, 2, std::nullopt, 3, 6, 6},
                      LaneCase{"Five5LeftBusySlows", 5, true, false, 2, std::nullopt, 0, 2, 5},
                      // Lanes 1, 2, 3, 5, 6: the missing lane 4 is an edge for both its sides.
                      LaneCase{"Gap3LeftFree", 3, false, false, 2, true, 2, 6, 6, 4},
                      LaneCase{"Gap3LeftBusySlows", 3, true, false, 2, std::nullopt, 0, 2, 6, 4},
                      LaneCase{"Gap5RightFree", 5, false, false, 2, false, 6, 6, 6, 4},
                      LaneCase{"Gap5RightBusySlows", 5, false, true, 2, std::nullopt, 0, 2, 6, 4}),
    [](const ::testing::TestParamInfo<LaneCase>& info) { return std::string(info.param.name); });

TEST_F(VehicleTest, SlowedVehicleChangesLaneOnceTheNeighbourFrees) {
    std::vector<Road*> roads = AddLanes();
    Vehicle* self = AddVehicle(roads[0], "Self", {kLaneX[0], 0, 0}, 6);
    AddVehicle(roads[0], "Ahead", {kLaneX[0], 0, 5}, 2);
    Node* neighbour = AddCarBlock("Neighbour", {kLaneX[1], 0, 5});
    InitLevel();

    Frames(5);
    EXPECT_EQ(self->speed, 2);
    EXPECT_EQ(self->roadToChange(), nullptr);
    EXPECT_EQ(self->rightChecker()->overlapCollidersCount(), 1);

    // The neighbour drives on; the slower vehicle is still in front.
    neighbour->setPosition({kLaneX[1], 0, 60});
    Frames(5);
    ASSERT_NE(self->roadToChange(), nullptr);
    EXPECT_EQ(self->roadToChange()->roadId, 2);
    EXPECT_EQ(self->speed, 6);
    EXPECT_EQ(CountLog("Self change from road 1 to 2"), 1);

    // While the change lasts, the vehicle ahead and the neighbour lane are not looked at.
    neighbour->setPosition({kLaneX[1], 0, 5});
    Frames(5);
    EXPECT_EQ(self->speed, 6);
    EXPECT_EQ(self->roadToChange(), roads[1]);
    EXPECT_EQ(CountLog("change from road"), 1);
}

TEST_F(VehicleTest, StopsForGoodInFrontOfThePlayerOnlyAfterTheLevel) {
    Road* road = AddRoad(1, 0);
    Vehicle* vehicle = AddVehicle(road, "Car", {0, 0, 0}, 6);
    AddRole<Player>("Player", {0, 0.5f, 5}, "Player");
    InitLevel();
    controller->GameStart();
    Frames(5);
    EXPECT_TRUE(vehicle->started());
    EXPECT_GT(vehicle->node().position().z, 0.4f);

    controller->setState(BattleController::State_End);
    Frames(3);
    EXPECT_FALSE(vehicle->started());
    const Vec3 stopped = vehicle->node().position();
    Frames(5);
    EXPECT_EQ(vehicle->node().position(), stopped);
}

TEST_F(VehicleTest, ChangeToAMissingLaneIsDroppedAfterTheSpeedIsRestored) {
    std::vector<Road*> roads = AddLanes(3);
    Vehicle* self = AddVehicle(roads[2], "Self", {kLaneX[2], 0, 0}, 6);
    AddVehicle(roads[2], "Ahead", {kLaneX[2], 0, 5}, 2);
    InitLevel();
    // Slowed behind something earlier.
    self->speed = 3;
    Random::InitState(test::SeedForLaneChoice(true));

    ASSERT_TRUE(FramesUntilLogged("change from road"));
    EXPECT_EQ(CountLog("Self change from road 3 to 4"), 1);
    EXPECT_EQ(self->roadToChange(), nullptr);
    EXPECT_EQ(self->road(), roads[2]);
    EXPECT_EQ(self->speed, 6);
}

// Vehicles that come after the level has started join its traffic: the vehicle behind meets
// the one ahead of it, and sees the one beside in the next lane.
TEST_F(VehicleTest, VehiclesAddedLaterJoinTheTraffic) {
    std::vector<Road*> roads = AddLanes();
    Vehicle* self = AddVehicle(roads[0], "Self", {kLaneX[0], 0, 0}, 6);
    InitLevel();
    Frames(3);
    EXPECT_EQ(self->speed, 6);

    AddVehicle(roads[1], "Beside", {kLaneX[1], 0, 5}, 6);
    AddVehicle(roads[0], "Ahead", {kLaneX[0], 0, 5}, 2);
    Frames(5);
    EXPECT_EQ(self->speed, 2);
    EXPECT_EQ(self->roadToChange(), nullptr);
    EXPECT_EQ(self->rightChecker()->overlapCollidersCount(), 1);
}

// The traffic is shared by every vehicle of the level, started or not: it goes on when the
// only vehicle it watched is gone, and watches the next one to start.
TEST_F(VehicleTest, TheTrafficGoesOnWhenTheVehiclesItWatchedAreGone) {
    std::vector<Road*> roads = AddLanes(2);
    Vehicle* first = AddVehicle(roads[0], "First", {kLaneX[0], 0, 0}, 6);
    Vehicle* later = AddVehicle(roads[1], "Later", {kLaneX[1], 0, 0}, 6);
    AddVehicle(roads[1], "Ahead", {kLaneX[1], 0, 5}, 2)->node().SetActive(false);
    later->node().SetActive(false);
    InitLevel();
    Frames(2);
    DestroyImmediate(&first->node());
    Frames(2);

    later->node().SetActive(true);
    later->node().parent()->Find("Ahead")->SetActive(true);
    Frames(5);
    EXPECT_EQ(later->roadToChange(), roads[0]);
    EXPECT_EQ(CountLog("Later change from road 2 to 1"), 1);
}

TEST_F(VehicleTest, ChangeRoadWithoutController) {
    // A vehicle outside any level finds no lanes: the change is dropped, the speed restored.
    Node* n = Node::Create("Lone");
    auto* vehicle = n->AddComponent<Vehicle>();
    vehicle->Init(config);
    vehicle->speed = 1;
    vehicle->ChangeRoad(2);
    EXPECT_EQ(vehicle->speed, 4);
    EXPECT_EQ(vehicle->roadToChange(), nullptr);
}

TEST_F(VehicleTest, InitAppliesTheLevelSpeedFactor) {
    Road* road = AddRoad(1, 0);
    Vehicle* vehicle = AddVehicle(road, "Car", {0, 0, 0}, 4);
    config->vehicleSpeedFactor = 2.5f;
    InitLevel();
    EXPECT_EQ(vehicle->speed, 10);
    vehicle->speed = 1;
    vehicle->ChangeRoad(1);
    EXPECT_EQ(vehicle->speed, 10);
}

// Driving toward the end marker: d is normalised with its height, only its ground part is
// driven, and within 0.5 (in the ground plane) the vehicle starts over at the begin marker
// at its own height.
struct EndCase {
    const char* name;
    float startZ;
    bool loops;

    friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
};

class EndMarkerTest : public VehicleTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndMarkerTest, DrivesOnOrStartsOver) {
    const EndCase& c = GetParam();
    Road* road = AddRoad(1, 0, -20, 10);
    road->beginPos->setPosition({1, 5, -20});
    road->endPos->setPosition({0, 3, 10});
    Vehicle* vehicle = AddVehicle(road, "Car", {0, 0.5f, c.startZ}, 6);
    InitLevel();
    Frames(2);
    const Vec3 before = vehicle->node().position();
    EXPECT_EQ(before, Vec3(0, 0.5f, c.startZ));  // no driving before the level starts

    controller->GameStart();
    Frames(1);
    if (c.loops) {
        ExpectNear(vehicle->node().position(), {1, 0.5f, -20});
    } else {
        const Vec3 n = (Vec3(0, 3, 10) - before).normalized();
        ExpectNear(vehicle->node().position(), before + Vec3(n.x, 0, n.z) * (6.0f / 60.0f));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, EndMarkerTest,
                         ::testing::Values(EndCase{"JustOutside", 9.45f, false},
                                           EndCase{"ExactlyHalf", 9.5f, true},
                                           EndCase{"Inside", 9.8f, true}, EndCase{"Far", 0, false}),
                         [](const ::testing::TestParamInfo<EndCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(VehicleTest, LoopsAlongItsLane) {
    Road* road = AddRoad(1, 0, 0, 1.05f);
    Vehicle* vehicle = AddVehicle(road, "Car", {0, 0, 0}, 6);
    InitLevel();
    controller->GameStart();
    // 0.1 a frame: six frames come within 0.45 of the end, the seventh starts over.
    Frames(6);
    EXPECT_NEAR(vehicle->node().position().z, 0.6f, 1e-4f);
    Frames(1);
    EXPECT_EQ(vehicle->node().position().z, 0);
    Frames(1);
    EXPECT_NEAR(vehicle->node().position().z, 0.1f, 1e-4f);
}

TEST_F(VehicleTest, LaneMarkersStayBehind) {
    Road* road = AddRoad(1, 0, 0, 50);
    Vehicle* vehicle = AddVehicle(road, "Car", {0, 0, 0}, 6);
    // An asset may hang the markers under the vehicle.
    road->endPos->SetParent(&vehicle->node(), true);
    InitLevel();
    Frames(1);
    EXPECT_EQ(road->endPos->parent(), &road->node());
    EXPECT_EQ(road->beginPos->parent(), &road->node());
    controller->GameStart();
    Frames(10);
    EXPECT_GT(vehicle->node().position().z, 0.9f);
    EXPECT_EQ(road->endPos->position(), Vec3(0, 0, 50));
}

TEST_F(VehicleTest, ARoadWithoutMarkersKeepsItsVehiclesStanding) {
    Road* road = AddRoad(1, 0, 0, 0, false);
    Vehicle* vehicle = AddVehicle(road, "Car", {0, 0, 3}, 6);
    InitLevel();
    controller->GameStart();
    Frames(10);
    EXPECT_TRUE(vehicle->started());
    EXPECT_EQ(vehicle->node().position(), Vec3(0, 0, 3));
}

TEST_F(VehicleTest, BuildsItsFourCheckers) {
    Road* road = AddRoad(1, 0);
    Vehicle* vehicle = AddVehicle(road, "Car", {0, 0, 0}, 6);
    InitLevel();
    Frames(1);
    Node& v = vehicle->node();
    ASSERT_EQ(v.childCount(), 4u);
    const char* names[] = {"FrontChecker", "LeftChecker", "RightChecker", "LandChecker"};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(v.GetChild(i)->name(), names[i]);

    const auto box = [&](const char* name) { return v.Find(name)->GetComponent<BoxCollider>(); };
    for (const char* name : names) EXPECT_TRUE(box(name)->isTrigger()) << name;
    EXPECT_EQ(v.Find("FrontChecker")->position(), Vec3(0, 1, 2 + 3));
    EXPECT_EQ(box("FrontChecker")->size(), Vec3(3, 1, 3));
    EXPECT_EQ(v.Find("LeftChecker")->position(), Vec3(-5, 1, 5));
    EXPECT_EQ(v.Find("RightChecker")->position(), Vec3(5, 1, 5));
    EXPECT_EQ(box("RightChecker")->size(), Vec3(1, 1, 10));
    EXPECT_EQ(v.Find("LandChecker")->position(), Vec3(0, 9, 0));
    EXPECT_EQ(box("LandChecker")->size(), Vec3(2, 2, 4));
    EXPECT_EQ(box("LandChecker")->center(), kCarCenter);
    EXPECT_EQ(vehicle->leftChecker()->checkLayerMask, MBattleController::layerCarMask());
    EXPECT_EQ(vehicle->rightChecker(),
              v.Find("RightChecker")->GetComponent<ColliderOverlapChecker>());
    EXPECT_EQ(vehicle->topPosY(), 1);
}

// A lane change drifts at (±0.5, 0, 1) normalised and ends, without a move in that frame,
// as soon as the target lane's node is within 0.25 in x; the vehicle then belongs to the
// target lane at the same world position.
class LaneChangeEndTest : public VehicleTest, public ::testing::WithParamInterface<float> {};

TEST_P(LaneChangeEndTest, EndsWithoutSnapping) {
    const float targetX = GetParam();
    Road* from = AddRoad(1, 0);
    Road* to = AddRoad(2, targetX);
    Vehicle* vehicle = AddVehicle(from, "Car", {0, 0, 0}, 6);
    InitLevel();
    controller->GameStart();
    vehicle->ChangeRoad(2);
    ASSERT_EQ(vehicle->roadToChange(), to);

    const Vec3 drift = Vec3(targetX > 0 ? 0.5f : -0.5f, 0, 1).normalized() * (6.0f / 60.0f);
    int moves = 0;
    for (; moves < 100 && vehicle->roadToChange(); ++moves) {
        const Vec3 before = vehicle->node().position();
        Frames(1);
        const Vec3 after = vehicle->node().position();
        if (vehicle->roadToChange()) {
            ASSERT_GT(std::abs(targetX - before.x), 0.25f);
            ExpectNear(after, before + drift);
        } else {
            // The frame that ends the change does not move the vehicle.
            EXPECT_LE(std::abs(targetX - before.x), 0.25f);
            EXPECT_EQ(after, before);
        }
    }
    ASSERT_EQ(vehicle->roadToChange(), nullptr);
    EXPECT_EQ(vehicle->road(), to);
    EXPECT_EQ(vehicle->node().parent(), &to->node());
    // Not snapped onto the lane: it ends 0.24 short of it (1 - 17 drifts of 0.0447).
    EXPECT_NEAR(std::abs(targetX - vehicle->node().position().x), 0.2397f, 1e-3f);
    EXPECT_EQ(moves, 18);
}

INSTANTIATE_TEST_SUITE_P(BothSides, LaneChangeEndTest, ::testing::Values(1.0f, -1.0f));

// A character test double: moves whenever asked, and can be put on a vehicle directly.
class TestRole : public GameRole {
    RC_COMPONENT(TestRole, GameRole)
  public:
    bool InCanMoveAction() const override { return true; }
    void Ride(Vehicle* vehicle) { m_CurVehicle = vehicle; }
};

// The land checker above a tall vehicle (top at 10, checker from -11 to 29 in y) pulls a
// character toward the vehicle only while it is above the top and on foot.
struct LandCase {
    const char* name;
    float height;
    bool riding;
    bool pulled;

    friend void PrintTo(const LandCase& c, std::ostream* os) { *os << c.name; }
};

class LandPullTest : public VehicleTest, public ::testing::WithParamInterface<LandCase> {};

TEST_P(LandPullTest, PullsOnlyFallingCharactersAboveTheTop) {
    const LandCase& c = GetParam();
    Road* road = AddRoad(1, 0);
    Vehicle* vehicle = AddVehicle(road, "Truck", {0, 0, 0}, 6, {2, 20, 4}, Vec3::zero());
    Vehicle* other = AddVehicle(AddRoad(2, 50), "Other", {50, 0, 0}, 6);
    auto* role = AddRole<TestRole>("Hero", {0.5f, c.height, 0.5f}, "Player");
    InitLevel();
    if (c.riding) role->Ride(other);
    EXPECT_EQ(vehicle->topPosY(), 10);

    const Vec3 start = role->node().position();
    Frames(4);
    const int pulls = CountLog("Hero on land");
    Vec3 expected = start;
    for (int i = 0; i < pulls; ++i) expected = Vec3::Lerp(expected, Vec3::zero(), 0.025f);
    if (c.pulled) {
        EXPECT_GE(pulls, 2);
        const std::vector<std::string> errors = log.errors();
        EXPECT_NE(std::find(errors.begin(), errors.end(), "Hero on land"), errors.end());
    } else {
        EXPECT_EQ(pulls, 0);
    }
    ExpectNear(role->node().position(), expected, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Table, LandPullTest,
                         ::testing::Values(LandCase{"AboveTop", 15, false, true},
                                           LandCase{"BelowTop", 5, false, false},
                                           LandCase{"RidingAnyVehicle", 15, true, false}),
                         [](const ::testing::TestParamInfo<LandCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace rc::vehicle_test
