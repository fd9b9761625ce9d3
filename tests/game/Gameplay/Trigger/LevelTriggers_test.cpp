/*
 * Covers the small trigger components of a level in three ways. A jump volume is entered through
 * real physics, a win object looks up its controller, and a prefab written as text is loaded to
 * see its fields filled in. The prefab test matters most when a component changes: assets refer to
 * types and fields by the exact names in the text, so renaming one breaks existing levels. The
 * fixture supplies the level, its controller and the frame stepping.
 */
#include <gtest/gtest.h>

#include <memory>

#include "../Vehicle/TestLevel.hpp"
#include "engine/assets/PrefabLoader.hpp"
#include "game/Gameplay/FSM/ActionStateType.hpp"
#include "game/Gameplay/Trigger/AchievedTrigger.hpp"
#include "game/Gameplay/Trigger/JumpOutCarTrigger.hpp"
#include "game/Gameplay/Trigger/JumpTrigger.hpp"
#include "game/Gameplay/Trigger/WinObj.hpp"
#include "game/Gameplay/Trigger/WinStepTrigger.hpp"
#include "game/Gameplay/Vehicle/ColliderOverlapChecker.hpp"
#include "game/Gameplay/Vehicle/Track.hpp"
#include "game/Gameplay/Vehicle/Turn.hpp"

namespace rc {
namespace {

using LevelTriggersTest = test::TestLevel;

TEST_F(LevelTriggersTest, AJumpTriggerMakesAnIdleCharacterJump) {
    Node* volume = Node::Create("Jump", logic);
    volume->setPosition({0, 0, 10});
    auto* box = volume->AddComponent<BoxCollider>();
    box->setIsTrigger(true);
    box->setSize({2, 2, 2});
    volume->AddComponent<JumpTrigger>();
    // Something without a character inside the volume is ignored.
    Node* crate = Node::Create("Crate", logic);
    crate->setPosition({0, 0, 10});
    // The crate has a body and a collider, so it does make contact with the volume. It is turned
    // down for having no character, not for being invisible to physics.
    crate->AddComponent<Rigidbody>()->setIsKinematic(true);
    crate->AddComponent<BoxCollider>();

    Player* player = AddRole<Player>("Player", {0, 0, 0}, "Player");
    InitLevel();
    Frames(2);
    ASSERT_NE(player->curAction(), nullptr);
    // The player must be idle before entering, otherwise a jump seen later could have come from
    // something else.
    ASSERT_EQ(player->curAction()->stateId(), ActionStateType::idle);

    player->node().setPosition({0, 0, 10});
    bool jumped = false;
    // Frames run one at a time and the loop stops at the first jump, since the state could change
    // again later. Five frames leave room for the contact to be reported and the request to be
    // taken up.
    for (int i = 0; i < 5 && !jumped; ++i) {
        Frames(1);
        jumped = player->curAction()->stateId() == MActionStateType::jump;
    }
    EXPECT_TRUE(jumped);
}

TEST_F(LevelTriggersTest, AWinObjKnowsOnlyThisGamesController) {
    auto* obj = Node::Create("Win", logic)->AddComponent<WinObj>();
    EXPECT_EQ(obj->MBattleController(), controller);

    // This parent carries a plain BattleController. The lookup must give null for it instead of
    // handing out a controller of the wrong kind.
    Node* plain = Node::Create("PlainController");
    plain->AddComponent<BattleController>();
    auto* stray = Node::Create("Win", plain)->AddComponent<WinObj>();
    EXPECT_EQ(stray->MBattleController(), nullptr);
}

TEST_F(LevelTriggersTest, LevelAssetsSetTheFieldsByName) {
    // A prefab can name a type once it has been registered, which its first use does.
    for (const TypeInfo* type :
         {&Road::StaticType(), &Vehicle::StaticType(), &ColliderOverlapChecker::StaticType(),
          &Turn::StaticType(), &Track::StaticType(), &ResultChecker::StaticType(),
          &JumpOutCarTrigger::StaticType(), &JumpTrigger::StaticType(),
          &WinStepTrigger::StaticType(), &WinObj::StaticType(), &AchievedTrigger::StaticType()})
        EXPECT_EQ(TypeInfo::Find(type->name()), type);
    // References are paths from the root of the prefab, such as Road/Begin. Several name nodes
    // that appear later in the text, like Escape in Goal, so they can be resolved only once the
    // whole tree exists.
    const char* text = R"({
      "name": "Map",
      "children": [
        {"name": "Road", "components": [{"type": "Road", "roadId": 3, "beginPos": "Road/Begin",
                                          "endPos": "Road/End"}],
         "children": [
           {"name": "Begin"}, {"name": "End"},
           {"name": "Car", "layer": "Car",
            "components": [{"type": "BoxCollider"}, {"type": "Vehicle", "speed": 7.5}]}
         ]},
        {"name": "Watch", "components": [{"type": "ColliderOverlapChecker", "checkLayerMask": 512}]},
        {"name": "Bend", "components": [{"type": "Turn", "Rotation": 90, "Torque": 2.5},
                                        {"type": "Track"}]},
        {"name": "Goal", "components": [{"type": "ResultChecker", "enemyEscapePos": "Escape"}]},
        {"name": "Escape"},
        {"name": "Off", "components": [{"type": "JumpOutCarTrigger", "dir": [0, 0, -1]},
                                       {"type": "JumpTrigger"}, {"type": "AchievedTrigger"}]},
        {"name": "Step", "components": [{"type": "WinStepTrigger", "multi": 5, "hitFX": "Step/FX",
                                         "hit": true}],
         "children": [{"name": "FX"}]},
        {"name": "Win", "components": [{"type": "WinObj", "go": "Escape"}]}
      ]
    })";
    std::shared_ptr<Prefab> prefab = PrefabLoader::FromText(text, "Map.prefab");
    // On failure the logged errors are printed, because a null prefab alone does not tell which
    // entry was refused.
    ASSERT_NE(prefab, nullptr) << ::testing::PrintToString(log.errors());
    // The prefab owns this tree, so the pointers taken from it below stay valid only while the
    // shared pointer lives.
    const Node& map = prefab->root();

    const auto* road = map.Find("Road")->GetComponent<Road>();
    EXPECT_EQ(road->roadId, 3);
    // Comparing node addresses shows that the path led to the very node in this tree, not merely
    // to one with the same name.
    EXPECT_EQ(road->beginPos.get(), map.Find("Road/Begin"));
    EXPECT_EQ(road->endPos.get(), map.Find("Road/End"));
    EXPECT_EQ(map.Find("Road/Car")->GetComponent<Vehicle>()->speed, 7.5f);
    EXPECT_EQ(map.Find("Watch")->GetComponent<ColliderOverlapChecker>()->checkLayerMask, 512);
    const auto* turn = map.Find("Bend")->GetComponent<Turn>();
    EXPECT_EQ(turn->Rotation, 90);
    EXPECT_EQ(turn->Torque, 2.5f);
    EXPECT_EQ(map.Find("Goal")->GetComponent<ResultChecker>()->enemyEscapePos.get(),
              map.Find("Escape"));
    EXPECT_EQ(map.Find("Off")->GetComponent<JumpOutCarTrigger>()->dir, Vec3(0, 0, -1));
    const auto* step = map.Find("Step")->GetComponent<WinStepTrigger>();
    EXPECT_EQ(step->multi, 5);
    EXPECT_EQ(step->hitFX.get(), map.Find("Step/FX"));
    // The text sets this flag to true, so the check shows that the value was read.
    EXPECT_TRUE(step->hit);
    EXPECT_EQ(map.Find("Win")->GetComponent<WinObj>()->go.get(), map.Find("Escape"));
}

}  // namespace
}  // namespace rc
