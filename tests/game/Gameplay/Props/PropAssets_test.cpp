// Props as level assets set them: every field by its name, asset references included.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/assets/PrefabLoader.hpp"
#include "engine/assets/Resources.hpp"
#include "engine/platform/Log.hpp"
#include "framework/Utils/DelayDestroy.hpp"
#include "game/Gameplay/Props/BattleMapEditorPositionSign.hpp"
#include "game/Gameplay/Props/BlockEntity.hpp"
#include "game/Gameplay/Props/CarryPoses.hpp"
#include "game/Gameplay/Props/Helicopter.hpp"
#include "game/Gameplay/Props/Motor.hpp"
#include "game/Gameplay/Props/MovePathObj.hpp"
#include "game/Gameplay/Props/Portal.hpp"
#include "game/Gameplay/Props/Rotate.hpp"
#include "game/Gameplay/Props/SetPostion.hpp"
#include "game/Gameplay/Props/TestPlayer.hpp"
#include "game/Gameplay/Props/TestRigid.hpp"
#include "game/Gameplay/Props/Water.hpp"
#include "support/EngineTest.hpp"

namespace rc::test {
namespace {

// The props' own small resource store: two gate materials and a splash.
class PropAssets : public EngineTest {
  protected:
    // Level text names its components by "type", so each name must lead back to the very TypeInfo
    // of its class. The check runs before each test, and a failure here explains a prefab that
    // does not load below.
    PropAssets() {
        for (const TypeInfo* type :
             {&Helicopter::StaticType(), &Motor::StaticType(), &Water::StaticType(),
              &Portal::StaticType(), &StockPortal::StaticType(), &DoublePortal::StaticType(),
              &Rotate::StaticType(), &MovePathObj::StaticType(), &CarryPoses::StaticType(),
              &BlockEntity::StaticType(), &Obstacle::StaticType(), &SetPostion::StaticType(),
              &BattleMapEditorPositionSign::StaticType(), &TestPlayer::StaticType(),
              &TestRigid::StaticType(), &DelayDestroy::StaticType()})
            EXPECT_EQ(TypeInfo::Find(type->name()), type);
        // Asset references such as "Splash" and "Positive" are looked up under this root, so it
        // has to be set before a test loads its text.
        Resources::SetRoot(std::filesystem::path(ROADCHASE_TEST_FIXTURES) / "Props");
    }

    // The node found is used unchecked, so `path` must name a node that exists in the tree.
    // Whether the component is there is for the caller to check.
    template <class T>
    static const T* Get(const Node& root, const char* path) {
        return root.Find(path)->GetComponent<T>();
    }

    // Collects what is logged while a prefab loads, so that a failed load can print its errors
    // with the assertion.
    LogCapture log;
};

TEST_F(PropAssets, EveryPropReadsItsFieldsByName) {
    // Numbers and flags are mostly chosen away from the defaults tested further down (speed 6.5
    // against 4, focusDir false against true), so a field that is skipped cannot pass unnoticed.
    // Node references are paths from the prefab's root, and some point forward: Boat names Route
    // before Route appears, so they can only be resolved once the later nodes exist.
    std::shared_ptr<Prefab> prefab = PrefabLoader::FromText(R"({
      "name": "Props",
      "children": [
        {"name": "Heli", "components": [{"type": "Helicopter", "speed": 6.5}]},
        {"name": "Hold", "components": [{"type": "Motor"}]},
        {"name": "Pond", "components": [{"type": "Water", "splash": "Splash"}]},
        {"name": "Pair", "components": [{"type": "DoublePortal"}], "children": [
          {"name": "Plus", "components": [{"type": "Portal", "positive": true, "fillAmount": 0.25,
            "text": "×2", "positiveMaterial": "Positive", "negativeMaterial": "Negative"}]},
          {"name": "Minus", "components": [{"type": "StockPortal", "text": "-1",
            "negativeMaterial": "Negative"}]}]},
        {"name": "Fan", "components": [{"type": "Rotate", "speed": 3, "eulerAngles": [0, 0, 90]}]},
        {"name": "Boat", "components": [{"type": "MovePathObj", "pointsParent": "Route",
          "focusDir": false, "moveSpeed": 2.5}]},
        {"name": "Route"},
        {"name": "Rack", "components": [{"type": "CarryPoses", "m_Points": ["Route"]}]},
        {"name": "Block", "components": [{"type": "BlockEntity", "blockNpcYOffset": 0.5,
          "blockPlayerYOffet": 1.5, "top": "Block/Top"}], "children": [{"name": "Top"}]},
        {"name": "Rock", "components": [{"type": "Obstacle"}]},
        {"name": "Tool", "components": [{"type": "SetPostion", "source": ["Route", "Rock"],
          "target": ["Block/Top", "Fan"]}]},
        {"name": "Sign", "components": [{"type": "BattleMapEditorPositionSign",
          "color": [1, 0.5, 0, 1]}]},
        {"name": "Plain", "components": [{"type": "BattleMapEditorPositionSign"}]},
        {"name": "Steer", "components": [{"type": "TestPlayer", "factor": 0.5},
                                        {"type": "TestRigid", "acc": 20}]}
      ]
    })",
                                                            "Props.prefab");
    // Everything after this reads through the prefab, so a failed load ends the test here.
    ASSERT_NE(prefab, nullptr) << ::testing::PrintToString(log.errors());
    const Node& p = prefab->root();

    EXPECT_EQ(Get<Helicopter>(p, "Heli")->speed, 6.5f);
    EXPECT_NE(Get<Motor>(p, "Hold"), nullptr);
    const Water* pond = Get<Water>(p, "Pond");
    ASSERT_NE(pond->splash, nullptr);
    // Compares pointers, not contents: the field must hold the same shared prefab that a direct
    // load returns, not a second copy.
    EXPECT_EQ(pond->splash, Resources::Load<Prefab>("Splash"));
    EXPECT_FALSE(pond->splashed);

    EXPECT_FALSE(Get<DoublePortal>(p, "Pair")->Done());
    const Portal* plus = Get<Portal>(p, "Pair/Plus");
    EXPECT_TRUE(plus->positive);
    EXPECT_EQ(plus->fillAmount, 0.25f);
    // The multiplication sign is not ASCII, so this also shows that the label's bytes come through
    // the loader unchanged.
    EXPECT_EQ(plus->text, "×2");
    ASSERT_NE(plus->positiveMaterial, nullptr);
    EXPECT_EQ(plus->positiveMaterial->name(), "Positive");
    ASSERT_NE(plus->negativeMaterial, nullptr);
    EXPECT_EQ(plus->negativeMaterial->name(), "Negative");
    const Node* minus = p.Find("Pair/Minus");
    // A StockPortal is also a Portal: the plain lookup finds it by its base class, the exact one
    // does not. Both are needed to show that the loader made the derived type and still filled the
    // base's fields.
    EXPECT_EQ(minus->GetComponentExact<Portal>(), nullptr);
    ASSERT_NE(minus->GetComponentExact<StockPortal>(), nullptr);
    EXPECT_EQ(minus->GetComponent<Portal>()->text, "-1");
    // Minus leaves `positive` out of its text, so this is the default.
    EXPECT_FALSE(minus->GetComponent<Portal>()->positive);

    const Rotate* fan = Get<Rotate>(p, "Fan");
    EXPECT_EQ(fan->speed, 3);
    EXPECT_EQ(fan->eulerAngles, Vec3(0, 0, 90));
    const MovePathObj* boat = Get<MovePathObj>(p, "Boat");
    // The reference must be the node inside this prefab's own tree, hence the comparison by
    // address.
    EXPECT_EQ(boat->pointsParent.get(), p.Find("Route"));
    EXPECT_FALSE(boat->focusDir);
    EXPECT_EQ(boat->moveSpeed, 2.5f);
    const CarryPoses* rack = Get<CarryPoses>(p, "Rack");
    // The size is asserted first because the next line indexes the list; the same goes for the
    // tool's two lists below.
    ASSERT_EQ(rack->points().size(), 1u);
    EXPECT_EQ(rack->points()[0].get(), p.Find("Route"));

    const BlockEntity* block = Get<BlockEntity>(p, "Block");
    EXPECT_EQ(block->blockNpcYOffset, 0.5f);
    EXPECT_EQ(block->blockPlayerYOffet, 1.5f);
    EXPECT_EQ(block->top.get(), p.Find("Block/Top"));
    EXPECT_NE(Get<Obstacle>(p, "Rock"), nullptr);
    const SetPostion* tool = Get<SetPostion>(p, "Tool");
    ASSERT_EQ(tool->source.size(), 2u);
    // Order matters in these lists, since SetPosTo pairs source and target by index: Route goes
    // with Block/Top, Rock with Fan.
    EXPECT_EQ(tool->source[1].get(), p.Find("Rock"));
    ASSERT_EQ(tool->target.size(), 2u);
    EXPECT_EQ(tool->target[0].get(), p.Find("Block/Top"));
    EXPECT_EQ(Get<BattleMapEditorPositionSign>(p, "Sign")->color, Color(1, 0.5f, 0, 1));
    // Without a color in the text the sign stays green, while the one above takes all four
    // channels from its array.
    EXPECT_EQ(Get<BattleMapEditorPositionSign>(p, "Plain")->color, Color::green());
    // Steer carries two components on one node; each must receive its own field and not the
    // other's.
    EXPECT_EQ(Get<TestPlayer>(p, "Steer")->factor, 0.5f);
    EXPECT_EQ(Get<TestRigid>(p, "Steer")->acc, 20);
}

// A level that omits a field gets these values, so changing one in a class changes such levels
// without any edit to their assets. The numbers are written out here to make that visible.
TEST_F(PropAssets, TheDefaultsAreTheOnesLevelsLeaveOut) {
    // One node can carry all of them because no frame is run: the values are read as construction
    // left them, before any component has acted.
    Node* n = Node::Create("Defaults");
    EXPECT_EQ(n->AddComponent<Helicopter>()->speed, 4);
    EXPECT_FALSE(n->GetComponent<Helicopter>()->moved());
    const auto* mover = n->AddComponent<MovePathObj>();
    EXPECT_TRUE(mover->focusDir);
    EXPECT_EQ(mover->moveSpeed, 1);
    // A fresh mover heads for the first point of its path.
    EXPECT_EQ(mover->index(), 0);
    const auto* block = n->AddComponent<BlockEntity>();
    EXPECT_EQ(block->blockNpcYOffset, 0.3f);
    EXPECT_EQ(block->blockPlayerYOffet, 1);
    EXPECT_EQ(n->AddComponent<TestPlayer>()->factor, 1);
    EXPECT_EQ(n->AddComponent<TestRigid>()->acc, 10);
    EXPECT_FALSE(n->AddComponent<DoublePortal>()->Done());
}

}  // namespace
}  // namespace rc::test
