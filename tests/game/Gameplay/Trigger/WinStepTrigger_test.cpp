/*
 * Checks the reward steps at the end of a level. A player entering a step gets its multiplier if
 * it is higher than the one held, and after a delay an effect appears under the step at the
 * player's position. Someone else on the Npc layer uses the step up first and leaves nothing for
 * the player. The effect is loaded from a temporary resource store, so each test chooses whether
 * it exists.
 */
#include "game/Gameplay/Trigger/WinStepTrigger.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../Vehicle/TestLevel.hpp"
#include "framework/Utils/DelayDestroy.hpp"

namespace rc {
namespace {

class WinStepTriggerTest : public test::TestLevel {
  protected:
    WinStepTriggerTest() {
        player = AddRole<Player>("Player", {0, 0, -20}, "Player");
        InitLevel();
    }

    // A resource store that has the win effect, or lacks it.
    void UseStore(bool withWinFX) {
        if (withWinFX) {
            const std::filesystem::path dir = store.path() / "Scene/Battle/Effects";
            std::filesystem::create_directories(dir);
            std::ofstream(dir / "WinFX.prefab") << R"({"name": "WinFX"})";
        }
        // The root is set in both cases. Without the file, the store is valid but the effect
        // cannot be found.
        Resources::SetRoot(store.path());
    }

    WinStepTrigger* AddStep(const std::string& name, const Vec3& pos, int multi) {
        Node* n = Node::Create(name, logic);
        n->setPosition(pos);
        auto* box = n->AddComponent<BoxCollider>();
        box->setIsTrigger(true);
        box->setSize({2, 2, 2});
        auto* step = n->AddComponent<WinStepTrigger>();
        step->multi = multi;
        // The step's own effect is a child with a different name from the spawned one, so
        // Effects() does not count it.
        step->hitFX = Node::Create("HitFX", n);
        return step;
    }

    // A moving body on a layer, as characters other than the player have.
    Node* AddWalker(const std::string& name, const Vec3& pos, const char* layer) {
        Node* n = Node::Create(name, logic);
        n->setLayer(LayerMask::NameToLayer(layer));
        n->setPosition(pos);
        // The kinematic body lets a walker that is moved by its position still produce trigger
        // contacts.
        n->AddComponent<Rigidbody>()->setIsKinematic(true);
        n->AddComponent<BoxCollider>()->setSize({0.5f, 0.5f, 0.5f});
        return n;
    }

    static std::vector<Node*> Effects(const WinStepTrigger* step) {
        std::vector<Node*> out;
        // Only direct children count, so this also checks that the effect is hung on the step
        // itself.
        for (const auto& child : step->node().children())
            if (child->name() == "WinFX") out.push_back(child.get());
        return out;
    }

    test::TempDir store;
    Player* player = nullptr;
};

TEST_F(WinStepTriggerTest, HidesItsEffectUntilShown) {
    WinStepTrigger* step = AddStep("Step", {0, 0, 0}, 2);
    auto* bare = AddStep("Bare", {0, 0, 50}, 2);
    bare->hitFX = nullptr;
    // The step hides its effect once it has run a frame, not when the component is added.
    Frames(1);
    EXPECT_FALSE(step->hitFX->activeSelf());
    step->ShowHitFX();
    EXPECT_TRUE(step->hitFX->activeSelf());
    // A step without an effect must accept the call and do nothing.
    bare->ShowHitFX();
}

TEST_F(WinStepTriggerTest, TheHigherStepRewardsAndEveryEntrySpawnsTheEffectLater) {
    UseStore(true);
    WinStepTrigger* three = AddStep("Step3", {0, 0, 0}, 3);
    WinStepTrigger* two = AddStep("Step2", {0, 0, 10}, 2);
    Frames(1);

    player->node().setPosition({0, 0, 0});
    Frames(3);
    EXPECT_EQ(player->multi(), 3);
    // A player's entry does not set the flag. Only the Npc layer test below expects it.
    EXPECT_FALSE(three->hit);
    EXPECT_TRUE(Effects(three).empty());

    player->node().setPosition({0, 0, 10});
    Frames(3);
    // The second step offers 2, which is less than the 3 already held, so the reward stays and the
    // log line is not repeated. Its effect still comes.
    EXPECT_EQ(player->multi(), 3);
    EXPECT_FALSE(two->hit);
    EXPECT_EQ(CountLog("multiple rewards"), 1);

    // Each effect goes where the player is when its delay ends.
    player->node().setPosition({0.5f, 0, 10.5f});
    // One second is longer than the delay of both entries, so both effects are there afterwards.
    Frames(60);
    const std::vector<Node*> first = Effects(three);
    const std::vector<Node*> second = Effects(two);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_TRUE(second[0]->activeInHierarchy());
    EXPECT_NE(second[0]->GetComponent<DelayDestroy>(), nullptr);
    const Vec3 at = second[0]->position();
    EXPECT_NEAR(at.x, 0.5f, 1e-4f);
    // The effect is raised 0.1 above the player, who stands at y = 0.
    EXPECT_NEAR(at.y, 0.1f, 1e-4f);
    EXPECT_NEAR(at.z, 10.5f, 1e-4f);
}

TEST_F(WinStepTriggerTest, ANonPlayerOnTheNpcLayerUsesTheStepUp) {
    UseStore(true);
    WinStepTrigger* step = AddStep("Step", {0, 0, 0}, 3);
    Node* npc = AddWalker("Npc", {0, 0, 20}, "Npc");
    Frames(1);
    npc->setPosition({0, 0, 0});
    Frames(3);
    EXPECT_TRUE(step->hit);

    player->node().setPosition({0, 0, 0});
    Frames(70);
    // -1 means that no reward was given. The 70 frames outlast the delay, so an effect that was
    // merely late would show up too.
    EXPECT_EQ(player->multi(), -1);
    EXPECT_TRUE(Effects(step).empty());
}

TEST_F(WinStepTriggerTest, OtherLayersAreIgnored) {
    WinStepTrigger* step = AddStep("Step", {0, 0, 0}, 4);
    Node* other = AddWalker("Crate", {0, 0, 20}, "Default");
    Frames(1);
    // The crate sits on the step first and must not use it up, so the player still gets the full
    // 4.
    other->setPosition({0, 0, 0});
    Frames(3);
    EXPECT_FALSE(step->hit);
    player->node().setPosition({0, 0, 0});
    Frames(3);
    EXPECT_EQ(player->multi(), 4);
}

TEST_F(WinStepTriggerTest, AMissingEffectIsSkipped) {
    UseStore(false);
    WinStepTrigger* step = AddStep("Step", {0, 0, 0}, 2);
    Frames(1);
    player->node().setPosition({0, 0, 0});
    Frames(70);
    // The reward does not depend on the effect: it is granted although the prefab is missing.
    EXPECT_EQ(player->multi(), 2);
    EXPECT_TRUE(Effects(step).empty());
}

TEST_F(WinStepTriggerTest, AStepGoneDuringTheDelayGetsNoEffect) {
    UseStore(true);
    WinStepTrigger* kept = AddStep("Kept", {0, 0, 0}, 2);
    WinStepTrigger* gone = AddStep("Gone", {0, 0, 10}, 3);
    Frames(1);
    player->node().setPosition({0, 0, 0});
    Frames(3);
    player->node().setPosition({0, 0, 10});
    Frames(3);
    EXPECT_EQ(player->multi(), 3);
    // The step disappears while its effect is still pending. The delayed work has to notice this,
    // and the other step must still get its own effect.
    DestroyImmediate(&gone->node());
    Frames(70);
    EXPECT_EQ(Effects(kept).size(), 1u);
}

}  // namespace
}  // namespace rc
