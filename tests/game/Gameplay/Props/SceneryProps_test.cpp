// Props that move scenery: the spinner and the path follower.
#include <gtest/gtest.h>

#include <vector>

#include "game/Gameplay/Props/MovePathObj.hpp"
#include "game/Gameplay/Props/Rotate.hpp"
#include "support/EngineTest.hpp"

namespace rc::test {
namespace {

using SceneryProps = EngineTest;

TEST_F(SceneryProps, ASpinnerTurnsAboutItsOwnAxesByDegreesPerSecond) {
    // The same second of turning at either frame rate.
    for (const int fps : {60, 30}) {
        Node* n = Node::Create("Fan");
        n->setLocalRotation(Quat::Euler(90, 0, 0));
        auto* spin = n->AddComponent<Rotate>();
        spin->speed = 2;
        spin->eulerAngles = {0, 45, 0};
        Frames(fps, 1.0 / fps);
        // 90 degrees about the fan's own up axis, which the tilt has laid along world -z.
        const Quat expected = Quat::Euler(90, 0, 0) * Quat::AngleAxis(90, Vec3::up());
        EXPECT_LT(Quat::Angle(n->localRotation(), expected), 0.05f) << fps << " fps";
        EXPECT_GT(Quat::Angle(n->localRotation(),
                              Quat::AngleAxis(90, Vec3::up()) * Quat::Euler(90, 0, 0)),
                  45.0f);
        DestroyImmediate(n);
    }
}

class PathFollower : public EngineTest {
  protected:
    // A mover at the origin under "Level", carrying its path: points at (4, 0, 0),
    // (4, 0, 4) and (0, 0, 4).
    PathFollower() {
        level = Node::Create("Level");
        Node* n = Node::Create("Boat", level);
        path = Node::Create("Path", n);
        for (const Vec3& p : {Vec3(4, 0, 0), Vec3(4, 0, 4), Vec3(0, 0, 4)})
            Node::Create("P", path)->setPosition(p);
        mover = n->AddComponent<MovePathObj>();
        mover->pointsParent = path;
        mover->moveSpeed = 6;
    }

    Node* level = nullptr;
    Node* path = nullptr;
    MovePathObj* mover = nullptr;
};

TEST_F(PathFollower, ItLoopsThroughItsPointsSwitchingWithinAFifthOfAUnit) {
    Frames(1);
    // The points no longer ride on the mover.
    EXPECT_EQ(path->parent(), level);
    ASSERT_EQ(mover->pathPoints().size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(mover->pathPoints()[i].get(), path->GetChild(i));

    const std::vector<Vec3> points{{4, 0, 0}, {4, 0, 4}, {0, 0, 4}};
    std::vector<int> visits;
    Vec3 before = mover->node().position();
    int index = mover->index();
    // Two and a bit rounds of the loop.
    for (int f = 0; f < 2000 && visits.size() < 7; ++f) {
        Frames(1);
        if (mover->index() != index) {
            // It switched on reaching the old target, and not one frame earlier.
            EXPECT_LT(Vec3::Distance(before, points[index]), MovePathObj::kArriveDistance);
            visits.push_back(mover->index());
            index = mover->index();
        } else {
            EXPECT_GE(Vec3::Distance(before, points[index]), MovePathObj::kArriveDistance);
        }
        // Never faster than its speed.
        EXPECT_LE(Vec3::Distance(before, mover->node().position()), 0.1f + 1e-4f);
        before = mover->node().position();
    }
    EXPECT_EQ(visits, (std::vector<int>{1, 2, 0, 1, 2, 0, 1}));
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(path->GetChild(i)->position(), points[i]);
}

TEST_F(PathFollower, ItFacesWhereItGoesUnlessToldNotTo) {
    Frames(5);
    EXPECT_LT(Quat::Angle(mover->node().rotation(), Quat::Euler(0, 90, 0)), 0.01f);

    // The second leg runs along +z, from just short of the first point.
    while (mover->index() == 0) Frames(1);
    Frames(2);
    EXPECT_LT(Quat::Angle(mover->node().rotation(), Quat::identity()), 3.0f);

    // The third leg runs along -x, but the mover no longer turns.
    mover->focusDir = false;
    const Quat kept = mover->node().rotation();
    while (mover->index() == 1) Frames(1);
    Frames(5);
    EXPECT_EQ(mover->node().rotation(), kept);
}

TEST_F(PathFollower, WithoutPointsItSettlesAtTheOrigin) {
    for (const bool emptyParent : {true, false}) {
        Node* n = Node::Create("Drifter", level);
        n->setPosition({1, 0, 0});
        auto* drifter = n->AddComponent<MovePathObj>();
        if (emptyParent) drifter->pointsParent = Node::Create("NoPoints", n);
        Frames(60);
        EXPECT_TRUE(drifter->pathPoints().empty());
        EXPECT_EQ(drifter->index(), 0);
        EXPECT_LT(n->position().magnitude(), MovePathObj::kArriveDistance);
        DestroyImmediate(n);
    }
}

}  // namespace
}  // namespace rc::test
