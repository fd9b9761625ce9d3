// Props the characters set off: the helicopter that takes the rival away, the zone that
// holds the player still, and the water that splashes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/assets/Prefab.hpp"
#include "game/Gameplay/Props/Helicopter.hpp"
#include "game/Gameplay/Props/Motor.hpp"
#include "game/Gameplay/Props/Water.hpp"
#include "tests/game/Gameplay/Vehicle/TestLevel.hpp"

namespace rc::test {
namespace {

// A map without recordings for its rival, so the rival stands wherever a test puts it.
constexpr int kMapWithoutRecordings = 99;

class CharacterProps : public TestLevel {
  protected:
    CharacterProps() {
        player = AddRole<Player>("Player", {0, 0, 0}, "Player");
        enemy = AddRole<Enemy>("Enemy", {0, 0, -20}, "Boss");
    }

    void Start() {
        InitLevel(1, kMapWithoutRecordings);
        Frames(1);
        ASSERT_NE(player->curAction(), nullptr);
        ASSERT_NE(enemy->curAction(), nullptr);
    }

    // A trigger box carrying T at `pos`.
    template <class T>
    T* AddVolume(const std::string& name, const Vec3& pos, const Vec3& size) {
        Node* n = Node::Create(name, logic);
        n->setPosition(pos);
        auto* box = n->AddComponent<BoxCollider>();
        box->setIsTrigger(true);
        box->setSize(size);
        return n->AddComponent<T>();
    }

    Player* player = nullptr;
    Enemy* enemy = nullptr;
};

TEST_F(CharacterProps, TheHelicopterTakesOnlyTheRivalAndFliesOffUpAndAlongZ) {
    auto* heli = AddVolume<Helicopter>("Helicopter", {20, 0, 20}, {3, 3, 3});
    heli->speed = 2.5f;
    Start();

    player->node().setPosition({20, 0, 20});
    Frames(5);
    EXPECT_FALSE(heli->moved());
    EXPECT_EQ(heli->node().position(), Vec3(20, 0, 20));
    EXPECT_TRUE(player->node().activeInHierarchy());

    player->node().setPosition({0, 0, 0});
    enemy->node().setPosition({20, 0, 20});
    Frames(1);
    EXPECT_TRUE(heli->moved());
    EXPECT_FALSE(enemy->node().activeSelf());
    EXPECT_FALSE(enemy->isActiveAndEnabled());
    EXPECT_TRUE(player->node().activeInHierarchy());

    // A second's flight: `speed` units up and `speed` units along world z, none sideways.
    const Vec3 from = heli->node().position();
    Frames(60);
    const Vec3 flown = heli->node().position() - from;
    EXPECT_NEAR(flown.x, 0, 1e-5f);
    EXPECT_NEAR(flown.y, 2.5f, 1e-3f);
    EXPECT_NEAR(flown.z, 2.5f, 1e-3f);

    // The rival is out of play for good: it neither moves nor comes back.
    const Vec3 rivalAt = enemy->node().position();
    Frames(30);
    EXPECT_EQ(enemy->node().position(), rivalAt);
    EXPECT_FALSE(enemy->node().activeSelf());
}

TEST_F(CharacterProps, AMotorZoneClearsThePlayersMoveEveryPhysicsStep) {
    AddVolume<Motor>("Motor", {0, 0, 0}, {4, 4, 4});
    Start();

    int stops = CountLog("Player stop move");
    for (int i = 0; i < 30; ++i) {
        player->OptMove({0, 0, 1});
        // The joypad's move is in force until the zone clears it at the next step.
        ASSERT_EQ(player->ctrlMoveVec(), Vec3(0, 0, 3));
        Frames(1);
        ASSERT_EQ(player->ctrlMoveVec(), Vec3::zero());
    }
    EXPECT_EQ(player->node().position(), Vec3::zero());
    EXPECT_GE(CountLog("Player stop move") - stops, 30);

    // The rival is not held, and neither is the player once it is out of the zone.
    enemy->node().setPosition({0, 0, 0});
    player->node().setPosition({10, 0, 0});
    for (int i = 0; i < 30; ++i) {
        player->OptMove({0, 0, 1});
        enemy->OptMove({0, 0, 1});
        Frames(1);
    }
    EXPECT_NEAR(player->node().position().z, 1.5f, 0.06f);
    EXPECT_NEAR(enemy->node().position().z, 1.5f, 0.06f);
}

TEST_F(CharacterProps, WaterSplashesOnTheSurfaceUnderThePlayerOnEveryEntry) {
    auto splash = std::make_shared<Prefab>(Node::CreateDetached("Splash"));
    splash->root().setLocalRotation(Quat::Euler(0, 90, 0));
    auto* water = AddVolume<Water>("Water", {30, -0.5f, 0}, {10, 1, 10});
    water->splash = splash;
    Start();
    auto splashes = [&] {
        std::vector<Node*> out;
        for (const auto& root : scene().roots())
            if (root->name() == "Splash") out.push_back(root.get());
        return out;
    };

    // The rival does not splash.
    enemy->node().setPosition({30, 0, 0});
    Frames(3);
    EXPECT_FALSE(water->splashed);
    EXPECT_TRUE(splashes().empty());
    enemy->node().setPosition({0, 0, -20});

    player->node().setPosition({32, 0.5f, 1});
    Frames(3);
    EXPECT_TRUE(water->splashed);
    ASSERT_EQ(splashes().size(), 1u);
    Node* first = splashes()[0];
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_NEAR(Vec3::Distance(first->position(), {32, -0.5f, 1}), 0, 1e-5f);
    EXPECT_NEAR(Quat::Angle(first->rotation(), Quat::Euler(0, 90, 0)), 0, 0.01f);

    // Staying in is one entry; leaving and coming back is another.
    player->node().setPosition({0, 0, 0});
    Frames(2);
    player->node().setPosition({28, 0, -2});
    Frames(2);
    ASSERT_EQ(splashes().size(), 2u);
    EXPECT_NEAR(Vec3::Distance(splashes()[1]->position(), {28, -0.5f, -2}), 0, 1e-5f);
}

TEST_F(CharacterProps, WaterWithoutASplashTemplateOnlyNotesTheEntry) {
    auto* water = AddVolume<Water>("Water", {30, -0.5f, 0}, {10, 1, 10});
    Start();
    const size_t roots = scene().rootCount();
    player->node().setPosition({30, 0, 0});
    Frames(2);
    EXPECT_TRUE(water->splashed);
    EXPECT_EQ(scene().rootCount(), roots);
}

}  // namespace
}  // namespace rc::test
