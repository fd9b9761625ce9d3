/*
 * Drives a battle controller frame by frame through a subclass whose finish decision is a plain
 * flag, and checks when a level ends, what it counts and who hears the outcome. The fixture puts
 * the controller and a listener on nodes of their own and joins them; a test then calls Init with
 * the record, calls GameStart, sets the flag and runs frames. The end is noticed during a frame
 * and not when the flag changes, so the frame numbers matter. Further tests cover entity lookups,
 * layer masks, the child node made on creation and the camera stack.
 */
#include "game/Battle/BattleController.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/Camera.hpp"
#include "framework/UI/PanelCommon.hpp"
#include "game/Battle/Battle3DScene.hpp"
#include "support/EngineTest.hpp"

namespace rc {
namespace {

// A controller whose decision the test sets, with its entity array open to the test.
class ScriptedController : public BattleController {
    RC_COMPONENT(ScriptedController, BattleController)
  public:
    bool decided = false;
    // Counts the calls, so a test can tell that an outcome was computed even when no listener was
    // there to receive it.
    int resultsBuilt = 0;

    bool battleFinished() override { return decided; }
    // Level and map come from the controller's own getters, so the values a listener receives also
    // show that Init copied the record. Score, win and star are fixed.
    std::shared_ptr<BattleResult> GetBattleResult() override {
        ++resultsBuilt;
        auto r = std::make_shared<BattleResult>();
        r->level = level();
        r->mapId = mapId();
        r->score = 10;
        r->win = true;
        r->star = 3;
        return r;
    }
    // Replaces the whole list, so lookups can be tested with a known order of entities.
    void SetEntities(std::vector<Ref<ViewEntity>> entities) { m_AllEntities = std::move(entities); }
};

class Listener : public Component, public IBattleControllerView {
    RC_COMPONENT(Listener, Component)
  public:
    void OnBattleStart() override { ++starts; }
    NumInfoUi* AddNumInfo(int, Node*, const Vec3&, bool, const Vec3&, bool) override {
        return nullptr;
    }
    // The counter is read inside the callback, so the stored number is the frame in which the
    // controller reported, not the one after it.
    void OnBattleEnd(std::shared_ptr<BattleResult> result) override {
        ends.push_back({Time::frameCount(), std::move(result)});
    }
    struct End {
        int frame;
        std::shared_ptr<BattleResult> result;
    };
    int starts = 0;
    std::vector<End> ends;
};

// The same listener outside the scene graph, as a service or a harness would be.
class PlainListener : public Lifetime, public IBattleControllerView {
  public:
    void OnBattleStart() override {}
    NumInfoUi* AddNumInfo(int, Node*, const Vec3&, bool, const Vec3&, bool) override {
        return nullptr;
    }
    // This listener belongs to no node. The test owns it through a unique_ptr and can delete it
    // while the controller still refers to it.
    void OnBattleEnd(std::shared_ptr<BattleResult>) override { ++ends; }
    int ends = 0;
};

// A class between ViewEntity and the two leaf types. The lookup test asks for it to show that
// derived objects do not count as matches.
class Walker : public ViewEntity {
    RC_COMPONENT(Walker, ViewEntity)
};
class Runner : public Walker {
    RC_COMPONENT(Runner, Walker)
  protected:
    // The tag is static, so the returned pointer stays valid after the call. Chaser has no such
    // override and reports the type -1.
    const EntityTypeAttribute* entityTypeAttribute() const override {
        static constexpr EntityTypeAttribute tag{EntityType::home};
        return &tag;
    }
};
class Chaser : public Walker {
    RC_COMPONENT(Chaser, Walker)
};

class BattleControllerTest : public test::EngineTest {
  protected:
    // The listener is attached before any Init. Level 12 and map 3 differ, so swapped fields would
    // show up in the tests.
    BattleControllerTest() {
        Node* n = Node::Create("BattleController");
        ctrl = n->AddComponent<ScriptedController>();
        listener = Node::Create("UI")->AddComponent<Listener>();
        ctrl->setBattleListener(listener);
        record = std::make_shared<GameBattleData>();
        record->level = 12;
        record->mapId = 3;
    }
    // Runs frames until the next frame to run is global frame `frame` (the engine's counter
    // reads the number of the frame being run).
    void RunToFrame(int frame) {
        while (Time::frameCount() < frame) Frames(1);
    }

    ScriptedController* ctrl = nullptr;
    // Not owned here, the node holds it. After a test destroys that node this pointer dangles and
    // must not be used.
    Listener* listener = nullptr;
    std::shared_ptr<GameBattleData> record;
};

TEST_F(BattleControllerTest, InitCopiesTheRecordAndANullRecordChangesNothing) {
    auto* map = Node::Create("Map")->AddComponent<Battle3DScene>();
    // A state other than the expected one is set first, so the check for State_NotStarted proves
    // that Init resets it.
    ctrl->setState(BattleController::State_Gaming);
    ctrl->Init(record, 2, map, nullptr);
    EXPECT_EQ(ctrl->state(), BattleController::State_NotStarted);
    EXPECT_EQ(ctrl->level(), 12);
    EXPECT_EQ(ctrl->mapId(), 3);
    EXPECT_EQ(ctrl->myTeamId(), 2);
    EXPECT_EQ(ctrl->battle3DScene(), map);

    // Again Gaming, because NotStarted could not be told apart from a reset. The call below also
    // passes team 5 and no map, and neither may replace the stored values.
    ctrl->setState(BattleController::State_Gaming);
    LogCapture log;
    ctrl->Init(nullptr, 5, nullptr, nullptr);
    EXPECT_EQ(log.errors(), std::vector<std::string>{"battle null"});
    EXPECT_EQ(ctrl->state(), BattleController::State_Gaming);
    EXPECT_EQ(ctrl->myTeamId(), 2);
    EXPECT_EQ(ctrl->battle3DScene(), map);
}

TEST_F(BattleControllerTest, ANeverStartedLevelHasNoTimeAndNeverEnds) {
    ctrl->Init(record, 1, nullptr, nullptr);
    ctrl->decided = true;
    // A hundred frames in a row contain ten whose number is a multiple of ten, so the end check
    // has many chances. With the flag already set, the missing GameStart is what keeps the level
    // from ending.
    Frames(100);
    EXPECT_EQ(ctrl->time(), 0);
    EXPECT_FALSE(ctrl->GameStarted());
    EXPECT_FALSE(ctrl->gameEnd());
    EXPECT_EQ(ctrl->frameCount(), 0);
    EXPECT_TRUE(listener->ends.empty());
}

// The end check runs on frames whose number divides by ten. The flag set before frame 1234 is
// therefore noticed on frame 1240, six frames later.
TEST_F(BattleControllerTest, ADecidedLevelEndsOnTheNextTenthFrameAndReportsOnce) {
    ctrl->Init(record, 1, nullptr, nullptr);
    RunToFrame(1200);
    ctrl->GameStart();
    EXPECT_TRUE(ctrl->GamePlaying());
    RunToFrame(1234);
    ctrl->decided = true;  // decided from frame 1234 on
    // Stops with frame 1239 as the last one run, so the level still plays. The single frame after
    // this is 1240, the one that checks.
    RunToFrame(1240);
    EXPECT_TRUE(ctrl->GamePlaying()) << "frames 1234 to 1239 do not check";
    Frames(1);
    EXPECT_TRUE(ctrl->gameEnd());
    ASSERT_EQ(listener->ends.size(), 1u);
    EXPECT_EQ(listener->ends[0].frame, 1240);
    ASSERT_NE(listener->ends[0].result, nullptr);
    EXPECT_EQ(listener->ends[0].result->level, 12);
    EXPECT_EQ(listener->ends[0].result->mapId, 3);

    // The start and end frames both count: 1240 - 1200 + 1 = 41.
    const int framesAtEnd = ctrl->frameCount();
    EXPECT_EQ(framesAtEnd, 41) << "frames 1200 to 1240";
    const float timeAtEnd = ctrl->time();
    // Frames 1241 to 1270 include three checking frames, 1250, 1260 and 1270, with the flag still
    // set. No second report may come from them, since the level has already ended.
    Frames(30);
    EXPECT_EQ(listener->ends.size(), 1u);
    EXPECT_EQ(ctrl->resultsBuilt, 1);
    EXPECT_EQ(ctrl->frameCount(), framesAtEnd + 30) << "frames still count after the end";
    EXPECT_GT(ctrl->time(), timeAtEnd) << "the level time still runs after the end";
    EXPECT_EQ(listener->starts, 0) << "the base does not announce the start";
}

TEST_F(BattleControllerTest, LevelTimeRunsOnScaledTimeFromGameStart) {
    ctrl->Init(record, 1, nullptr, nullptr);
    // One second passes before the start and must not appear in the level time.
    Frames(4, 0.25);
    ctrl->GameStart();
    EXPECT_EQ(ctrl->time(), 0);
    Frames(6, 0.25);
    // Six frames of 0.25 give 1.5. The two frames after it run at half scale and add 2 * 0.25 *
    // 0.5 = 0.25, which makes 1.75.
    EXPECT_FLOAT_EQ(ctrl->time(), 1.5f);
    Time::setTimeScale(0.5f);
    Frames(2, 0.25);
    Time::setTimeScale(1);
    EXPECT_FLOAT_EQ(ctrl->time(), 1.75f);
}

TEST_F(BattleControllerTest, WithoutALiveListenerTheOutcomeGoesToNobody) {
    ctrl->Init(record, 1, nullptr, nullptr);
    ctrl->GameStart();
    // The node goes away within this call, not at the end of a frame, so the listener already
    // reads null on the next line.
    DestroyImmediate(&listener->node());
    EXPECT_EQ(ctrl->battleListener(), nullptr);
    ctrl->decided = true;
    // Twenty frames in a row hold two multiples of ten, so the end check is sure to run whatever
    // the counter reads now.
    Frames(20);
    EXPECT_TRUE(ctrl->gameEnd());
    EXPECT_EQ(ctrl->resultsBuilt, 1) << "the outcome is still computed";
}

TEST_F(BattleControllerTest, AListenerOutsideTheSceneIsToldWhileItLivesAndSkippedAfter) {
    ctrl->Init(record, 1, nullptr, nullptr);
    auto plain = std::make_unique<PlainListener>();
    ctrl->setBattleListener(plain.get());
    ctrl->GameStart();
    ctrl->decided = true;
    Frames(20);
    EXPECT_EQ(plain->ends, 1);

    // The flag is still set, so going back to Gaming is enough for a second ending without another
    // GameStart. That gives two computed outcomes in total, one for each ending.
    ctrl->setState(BattleController::State_Gaming);
    // Deletes the listener while it is still registered. Nothing unregisters it by hand, so the
    // null on the next line shows that the controller's reference follows the object's life.
    plain.reset();
    EXPECT_EQ(ctrl->battleListener(), nullptr);
    Frames(20);
    EXPECT_TRUE(ctrl->gameEnd());
    EXPECT_EQ(ctrl->resultsBuilt, 2) << "the outcome is computed and goes to nobody";
}

// The child exists as soon as the component is added, with no Init and no frame in between. The
// parent stands at x = 5, so a child left at the world origin would read 0.
TEST_F(BattleControllerTest, CreationAddsTheDynamicObjectsChildAtTheControllersPose) {
    Node* parent = Node::Create("Level");
    parent->setPosition({5, 0, 0});
    auto* c = Node::Create("Ctrl", parent)->AddComponent<BattleController>();
    Node* dynamic = c->dynamicWidgetsNode();
    ASSERT_NE(dynamic, nullptr);
    EXPECT_EQ(dynamic->name(), "Dynamic Objects");
    EXPECT_EQ(dynamic->parent(), &c->node());
    EXPECT_FLOAT_EQ(dynamic->position().x, 5);
}

// Lookups compare the entity's own class and ignore inheritance. With r1, c1, r2 in the list,
// Runner yields r1 as the first match and r1, r2 in list order, while Walker yields nothing
// although all three derive from it.
TEST_F(BattleControllerTest, EntityLookupsMatchTheExactType) {
    Node* map = Node::Create("LogicObjects", &ctrl->node());
    auto* r1 = Node::Create("r1", map)->AddComponent<Runner>();
    auto* c1 = Node::Create("c1", map)->AddComponent<Chaser>();
    auto* r2 = Node::Create("r2", map)->AddComponent<Runner>();
    ctrl->SetEntities({Ref<ViewEntity>(r1), Ref<ViewEntity>(c1), Ref<ViewEntity>(r2)});
    EXPECT_EQ(ctrl->GetEntity<Runner>(), r1);
    EXPECT_EQ(ctrl->GetEntities<Runner>(), (std::vector<Runner*>{r1, r2}));
    EXPECT_EQ(ctrl->GetEntity<Walker>(), nullptr);
    EXPECT_TRUE(ctrl->GetEntities<Walker>().empty()) << "a base class matches nothing";
    EXPECT_EQ(r1->battleController(), ctrl);
    EXPECT_EQ(r1->entityType(), EntityType::home);
    EXPECT_EQ(c1->entityType(), -1);
}

// Each mask is 1 shifted left by its layer number, so layer 2 has mask 4. Layer numbers and masks
// are both plain ints here and easily mixed up: the value 1 is the mask of the default layer and
// also the number of the next layer.
TEST_F(BattleControllerTest, LayerHelpersNameSingleLayers) {
    EXPECT_EQ(BattleController::layerDefault(), 0);
    EXPECT_EQ(BattleController::layerDefaultMask(), 1);
    EXPECT_EQ(BattleController::layerTransparentFX(), 1);
    EXPECT_EQ(BattleController::layerTransparentFXMask(), 2);
    EXPECT_EQ(BattleController::layerIgnoreRaycast(), 2);
    EXPECT_EQ(BattleController::layerIgnoreRaycastMask(), 4);
}

}  // namespace
}  // namespace rc

namespace rc {
namespace {

TEST_F(BattleControllerTest, BeforeTheFirstFrameTheUICamerasJoinTheLevelCamerasStack) {
    // The map is built as a detached template with its camera on a child node. The test then works
    // on the instantiated copy, so the camera it inspects belongs to the copy.
    auto tmpl = Node::CreateDetached("Map");
    Node::Create("Camera", tmpl.get())->AddComponent<Camera>();
    tmpl->AddComponent<Battle3DScene>();
    auto* map = Instantiate(*tmpl)->GetComponent<Battle3DScene>();
    ctrl->Init(record, 1, map, nullptr);
    LogCapture log;
    Frames(1);
    // This line goes out at error level on the successful path. Comparing the whole list also
    // proves that nothing else was logged as an error in that frame.
    EXPECT_EQ(log.errors(), std::vector<std::string>{"camData != null:True  camData.cameraStack != null:True"});
    const auto& stack = map->Camera()->cameraStack();
    // Order matters: the UI camera comes first and the effects camera second. The assertion on the
    // size guards the indexing below.
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_EQ(stack[0]->node().name(), "UICamera");
    EXPECT_EQ(stack[1]->node().name(), "UIFXCamera");
    EXPECT_EQ(stack[0]->depth(), PanelCommon::uiCameraLayer);
    EXPECT_EQ(stack[0].get(), PanelCommon::uiCamera()) << "the shared camera, not a new one";
    // Destroy is completed by running a frame, unlike DestroyImmediate. The map is not under the
    // controller's node and survives, so its stack can be checked for the shared UI cameras having
    // been taken out.
    Destroy(&ctrl->node());
    Frames(1);
    EXPECT_TRUE(map->Camera()->cameraStack().empty());
}

}  // namespace
}  // namespace rc
