/*
 * Checks the shipped content of map 1, its characters, two display templates and the layer table,
 * by loading the real prefabs and comparing what they hold with literal numbers. The fixture
 * registers the component types, then reads the layer table and collision matrix, so that the
 * prefabs a test loads afterwards can resolve both. Most tests look at a freshly instantiated node
 * tree. A few run frames first, to see start-up, the walk pose, the ragdoll joints or a whole
 * level under its controller. The numbers depend on one another across tests: lane centres,
 * vehicle width, median and goal position must be changed together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/EngineTypes.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/anim/ProceduralRig.hpp"
#include "engine/assets/Prefab.hpp"
#include "engine/assets/Resources.hpp"
#include "engine/assets/TextAsset.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Layers.hpp"
#include "engine/core/Node.hpp"
#include "engine/physics/CharacterJoint.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Renderer.hpp"
#include "framework/Anim/ZRoleAnim.hpp"
#include "game/Battle/BattleData.hpp"
#include "game/Battle/MBattle3DScene.hpp"
#include "game/Battle/MBattleDataConfig.hpp"
#include "game/GameTypes.hpp"
#include "game/Gameplay/Enemy/Enemy.hpp"
#include "game/Gameplay/MBattleController.hpp"
#include "game/Gameplay/Player/Player.hpp"
#include "game/Gameplay/Role/RagdollCtrl.hpp"
#include "game/Gameplay/Trigger/JumpOutCarTrigger.hpp"
#include "game/Gameplay/Trigger/JumpTrigger.hpp"
#include "game/Gameplay/Trigger/ResultChecker.hpp"
#include "game/Gameplay/Trigger/WinStepTrigger.hpp"
#include "game/Gameplay/Vehicle/Road.hpp"
#include "game/Gameplay/Vehicle/Vehicle.hpp"
#include "support/EngineTest.hpp"

namespace rc::test::map01_test {
namespace {

// Resource paths carry no extension. The lookup by map number returns the same path with ".prefab"
// added, which is why the first test appends it before comparing.
constexpr const char* kMapPath = "Scene/Battle/场景/01";
constexpr const char* kPlayerPath = "Scene/Battle/Roles/Player";
constexpr const char* kEnemyPath = "Scene/Battle/Roles/Enemy";
// Slack for positions and sizes that went through transforms or bounds arithmetic. Places compared
// by a distance of exactly 0 get no slack at all.
constexpr float kEps = 1e-3f;

// What the vehicle assets give a rider to stand on: the tops of the car and the truck.
constexpr float kCarTop = 2.0f;
// The traffic test accepts a vehicle box only if its top is at one of these two heights, and the
// jump-out test derives its limits from both. A third vehicle height needs a change in both tests.
constexpr float kTruckTop = 2.6f;
constexpr float kRiderHeight = 1.8f;

// Map 1 and the character assets, loaded as the game loads them: the project's layer
// table and collision matrix first, then the prefabs from the resource store.
class Map01Test : public EngineTest {
  protected:
    // The order matters: component types first, then the layer table, then the matrix, which names
    // its layers through that table. Failures here are recorded with EXPECT because a constructor
    // cannot use the ASSERT macros, which return from the function. That is also why the parse
    // sits behind its own null check.
    Map01Test() {
        // As the program does before its first scene.
        RegisterEngineTypes();
        RegisterGameTypes();
        auto layers = Resources::Load<TextAsset>("Settings/Layers");
        EXPECT_TRUE(layers) << "Settings/Layers";
        if (layers) {
            const auto settings = nlohmann::json::parse(layers->text());
            std::string error;
            EXPECT_TRUE(LayerMask::Load(settings, &error)) << error;
            EXPECT_TRUE(Physics::LoadCollisionMatrix(settings, &error)) << error;
        }
    }
    // The engine goes first, while the loaded matrix still applies to it. The collision settings
    // are static and outlive the engine, so they are reset separately, or the next fixture in the
    // process would start with this project's matrix.
    ~Map01Test() override {
        engine_.reset();
        Physics::ResetSettings();
    }

    // Returns null after recording a failure, since a function with a return value cannot use
    // ASSERT. Callers therefore assert on the result before they touch the node.
    Node* Load(const char* path) {
        auto prefab = Resources::Load<Prefab>(path);
        EXPECT_TRUE(prefab) << path;
        return prefab ? Instantiate(prefab) : nullptr;
    }

    // Depends on the table the constructor loaded, so it can be used inside a test body but not in
    // static data such as the role cases.
    static int Layer(const char* name) { return LayerMask::NameToLayer(name); }

    template <class T>
    static std::vector<T*> All(const Node& under) {
        return under.GetComponentsInChildren<T>(true);
    }

    LogCapture log_;
};

// World bounds of a trigger volume, which must be a trigger box with no body of its own or
// above it: characters and vehicles carry the bodies.
Bounds TriggerBox(const Component& c) {
    const auto* box = c.GetComponent<BoxCollider>();
    EXPECT_NE(box, nullptr) << c.node().name();
    // Without a box the caller gets default bounds and carries on. The failure is already
    // recorded, and the later range checks may add failures of their own but have no null pointer
    // to follow.
    if (!box) return {};
    EXPECT_TRUE(box->isTrigger()) << c.node().name();
    EXPECT_EQ(c.node().GetComponentInParent<Rigidbody>(true), nullptr) << c.node().name();
    return box->bounds();
}

// The boxes must overlap on all three axes. The comparisons are strict, so boxes that merely share
// a face do not count: spans 0 to 2 and 2 to 4 on one axis give 2 < 2, which is false.
bool Overlap(const Bounds& a, const Bounds& b) {
    const Vec3 p = a.min(), q = a.max(), r = b.min(), s = b.max();
    return p.x < s.x && q.x > r.x && p.y < s.y && q.y > r.y && p.z < s.z && q.z > r.z;
}

TEST_F(Map01Test, TheGameFindsMapOneAndItLoadsWithoutAnError) {
    EXPECT_EQ(Battle3DScene::GetMapPrefabPath(1), std::string(kMapPath) + ".prefab");
    Node* map = Load(kMapPath);
    ASSERT_NE(map, nullptr);
    // Loading alone would miss errors logged by components once they run, so a few frames pass
    // before the log is read.
    Frames(3);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list. The same pattern is used at the end of the role test.
    EXPECT_TRUE(log_.errors().empty()) << log_.errors().front();
}

TEST_F(Map01Test, TheSceneHasItsCameraLightAndGround) {
    Node* map = Load(kMapPath);
    ASSERT_NE(map, nullptr);
    auto* scene = map->GetComponent<MBattle3DScene>();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->mapId(), 1);
    EXPECT_EQ(scene->level, 1);
    EXPECT_FALSE(scene->editEnemyMode);
    EXPECT_GT(scene->fogColor.a, 0);
    EXPECT_GT(scene->ambientColor.a, 0);
    ASSERT_NE(scene->logicItemsParent(), nullptr);
    EXPECT_EQ(scene->logicItemsParent()->name(), "LogicObjects");

    // Behind and above the start, looking down the road.
    ASSERT_NE(scene->Camera(), nullptr);
    const Node& cam = scene->Camera()->node();
    EXPECT_TRUE(cam.IsChildOf(*map));
    EXPECT_LT(cam.position().z, 0);
    EXPECT_GT(cam.position().y, 3);
    // For a unit vector, z above 0.7 means the view is within about 45 degrees of +z, with pitch
    // and yaw taken together.
    EXPECT_GT(cam.forward().z, 0.7f);
    EXPECT_LT(cam.forward().y, 0) << "tilted down at the road";

    auto lights = All<Light>(*map);
    ASSERT_EQ(lights.size(), 1u);
    EXPECT_EQ(lights[0]->type(), LightType::Directional);

    // One static ground box covering the playfield, its top at y = 0.
    std::vector<BoxCollider*> ground;
    // The map holds many other boxes, such as vehicles and triggers, so the layer is what singles
    // out the ground.
    for (BoxCollider* box : All<BoxCollider>(*map))
        if (box->node().layer() == Layer("Ground")) ground.push_back(box);
    ASSERT_EQ(ground.size(), 1u);
    EXPECT_FALSE(ground[0]->isTrigger());
    EXPECT_EQ(ground[0]->attachedRigidbody(), nullptr);
    const Bounds g = ground[0]->bounds();
    EXPECT_NEAR(g.max().y, 0, kEps);
    // The four side limits are one-sided: the ground may reach further than x -15 to 15 and z -30
    // to 140, but it may not fall short. Only the top is pinned to a value.
    EXPECT_LE(g.min().x, -15 + kEps);
    EXPECT_GE(g.max().x, 15 - kEps);
    EXPECT_LE(g.min().z, -30 + kEps);
    EXPECT_GE(g.max().z, 140 - kEps);
    EXPECT_NE(ground[0]->node().GetComponentInChildren<MeshRenderer>(), nullptr);
}

TEST_F(Map01Test, OnePlayerAndOneRivalOnTheMedian) {
    Node* map = Load(kMapPath);
    ASSERT_NE(map, nullptr);
    const Node& logic = *map->GetComponent<MBattle3DScene>()->logicItemsParent();
    auto players = All<Player>(logic);
    auto enemies = All<Enemy>(logic);
    ASSERT_EQ(players.size(), 1u);
    ASSERT_EQ(enemies.size(), 1u);
    // Compared with exactly 0, so the authored coordinates must survive loading and parent
    // transforms without rounding. A parent with an odd offset or scale could break this while
    // looking right on screen.
    EXPECT_EQ(Vec3::Distance(players[0]->node().position(), {0, 0, 0}), 0);
    EXPECT_EQ(Vec3::Distance(enemies[0]->node().position(), {0, 0, 6}), 0);
    EXPECT_EQ(players[0]->node().layer(), Layer("Player"));
    EXPECT_EQ(enemies[0]->node().layer(), Layer("Boss"));
}

TEST_F(Map01Test, FourLanesWithTheirMarkersAndTrafficThatDoesNotOverlap) {
    Node* map = Load(kMapPath);
    ASSERT_NE(map, nullptr);
    const Node& logic = *map->GetComponent<MBattle3DScene>()->logicItemsParent();

    auto roads = All<Road>(logic);
    ASSERT_EQ(roads.size(), 4u);
    // Sorting by id ties index i to laneX[i] whatever the order in the hierarchy. It also exposes
    // duplicates: ids 1, 2, 2, 4 fail at i = 2, where 3 is expected.
    std::sort(roads.begin(), roads.end(), [](Road* a, Road* b) { return a->roadId < b->roadId; });
    const float laneX[] = {-7.5f, -2.5f, 2.5f, 7.5f};
    for (int i = 0; i < 4; ++i) {
        const Road& road = *roads[static_cast<size_t>(i)];
        SCOPED_TRACE(road.node().name());
        EXPECT_EQ(road.roadId, i + 1) << "lanes numbered 1 to 4 from -x to +x";
        EXPECT_NEAR(road.node().position().x, laneX[i], kEps);
        ASSERT_NE(road.beginPos.get(), nullptr);
        ASSERT_NE(road.endPos.get(), nullptr);
        EXPECT_TRUE(road.beginPos->IsChildOf(road.node()));
        EXPECT_TRUE(road.endPos->IsChildOf(road.node()));
        // A lane runs from z = -25 to 230, which encloses the range of -20 to 200 allowed for the
        // vehicles' starting places below.
        EXPECT_EQ(Vec3::Distance(road.beginPos->position(), {laneX[i], 0, -25}), 0);
        // Far enough past the goal that the follow camera never sees a vehicle loop back.
        EXPECT_EQ(Vec3::Distance(road.endPos->position(), {laneX[i], 0, 230}), 0);
    }

    auto vehicles = All<Vehicle>(logic);
    EXPECT_GE(vehicles.size(), 20u);
    std::map<int, int> perLane;
    std::set<float> speeds;
    std::vector<Bounds> bodies;
    for (Vehicle* v : vehicles) {
        const Node& n = v->node();
        SCOPED_TRACE(n.name());
        EXPECT_EQ(n.layer(), Layer("Car"));
        const Road* road = n.GetComponentInParent<Road>(true);
        ASSERT_NE(road, nullptr) << "a vehicle finds its lane among its ancestors";
        ++perLane[road->roadId];
        // The vehicle must sit on the centre line of the lane it is parented to. Moving it
        // sideways without changing its parent, or the reverse, fails here.
        EXPECT_NEAR(n.position().x, road->node().position().x, kEps);
        EXPECT_GE(n.position().z, -20 - kEps);
        EXPECT_LE(n.position().z, 200 + kEps);
        speeds.insert(v->speed);

        const auto* body = n.GetComponent<Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->isKinematic());
        // Boarding and the exit test meet the vehicle through a trigger box on its node.
        const auto* box = n.GetComponent<BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isTrigger());
        EXPECT_NEAR(box->size().x, 2.5f, kEps);
        EXPECT_NEAR(box->bounds().min().y, 0, kEps);
        const float top = box->bounds().max().y;
        EXPECT_TRUE(std::fabs(top - kCarTop) < kEps || std::fabs(top - kTruckTop) < kEps) << top;
        // One box is stored per vehicle, and a failed ASSERT above leaves the test instead of
        // skipping an entry. So bodies[i] belongs to vehicles[i] in the messages below.
        bodies.push_back(box->bounds());
    }
    // Indexing the map creates a zero for a lane without traffic, so such a lane fails as 0 >= 5.
    // Five in each of four lanes also accounts for the minimum of 20 above.
    for (int id = 1; id <= 4; ++id) EXPECT_GE(perLane[id], 5) << "lane " << id;
    EXPECT_GE(speeds.size(), 4u) << "mixed speeds";
    // The limit of 1.25 follows from the lane and the vehicle width: a box 2.5 wide centred on x =
    // -2.5 spans -3.75 to -1.25. Wider vehicles or shifted inner lanes would eat into the median,
    // where the jump trigger and the win steps lie.
    for (size_t i = 0; i < bodies.size(); ++i) {
        // The median between the inner lanes is free of traffic.
        EXPECT_TRUE(bodies[i].max().x <= -1.25f + kEps || bodies[i].min().x >= 1.25f - kEps)
            << vehicles[i]->node().name();
        // Starting at i + 1 tests each pair once and keeps a vehicle from being compared with
        // itself.
        for (size_t j = i + 1; j < bodies.size(); ++j)
            EXPECT_FALSE(Overlap(bodies[i], bodies[j]))
                << vehicles[i]->node().name() << " and " << vehicles[j]->node().name();
    }
}

TEST_F(Map01Test, TheGoalSpansTheRoadAndKnowsTheEscapePoint) {
    Node* map = Load(kMapPath);
    ASSERT_NE(map, nullptr);
    auto checkers = All<ResultChecker>(*map);
    ASSERT_EQ(checkers.size(), 1u);
    const Bounds goal = TriggerBox(*checkers[0]);
    EXPECT_LE(goal.min().x, -15 + kEps);
    EXPECT_GE(goal.max().x, 15 - kEps);
    // With a depth of 2 the goal covers z = 99 to 101, beyond the last win step at 96 and short of
    // the escape point at 110.
    EXPECT_NEAR(goal.center.z, 100, kEps);
    EXPECT_NEAR(goal.size().z, 2, kEps);
    EXPECT_NEAR(goal.min().y, 0, kEps);
    EXPECT_NEAR(goal.size().y, 6, kEps);
    ASSERT_NE(checkers[0]->enemyEscapePos.get(), nullptr);
    EXPECT_EQ(checkers[0]->enemyEscapePos->name(), "EnemyEscapePos");
    EXPECT_EQ(Vec3::Distance(checkers[0]->enemyEscapePos->position(), {0, 0, 110}), 0);
}

TEST_F(Map01Test, JumpOutMarkersSitAtRiderHeightOverEveryLanePointingToTheMedian) {
    Node* map = Load(kMapPath);
    ASSERT_NE(map, nullptr);
    auto markers = All<JumpOutCarTrigger>(*map);
    std::set<std::pair<int, int>> places;
    for (JumpOutCarTrigger* m : markers) {
        SCOPED_TRACE(m->node().name());
        const Bounds b = TriggerBox(*m);
        // Doubling turns lane centres into whole numbers, -7.5 into -15 and 2.5 into 5, and
        // rounding removes float noise. The places can then be compared exactly as a set of
        // integers.
        const int x = static_cast<int>(std::lround(b.center.x * 2));  // in half units
        places.insert({x, static_cast<int>(std::lround(b.center.z))});
        EXPECT_TRUE(x == -15 || x == -5 || x == 5 || x == 15) << "over a lane";
        // The sign comes from the side of the road: a marker at x = -7.5 must point along +x, one
        // at 2.5 along -x.
        EXPECT_EQ(Vec3::Distance(m->dir, {x < 0 ? 1.0f : -1.0f, 0, 0}), 0) << "toward the median";
        EXPECT_NEAR(b.size().x, 3, kEps);
        EXPECT_NEAR(b.size().y, 3, kEps);
        EXPECT_NEAR(b.size().z, 1.5f, kEps);
        // A rider standing on top of either vehicle passes through it.
        for (float top : {kCarTop, kTruckTop}) {
            // On the car a rider spans 2.0 to 3.8 with the middle at 2.9; on the truck 2.6 to 4.4
            // with the middle at 3.5. The car sets the tighter limit for the bottom, below 3.8,
            // and the truck for the top, above 3.5.
            EXPECT_LT(b.min().y, top + kRiderHeight) << top;
            EXPECT_GT(b.max().y, top + kRiderHeight * 0.5f) << top;
        }
    }
    // Every lane a rider can be carried along has its way off before the goal.
    std::set<std::pair<int, int>> expected;
    // Three rows across four lanes give twelve places, the last row 19 units before the near face
    // of the goal. Set equality rejects a marker at an extra place as well as a missing one.
    for (int z : {30, 55, 80})
        for (int x : {-15, -5, 5, 15}) expected.insert({x, z});
    EXPECT_EQ(places, expected);
}

TEST_F(Map01Test, AJumpTriggerOnTheMedianAndFiveWinStepsBeforeTheGoal) {
    Node* map = Load(kMapPath);
    ASSERT_NE(map, nullptr);
    auto jumps = All<JumpTrigger>(*map);
    ASSERT_EQ(jumps.size(), 1u);
    const Bounds jump = TriggerBox(*jumps[0]);
    EXPECT_NEAR(jump.min().y, 0, kEps) << "on the ground";
    EXPECT_GE(jump.min().x, -1.25f - kEps);
    EXPECT_LE(jump.max().x, 1.25f + kEps);
    EXPECT_NEAR(jump.center.z, 45, 2);

    auto steps = All<WinStepTrigger>(*map);
    ASSERT_EQ(steps.size(), 5u);
    // Hierarchy order says nothing about position, so the steps are sorted by z before index i is
    // compared with the multiplier i + 1.
    std::sort(steps.begin(), steps.end(), [](WinStepTrigger* a, WinStepTrigger* b) {
        return a->node().position().z < b->node().position().z;
    });
    EXPECT_NEAR(steps.front()->node().position().z, 86, kEps);
    EXPECT_NEAR(steps.back()->node().position().z, 96, kEps);
    for (size_t i = 0; i < steps.size(); ++i) {
        const WinStepTrigger& step = *steps[i];
        SCOPED_TRACE(step.node().name());
        EXPECT_EQ(step.multi, static_cast<int>(i) + 1) << "multipliers rise toward the goal";
        const Bounds b = TriggerBox(step);
        EXPECT_NEAR(b.min().y, 0, kEps);
        EXPECT_GE(b.min().x, -1.25f - kEps);
        EXPECT_LE(b.max().x, 1.25f + kEps);
        ASSERT_NE(step.hitFX.get(), nullptr);
        EXPECT_TRUE(step.hitFX->IsChildOf(step.node()));
        EXPECT_NE(step.hitFX->GetComponent<MeshRenderer>(), nullptr);
    }
    for (size_t i = 1; i < steps.size(); ++i)
        EXPECT_FALSE(Overlap(TriggerBox(*steps[i - 1]), TriggerBox(*steps[i])));

    // The effects' visibility is checked only after a frame has run, so a step may hide its effect
    // at start-up and need not be saved with it hidden.
    Frames(1);
    for (WinStepTrigger* step : steps) EXPECT_FALSE(step->hitFX->activeSelf()) << "hidden";
}

// ---- the characters ----

struct RoleCase {
    // Becomes the suffix of the generated test name, so it must be unique among the cases and made
    // of letters and digits.
    const char* name;
    const char* path;
    // Kept as a name and resolved in the test body, because the cases are built before any fixture
    // has loaded the layer table.
    const char* layer;
    bool kinematic;  // the rival waits kinematic until the level starts

    // GoogleTest finds this by argument-dependent lookup. Without it, a failing case would be
    // printed as raw bytes.
    friend void PrintTo(const RoleCase& c, std::ostream* os) { *os << c.name; }
};

class RoleAssetTest : public Map01Test, public ::testing::WithParamInterface<RoleCase> {};

TEST_P(RoleAssetTest, BodyAnimatorAndRagdollAreWired) {
    const RoleCase& c = GetParam();
    Node* root = Load(c.path);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->layer(), Layer(c.layer));
    // Asked for as GameRole, so one test body serves both prefabs.
    auto* role = root->GetComponent<GameRole>();
    ASSERT_NE(role, nullptr);
    EXPECT_FLOAT_EQ(role->speed(), 3);

    // The body is the root's: the role finds it first, not a ragdoll bone.
    auto* body = root->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(role->Rigidbody(), body);
    EXPECT_FLOAT_EQ(body->mass(), 1);
    EXPECT_TRUE(body->freezeRotation());
    EXPECT_EQ(body->isKinematic(), c.kinematic);
    auto* capsule = root->GetComponent<CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    EXPECT_FALSE(capsule->isTrigger());
    EXPECT_FLOAT_EQ(capsule->radius(), 0.4f);
    EXPECT_FLOAT_EQ(capsule->height(), 1.8f);
    // The centre is half the height, so the capsule runs from 0.9 - 0.9 = 0 to 1.8 and the node's
    // origin lies at the feet. That lets a character be placed on the ground at y = 0.
    EXPECT_EQ(Vec3::Distance(capsule->center(), {0, 0.9f, 0}), 0);

    // The parameters the action states drive.
    ASSERT_NE(role->roleAnim(), nullptr);
    Animator* animator = role->Animator();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(&animator->node(), root);
    using T = AnimatorControllerParameterType;
    const std::map<std::string, T> wanted = {
        {"Move", T::Bool}, {"Climb", T::Float},    {"Jump", T::Bool},    {"Catched", T::Bool},
        {"State", T::Int}, {"Attack", T::Trigger}, {"Lose", T::Trigger}, {"Hurt", T::Trigger}};
    std::map<std::string, T> have;
    for (const auto& p : animator->parameters()) have[p.name] = p.type;
    // Whole maps are compared, so an extra parameter or a wrong type fails just as a missing one
    // does. A new animator parameter must be added to the wanted list.
    EXPECT_EQ(have, wanted);

    auto* rig = root->GetComponent<ProceduralRig>();
    ASSERT_NE(rig, nullptr);
    for (int limb = 0; limb < ProceduralRig::kLimbCount; ++limb)
        EXPECT_NE(rig->limb(static_cast<ProceduralRig::Limb>(limb)), nullptr) << limb;

    // Two or three bones, each kinematic and a trigger while animated, each held by a
    // joint to a body of the same character.
    RagdollCtrl* ragdoll = role->ragdollCtrl();
    ASSERT_NE(ragdoll, nullptr);
    ASSERT_NE(ragdoll->rigidsParent.get(), nullptr);
    EXPECT_EQ(ragdoll->rigidsParent->name(), "Ragdoll");
    EXPECT_EQ(ragdoll->animator.get(), animator);
    const auto& bones = ragdoll->rigids();
    EXPECT_GE(bones.size(), 2u);
    EXPECT_LE(bones.size(), 3u);
    for (const Ref<Rigidbody>& bone : bones) {
        ASSERT_TRUE(bone);
        SCOPED_TRACE(bone->node().name());
        EXPECT_EQ(bone->node().layer(), Layer("Ragdoll"));
        EXPECT_TRUE(bone->isKinematic());
        const auto* col = bone->node().GetComponent<Collider>();
        ASSERT_NE(col, nullptr);
        EXPECT_TRUE(col->isTrigger());
        const auto* joint = bone->node().GetComponent<CharacterJoint>();
        ASSERT_NE(joint, nullptr);
        ASSERT_NE(joint->connectedBody(), nullptr) << "never pinned to the world";
        // Bones may be chained, so the connected body is either another one under the ragdoll
        // anchor or the anchor itself. A joint tied to the character's root body would fail.
        EXPECT_TRUE(joint->connectedBody()->node().IsChildOf(*ragdoll->rigidsParent) ||
                    &joint->connectedBody()->node() == ragdoll->rigidsParent.get());
    }
    EXPECT_TRUE(log_.errors().empty()) << log_.errors().front();
}

// Yields one test per character, named for example
// Roles/RoleAssetTest.BodyAnimatorAndRagdollAreWired/Player. The last value of a case is the
// expected kinematic state of the root body.
INSTANTIATE_TEST_SUITE_P(Roles, RoleAssetTest,
                         ::testing::Values(RoleCase{"Player", kPlayerPath, "Player", false},
                                           RoleCase{"Enemy", kEnemyPath, "Boss", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Map01Test, ThePlayerCarriesItsCatchPointGunAndBubble) {
    Node* root = Load(kPlayerPath);
    ASSERT_NE(root, nullptr);
    auto* player = root->GetComponent<Player>();
    ASSERT_NE(player, nullptr);
    EXPECT_FLOAT_EQ(player->catchDisrance, 2);
    ASSERT_NE(player->catchEnemyPos.get(), nullptr);
    const Vec3 carry = player->catchEnemyPos->localPosition();
    EXPECT_GT(carry.z, 0.4f) << "in front";
    EXPECT_GT(carry.y, 0.9f) << "at chest height";
    EXPECT_LT(carry.y, 1.5f);
    for (const Ref<Node>* n : {&player->gun, &player->bubble}) {
        ASSERT_NE(n->get(), nullptr);
        EXPECT_TRUE((*n)->IsChildOf(*root));
        EXPECT_NE((*n)->GetComponent<MeshRenderer>(), nullptr) << (*n)->name();
    }
}

TEST_F(Map01Test, TheRivalWalksAndJumpsLikeThePlayer) {
    Node* player = Load(kPlayerPath);
    Node* enemy = Load(kEnemyPath);
    ASSERT_TRUE(player && enemy);
    const auto* a = player->GetComponent<GameRole>();
    const auto* b = enemy->GetComponent<GameRole>();
    EXPECT_FLOAT_EQ(a->speed(), b->speed());
    EXPECT_GT(a->jumpPower, 0);
    EXPECT_FLOAT_EQ(a->jumpPower, b->jumpPower);
}

TEST_F(Map01Test, TheRigWalksWhenTheAnimatorSaysMove) {
    Node* root = Load(kPlayerPath);
    ASSERT_NE(root, nullptr);
    auto* rig = root->GetComponent<ProceduralRig>();
    ASSERT_NE(rig, nullptr);
    root->GetComponent<Animator>()->SetBool("Move", true);
    Frames(30);
    EXPECT_EQ(rig->pose(), RigPose::Walk);
    // The angles of both legs are added, so the check does not depend on which leg is swinging at
    // frame 30.
    EXPECT_GT(
        Quat::Angle(rig->limb(ProceduralRig::kLeftLeg)->localRotation(), Quat::identity()) +
            Quat::Angle(rig->limb(ProceduralRig::kRightLeg)->localRotation(), Quat::identity()),
        5);
}

TEST_F(Map01Test, ARagdollHangsTogetherAndStaysWithItsCharacter) {
    Node* root = Load(kEnemyPath);
    ASSERT_NE(root, nullptr);
    RagdollCtrl* ragdoll = root->GetComponent<RagdollCtrl>();
    ASSERT_NE(ragdoll, nullptr);
    Frames(5);
    // Rest place of each bone relative to the body it hangs from.
    struct Hold {
        Rigidbody* bone;
        const Node* parent;
        // Stored in the parent's local space, so it stays a valid reference while the parent
        // itself falls and turns. A world position would be out of date after the first frame.
        Vec3 restInParent;
    };
    std::vector<Hold> holds;
    for (const Ref<Rigidbody>& bone : ragdoll->rigids()) {
        const Node& parent = bone->node().GetComponent<CharacterJoint>()->connectedBody()->node();
        // Taken after the rig has settled for a few frames and before ShowRagdoll, since the
        // simulated bones no longer define a rest place.
        holds.push_back(
            {bone.get(), &parent, parent.InverseTransformPoint(bone->node().position())});
    }
    ragdoll->ShowRagdoll();
    EXPECT_FALSE(root->GetComponent<Animator>()->enabled());
    // The distance is tested after each of the 90 frames, so a joint that stretches briefly and
    // recovers is still caught. A failure stops the test at the first bad frame.
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        for (const Hold& h : holds)
            ASSERT_LT(
                Vec3::Distance(h.bone->node().position(), h.parent->TransformPoint(h.restInParent)),
                0.05f)
                << h.bone->node().name() << " frame " << i;
    }
    // Shows that the bones really were simulated. Bones left kinematic could have passed the
    // distance check above without any joint holding them.
    for (const Hold& h : holds) EXPECT_FALSE(h.bone->isKinematic());

    ragdoll->ShowNormal();
    for (const Hold& h : holds) EXPECT_TRUE(h.bone->isKinematic());
    EXPECT_TRUE(root->GetComponent<Animator>()->enabled());
}

// ---- display-only templates ----

TEST_F(Map01Test, TheCoinAndTheWinEffectAreMeshesOnly) {
    // Both are placed by position under other nodes; a collider would meet the traffic.
    for (const char* path : {"Scene/Battle/Widget/GoldCoin", "Scene/Battle/Effects/WinFX"}) {
        SCOPED_TRACE(path);
        Node* root = Load(path);
        ASSERT_NE(root, nullptr);
        // Placement by position alone leaves any turn or scale saved on the root visible in the
        // game, so both must be neutral.
        EXPECT_EQ(root->localRotation(), Quat::identity());
        EXPECT_EQ(root->localScale(), Vec3::one());
        EXPECT_FALSE(All<MeshRenderer>(*root).empty());
        EXPECT_TRUE(All<Collider>(*root).empty());
        EXPECT_TRUE(All<Rigidbody>(*root).empty());
    }
}

// ---- the layer table ----

TEST_F(Map01Test, TheCollisionMatrixKeepsOnlyUselessPairsApart) {
    EXPECT_EQ(Layer("EnemyChecker"), 15);
    EXPECT_EQ(Layer("Ragdoll"), 16);
    // Layers that meet only the layers listed; every pair not ruled here collides.
    const std::map<std::string, std::set<std::string>> only = {
        {"EnemyChecker", {"Boss"}},  // the rival checker looks for the rival
        {"Ragdoll", {"Ground"}},     // falling bones, kept off their own character
        // The vehicles' checkers look for traffic and for characters.
        {"VehicleChecker", {"Car", "Boss", "Player"}}};
    const std::set<std::pair<std::string, std::string>> apart = {{"Car", "Car"}, {"Car", "Ground"}};
    // A layer listed in "only" follows its list, and if both layers are listed, each must name the
    // other. Ragdoll with Ground collides, while Ragdoll with Car does not. VehicleChecker with
    // EnemyChecker does not either, as neither names the other. The "apart" pairs are consulted
    // just for unlisted layers, in both orders, because the set stores each pair once.
    const auto collides = [&](const std::string& a, const std::string& b) {
        const auto ruleA = only.find(a), ruleB = only.find(b);
        if (ruleA != only.end() || ruleB != only.end())
            return (ruleA == only.end() || ruleA->second.count(b) > 0) &&
                   (ruleB == only.end() || ruleB->second.count(a) > 0);
        return apart.count({a, b}) == 0 && apart.count({b, a}) == 0;
    };
    // The names come from the loaded table, so a layer added there is tested at once and expected
    // to collide with all unlisted layers until a rule is written for it. The loops below visit
    // both orders of a pair and each layer with itself, which also checks that the matrix is
    // symmetric.
    std::vector<std::string> names;
    for (int l = 0; l < LayerMask::kCount; ++l)
        if (!LayerMask::LayerToName(l).empty()) names.push_back(LayerMask::LayerToName(l));
    for (const std::string& a : names)
        for (const std::string& b : names)
            EXPECT_EQ(!Physics::GetIgnoreLayerCollision(Layer(a.c_str()), Layer(b.c_str())),
                      collides(a, b))
                << a << " / " << b;
}

// ---- the map under the level controller ----

TEST_F(Map01Test, TheLevelControllerFindsTheActorsAndTheTrafficDrives) {
    Time::setFixedDeltaTime(1.0f / 60.0f);
    Node* controllerNode = Node::Create("BattleController");
    auto* controller = controllerNode->AddComponent<MBattleController>();
    auto* config = Node::Create("Config")->AddComponent<MBattleDataConfig>();
    auto prefab = Resources::Load<Prefab>(kMapPath);
    ASSERT_TRUE(prefab);
    auto* map = Instantiate(prefab, controllerNode)->GetComponent<MBattle3DScene>();
    ASSERT_NE(map, nullptr);
    auto record = std::make_shared<GameBattleData>();
    record->level = 1;
    record->mapId = 1;
    controller->InitBattle(record, 1, map, config);

    ASSERT_NE(controller->me(), nullptr);
    ASSERT_NE(controller->enemy(), nullptr);
    ASSERT_NE(controller->resultChecker(), nullptr);
    EXPECT_EQ(controller->roads().size(), 4u);
    ASSERT_GE(controller->vehicles().size(), 12u);
    // Dropped from above the ground, the player lands: the bones hanging from the ragdoll
    // anchor neither hold it up nor drag it.
    controller->me()->node().setPosition({0, 1.5f, 0});
    Frames(5);

    std::vector<Vec3> before;
    // Recorded after the settling frames and before GameStart, so the comparison measures driving
    // alone. It pairs entries by index and so relies on the controller keeping its vehicle list in
    // the same order.
    for (const Ref<Vehicle>& v : controller->vehicles()) before.push_back(v->node().position());
    controller->GameStart();
    Frames(60);
    for (size_t i = 0; i < before.size(); ++i) {
        const Vehicle& v = *controller->vehicles()[i];
        // This needs a run short enough that no vehicle loops back to its lane's start, which
        // would lower its z. The furthest start allowed is z = 200 and the lanes end at 230.
        EXPECT_GT(v.node().position().z, before[i].z + 1) << v.node().name() << " drives along +z";
    }
    // Both characters stand on the ground.
    EXPECT_NEAR(controller->me()->node().position().y, 0, 0.05f);
    EXPECT_NEAR(controller->enemy()->node().position().y, 0, 0.05f);
    EXPECT_FALSE(controller->me()->Rigidbody()->isKinematic());
    // The rival's prefab is saved kinematic, so this shows that starting the level has released
    // its body to physics.
    EXPECT_FALSE(controller->enemy()->Rigidbody()->isKinematic());
}

}  // namespace
}  // namespace rc::test::map01_test
