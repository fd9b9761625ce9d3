#include "game/Battle/Battle3DScene.hpp"

#include <gtest/gtest.h>

#include "engine/render/Camera.hpp"
#include "engine/window/Screen.hpp"
#include "game/Battle/BattleController.hpp"
#include "support/EngineTest.hpp"

namespace rc {
namespace {

class Battle3DSceneTest : public test::EngineTest {
  protected:
    ~Battle3DSceneTest() override { Screen::Reset(); }

    // A map root with its camera on a child and the level objects under "LogicObjects".
    Battle3DScene* MakeMap() {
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
    for (const Case& c :
         {Case{1080, 2400, 75}, Case{1080, 1920, 50}, Case{1440, 1920, 50}, Case{540, 1200, 75}}) {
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
    map->Camera()->cameraStack().emplace_back(overlay);
    DestroyImmediate(&ctrl->node());
    EXPECT_TRUE(map->Camera()->cameraStack().empty());
}

}  // namespace
}  // namespace rc
