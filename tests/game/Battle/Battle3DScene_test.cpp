/*
 * Tests the component on the root of a battle map, using small maps built in code. MakeMap
 * assembles a template and returns the component of its copy, and the tests then look at what that
 * component found, how it fits the camera's view to the screen and what it removes. Effects that
 * come with the first update need a frame to run before they can be seen. The last test covers a
 * separate component that looks up a capsule collider.
 */
#include "game/Battle/Battle3DScene.hpp"

#include <gtest/gtest.h>

#include "engine/audio/AudioListener.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/window/Screen.hpp"
#include "game/Battle/BattleController.hpp"
#include "game/Battle/CapsuleColliderEntity.hpp"
#include "support/EngineTest.hpp"

namespace rc {
namespace {

class Battle3DSceneTest : public test::EngineTest {
  protected:
    // A map root with its camera on a child and the level objects under "LogicObjects".
    Battle3DScene* MakeMap() {
        // The template is complete before it is copied, so the copy's component finds its camera
        // and logic objects in place. The template is released on return; the copy in the scene
        // lives on.
        auto tmpl = Node::CreateDetached("Map01");
        Node* cam = Node::Create("Camera", tmpl.get());
        cam->AddComponent<Camera>()->setFieldOfView(50);
        Node::Create("LogicObjects", tmpl.get());
        tmpl->AddComponent<Battle3DScene>();
        return Instantiate(*tmpl)->GetComponent<Battle3DScene>();
    }
};

TEST_F(Battle3DSceneTest, CreationFindsTheLogicObjectsAndTheCamera) {
    Battle3DScene* map = MakeMap();
    ASSERT_NE(map->logicItemsParent(), nullptr);
    EXPECT_EQ(map->logicItemsParent()->name(), "LogicObjects");
    ASSERT_NE(map->Camera(), nullptr);
    EXPECT_EQ(map->Camera()->node().name(), "Camera");
}

TEST_F(Battle3DSceneTest, OnlyScreensNarrowerThanNineBySixteenWidenTheView) {
    struct Case {
        int width, height;
        float fov;
    };
    // 1080 x 2400 is 0.45 wide for each unit of height, below 9 / 16 = 0.5625, so the view goes
    // from 50 to 75. 1080 x 1920 is exactly at the limit and stays at 50, and 540 x 1200 shows
    // that the ratio decides and not the number of pixels.
    for (const Case& c :
         {Case{1080, 2400, 75}, Case{1080, 1920, 50}, Case{1440, 1920, 50}, Case{540, 1200, 75}}) {
        // Set before the map is made, so that its first frame already sees this size.
        Screen::SetSize(c.width, c.height);
        Battle3DScene* map = MakeMap();
        Frames(1);
        EXPECT_FLOAT_EQ(map->Camera()->fieldOfView(), c.fov) << c.width << "x" << c.height;
        DestroyImmediate(&map->node());
    }
}

TEST_F(Battle3DSceneTest, DestroyingTheControllerEmptiesTheCameraStack) {
    Battle3DScene* map = MakeMap();
    auto* ctrl = Node::Create("BattleController")->AddComponent<BattleController>();
    auto record = std::make_shared<BattleData>();
    ctrl->Init(record, 1, map, nullptr);
    Camera* overlay = Node::Create("UICamera")->AddComponent<Camera>();
    // Stands in for an interface camera laid over the map's own. The controller's end has to take
    // it off the stack, while the map and both cameras remain.
    map->Camera()->cameraStack().emplace_back(overlay);
    DestroyImmediate(&ctrl->node());
    EXPECT_TRUE(map->Camera()->cameraStack().empty());
}

TEST_F(Battle3DSceneTest, TheMapsOwnAudioListenerIsDropped) {
    auto tmpl = Node::CreateDetached("Map02");
    Node* cam = Node::Create("Camera", tmpl.get());
    cam->AddComponent<AudioListener>();
    tmpl->AddComponent<Battle3DScene>();
    Node* map = Instantiate(*tmpl);
    Frames(1);
    // The search includes inactive nodes, so a listener that was merely switched off would still
    // be found.
    EXPECT_EQ(map->GetComponentInChildren<AudioListener>(true), nullptr);
    EXPECT_NE(map->Find("Camera"), nullptr) << "only the listener goes";
}

// The collider may sit on the entity's own node or below it; both layouts are checked after one
// frame.
TEST_F(Battle3DSceneTest, ACapsuleEntityFindsItsCollider) {
    Node* own = Node::Create("Own");
    auto* ownCapsule = own->AddComponent<CapsuleCollider>();
    auto* ownEntity = own->AddComponent<CapsuleColliderEntity>();
    Node* outer = Node::Create("Outer");
    auto* childCapsule = Node::Create("Body", outer)->AddComponent<CapsuleCollider>();
    auto* outerEntity = outer->AddComponent<CapsuleColliderEntity>();
    Frames(1);
    EXPECT_EQ(ownEntity->capsuleCollider(), ownCapsule);
    EXPECT_EQ(outerEntity->capsuleCollider(), childCapsule) << "found among the children";
}

}  // namespace
}  // namespace rc
