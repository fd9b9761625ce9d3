/*
 * Checks the helpers of OrvoFunctions: text for times and names, rounding, rotation, searches and
 * changes in a node tree, and a blocking test by ray. The text and rounding helpers are driven by
 * tables of cases. The node tests share a small tree with one inactive branch, as the search and
 * layer helpers leave such branches out. The ray test replaces the physics world with a recorder,
 * so it checks the ray that is built and needs no real collision.
 */
#include "framework/Utils/OrvoFunctions.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Node.hpp"
#include "engine/physics/Physics.hpp"
#include "support/EngineTest.hpp"

namespace rc {
namespace {

// One time in seconds with both expected texts: days, hours, minutes and seconds, and minutes with
// seconds only.
struct TimeCase {
    double seconds;
    const char* dhms;
    const char* ms;
};

class TimeTextTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeTextTest, FormatsWholeSeconds) {
    EXPECT_EQ(OrvoFunctions::TimeToDHMS(GetParam().seconds), GetParam().dhms);
    EXPECT_EQ(OrvoFunctions::TimeToMS(GetParam().seconds), GetParam().ms);
}

// Fractions are cut off, so 59.99 stays at 59. The day part appears only from 86400 s on, while
// the short form lets minutes grow without limit: 3725 s is 01:02:05 or 62:05. The clamp leaves
// 2147483647 s, which is 24855 days and 11647 s, or 03:14:07. NaN is shown as zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeTextTest,
    ::testing::Values(TimeCase{0, "00:00:00", "00:00"}, TimeCase{59, "00:00:59", "00:59"},
                      TimeCase{59.99, "00:00:59", "00:59"}, TimeCase{3725, "01:02:05", "62:05"},
                      TimeCase{86399.9, "23:59:59", "1439:59"},
                      TimeCase{86400, "1d 00:00:00", "1440:00"},
                      TimeCase{90061, "1d 01:01:01", "1501:01"},
                      TimeCase{10 * 86400 + 5, "10d 00:00:05", "14400:05"},
                      // Negative times keep their sign inside each two-digit field.
                      TimeCase{-5, "00:00:-05", "00:-05"},
                      // Beyond the 32-bit range the seconds are clamped.
                      TimeCase{1e12, "24855d 03:14:07", "35791394:07"},
                      TimeCase{std::numeric_limits<double>::quiet_NaN(), "00:00:00", "00:00"}));

struct RoundCase {
    float value;
    int round;
    float expected;
};

class FloatRoundTest : public ::testing::TestWithParam<RoundCase> {};

// The second argument is the number of steps per unit: -1.239 times 100 is -123.9, which is cut to
// -123 and gives -1.23. Rounding down would give -1.24.
TEST_P(FloatRoundTest, TruncatesTowardZero) {
    EXPECT_EQ(OrvoFunctions::FloatRound(GetParam().value, GetParam().round), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FloatRoundTest,
                         ::testing::Values(RoundCase{-1.239f, 100, -1.23f},
                                           RoundCase{1.239f, 100, 1.23f}, RoundCase{2.5f, 1, 2.0f},
                                           RoundCase{-2.5f, 1, -2.0f}, RoundCase{0.99f, 10, 0.9f},
                                           RoundCase{7.0f, 100, 7.0f}));

struct NameCase {
    const char* name;
    bool showExtend;
    const char* expected;
};

class GetShowedNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(GetShowedNameTest, CutsLongNamesByCharacters) {
    EXPECT_EQ(OrvoFunctions::GetShowedName(GetParam().name, GetParam().showExtend),
              GetParam().expected);
}

// Names of up to nine characters stay whole; longer ones are cut to eight, with dots added only if
// showExtend is set. A nine-character name is therefore never shortened to eight plus dots. The
// Chinese and emoji cases show that whole characters are counted and not UTF-8 bytes: nine emoji
// take 36 bytes and still fit.
INSTANTIATE_TEST_SUITE_P(
    Cases, GetShowedNameTest,
    ::testing::Values(NameCase{"", true, ""}, NameCase{"abc", true, "abc"},
                      NameCase{"abcdefghi", true, "abcdefghi"},
                      NameCase{"abcdefghij", true, "abcdefgh..."},
                      NameCase{"abcdefghij", false, "abcdefgh"},
                      NameCase{"一二三四五六七八九", true, "一二三四五六七八九"},
                      NameCase{"一二三四五六七八九十", true, "一二三四五六七八..."},
                      NameCase{"ab一二三四五六七八", false, "ab一二三四五六"},
                      NameCase{"😀😀😀😀😀😀😀😀😀", true, "😀😀😀😀😀😀😀😀😀"},
                      NameCase{"😀😀😀😀😀😀😀😀😀😀", true, "😀😀😀😀😀😀😀😀..."}));

TEST(OrvoFunctionsTest, ClockwiseRotateAroundTurnsAboutMinusZ) {
    const Vec3 a = OrvoFunctions::ClockwiseRotateAround({1, 0, 0}, {0, 0, 0}, 90);
    EXPECT_NEAR(a.x, 0, 1e-6f);
    EXPECT_NEAR(a.y, -1, 1e-6f);
    EXPECT_NEAR(a.z, 0, 1e-6f);
    const Vec3 b = OrvoFunctions::ClockwiseRotateAround({2, 1, 5}, {1, 1, 5}, 180);
    // The point lies one unit to the right of the pivot, so half a turn puts it one unit to the
    // left, at x = 0.
    EXPECT_NEAR(b.x, 0, 1e-6f);
    EXPECT_NEAR(b.y, 1, 1e-6f);
    EXPECT_NEAR(b.z, 5, 1e-6f);
    const Vec3 c = OrvoFunctions::ClockwiseRotateAround({0, 1, 3}, {0, 0, 0}, 90);
    EXPECT_NEAR(c.x, 1, 1e-6f);
    EXPECT_NEAR(c.y, 0, 1e-6f);
    EXPECT_NEAR(c.z, 3, 1e-6f) << "depth along the axis is kept";
}

// Builds a tree with three nodes of the same name, so that a search result reveals the order of
// the search and which branches it skipped.
class OrvoNodesTest : public test::EngineTest {
  protected:
    // root
    //   a
    //     target      (first by depth-first order)
    //   hidden (inactive)
    //     target
    //   b
    //     target
    void SetUp() override {
        root = Node::Create("root");
        a = Node::Create("a", root);
        aTarget = Node::Create("target", a);
        hidden = Node::Create("hidden", root);
        hiddenTarget = Node::Create("target", hidden);
        hidden->SetActive(false);
        b = Node::Create("b", root);
        bTarget = Node::Create("target", b);
    }
    Node *root, *a, *aTarget, *hidden, *hiddenTarget, *b, *bTarget;
};

TEST_F(OrvoNodesTest, FindInChildSearchesDepthFirstAmongActiveNodes) {
    EXPECT_EQ(OrvoFunctions::FindInChild(root, "target"), aTarget);
    EXPECT_EQ(OrvoFunctions::FindInChild(root, "root"), root);
    // The start node is tested as well, so a search that begins at an inactive node finds nothing.
    EXPECT_EQ(OrvoFunctions::FindInChild(hidden, "target"), nullptr);
    EXPECT_EQ(OrvoFunctions::FindInChild(root, "hidden"), nullptr);
    a->SetActive(false);
    // With its parent inactive, the first target is passed over although its own flag is still
    // set.
    EXPECT_EQ(OrvoFunctions::FindInChild(root, "target"), bTarget);
    EXPECT_EQ(OrvoFunctions::FindInChild(root, "nothing"), nullptr);
    EXPECT_EQ(OrvoFunctions::FindInChild(nullptr, "target"), nullptr);
}

TEST_F(OrvoNodesTest, SetLayerReachesTheNodeAndItsActiveDescendants) {
    OrvoFunctions::SetLayerWithChilds(root, 8);
    for (Node* n : {root, a, aTarget, b, bTarget}) EXPECT_EQ(n->layer(), 8) << n->name();
    EXPECT_EQ(hidden->layer(), 0);
    // This node is not switched off itself; it is left out because the walk stops at its inactive
    // parent.
    EXPECT_EQ(hiddenTarget->layer(), 0);
    OrvoFunctions::SetGameObjLayer(b, 9);
    EXPECT_EQ(b->layer(), 9);
    EXPECT_EQ(bTarget->layer(), 9);
    EXPECT_EQ(a->layer(), 8);
}

// A component without behaviour, used to fill a list of component references.
class Marker : public Component {
    RC_COMPONENT(Marker, Component)
};

TEST_F(OrvoNodesTest, ClearListDestroysLiveNodesAndEmptiesTheList) {
    // The empty reference at the end must be skipped and not destroyed.
    std::vector<Ref<Node>> list{Ref<Node>(a), Ref<Node>(b), Ref<Node>()};
    Ref<Node> aRef(a), bRef(b), rootRef(root);
    OrvoFunctions::ClearList(&list);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(aRef) << "destroyed at the end of the frame";
    Frames(1);
    EXPECT_FALSE(aRef);
    EXPECT_FALSE(bRef);
    EXPECT_TRUE(rootRef);
    // A null list is accepted and ignored. The cast gives the null pointer the type from which the
    // element type is known.
    OrvoFunctions::ClearList(static_cast<std::vector<Ref<Node>>*>(nullptr));
}

TEST_F(OrvoNodesTest, ClearListOfComponentsDestroysTheirNodes) {
    Marker* m = bTarget->AddComponent<Marker>();
    Marker* gone = aTarget->AddComponent<Marker>();
    std::vector<Ref<Marker>> list{Ref<Marker>(m), Ref<Marker>(gone)};
    // Destroying the node at once leaves a dead component reference in the list before it is
    // cleared.
    DestroyImmediate(aTarget);
    Ref<Node> bTargetRef(bTarget), bRef(b);
    OrvoFunctions::ClearList(&list);
    Frames(1);
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(bTargetRef);
    EXPECT_TRUE(bRef);
    OrvoFunctions::ClearList(static_cast<std::vector<Ref<Marker>>*>(nullptr));
}

// Records the one ray it is asked about.
class RecordingQueries : public PhysicsQueries {
  public:
    bool Raycast(const Ray& r, RaycastHit& hit, float maxDistance, int layerMask,
                 QueryTriggerInteraction) override {
        ray = r;
        distance = maxDistance;
        mask = layerMask;
        // A recognisable value that shows the caller's hit structure is passed through and filled.
        hit.distance = 1.5f;
        return answer;
    }
    Ray ray;
    float distance = 0;
    int mask = 0;
    bool answer = true;
};

TEST(OrvoFunctionsTest, CheckBlockWithObjCastsAHorizontalRayAtHeightOne) {
    RecordingQueries world;
    // Physics now refers to a local object, so it must be reset before the test ends. The checks
    // in between are EXPECTs, which do not leave the function early and so cannot skip the reset.
    Physics::SetQueries(&world);
    RaycastHit hit;
    // Both heights are ignored: the ray starts at y = 1 and stays level. The offset is (3, 4) in x
    // and z, so the length is 5 and the direction (0.6, 0, 0.8).
    EXPECT_TRUE(OrvoFunctions::CheckBlockWithObj({1, 7, 2}, {4, -3, 6}, hit, 1 << 12));
    EXPECT_EQ(world.ray.origin, Vec3(1, 1, 2));
    EXPECT_NEAR(world.ray.direction.x, 0.6f, 1e-6f);
    EXPECT_EQ(world.ray.direction.y, 0.0f);
    EXPECT_NEAR(world.ray.direction.z, 0.8f, 1e-6f);
    EXPECT_FLOAT_EQ(world.distance, 5);
    EXPECT_EQ(world.mask, 1 << 12);
    EXPECT_EQ(hit.distance, 1.5f);
    world.answer = false;
    EXPECT_FALSE(OrvoFunctions::CheckBlockWithObj({0, 0, 0}, {1, 0, 0}, hit, -1));
    Physics::SetQueries(nullptr);
    EXPECT_FALSE(OrvoFunctions::CheckBlockWithObj({0, 0, 0}, {1, 0, 0}, hit, -1))
        << "without a physics world nothing is hit";
}

}  // namespace
}  // namespace rc
