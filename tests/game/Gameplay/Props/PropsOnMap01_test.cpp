// Props placed on map 1 and played headless with the level's own characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.hpp"
#include "game/Battle/MBattle3DScene.hpp"
#include "game/Gameplay/Enemy/Enemy.hpp"
#include "game/Gameplay/Harness/HeadlessLevel.hpp"
#include "game/Gameplay/Player/Player.hpp"
#include "game/Gameplay/Props/Helicopter.hpp"
#include "game/Gameplay/Props/Motor.hpp"

namespace rc::props_on_map01_test {
namespace {

constexpr int kMaxFrames = 60 * 90;

// A trigger box carrying T among the map's logic items.
template <class T>
LevelHarness::Options WithVolume(const Vec3& pos, const Vec3& size, T** made) {
    LevelHarness::Options options;
    options.prepareMap = [=](MBattle3DScene& map) {
        Node* n = Node::Create(T::StaticType().name(), map.logicItemsParent());
        n->setPosition(pos);
        auto* box = n->AddComponent<BoxCollider>();
        box->setIsTrigger(true);
        box->setSize(size);
        *made = n->AddComponent<T>();
    };
    return options;
}

// The harness's joypad, held straight ahead, reaches the player after the player's own
// frame, as the level's interface does: each move is in force from the next physics step
// on, and the zone clears it on that step.
TEST(PropsOnMap01, APlayerHeldInAMotorZoneAtTheStartCannotStopTheRival) {
    for (const bool withZone : {false, true}) {
        Motor* zone = nullptr;
        HeadlessLevel level(7);
        LevelHarness::Options options;
        if (withZone) options = WithVolume<Motor>({0, 1, 0}, {3, 4, 3}, &zone);
        ASSERT_TRUE(
            level.Load(options, std::make_shared<LevelScript>(
                                    std::vector<LevelScript::Entry>{{0, JoypadOp::Move({0, 1})}})));
        Player* me = level.controller()->me();
        for (int i = 0; i < 121; ++i) level.Frame();
        const float walked = me->node().position().z;
        if (!withZone) {
            EXPECT_GT(walked, 5.0f);
            continue;
        }
        EXPECT_LT(std::abs(walked), 0.01f);
        for (int i = 0; i < kMaxFrames && !level.harness()->result(); ++i) {
            level.Frame();
            if (!me->dead()) {
                ASSERT_LT(std::abs(me->node().position().z), 0.01f);
            }
        }
        ASSERT_TRUE(level.harness()->result());
        EXPECT_FALSE(level.harness()->result()->win);
    }
}

TEST(PropsOnMap01, AHelicopterOnTheRivalsWayTakesItOutOfTheLevel) {
    Helicopter* heli = nullptr;
    HeadlessLevel level(7);
    ASSERT_TRUE(level.Load(WithVolume<Helicopter>({0, 1, 6}, {2, 4, 2}, &heli)));
    ASSERT_NE(heli, nullptr);
    Enemy* rival = level.controller()->enemy();
    ASSERT_NE(rival, nullptr);
    for (int i = 0; i < 5; ++i) level.Frame();
    EXPECT_TRUE(heli->moved());
    EXPECT_FALSE(rival->node().activeSelf());
    const Vec3 rivalAt = rival->node().position();
    const Vec3 heliAt = heli->node().position();
    const int frames = level.RunToOutcome(60 * 30);
    // Nobody reaches the goal and nobody is caught: the level stays undecided.
    EXPECT_EQ(frames, 60 * 30);
    EXPECT_EQ(level.harness()->result(), nullptr);
    EXPECT_EQ(rival->node().position(), rivalAt);
    const Vec3 flown = heli->node().position() - heliAt;
    EXPECT_NEAR(flown.y, 4.0f * frames / 60, 0.01f);
    EXPECT_NEAR(flown.z, 4.0f * frames / 60, 0.01f);
}

}  // namespace
}  // namespace rc::props_on_map01_test
