/*
 * Checks which node gets which pointer event, and in what order, as mouse and touch input passes
 * through the event system. Components on the test nodes append lines to a shared log from their
 * handlers; a test feeds input one frame at a time and compares the lines gathered since it last
 * looked. Because the log is one list, the expected values also pin the sequence across nodes. The
 * mouse is pointer -1, and a finger keeps the id it was fed with.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/platform/Log.hpp"
#include "engine/ui/UiTestSupport.hpp"

namespace rc {
namespace {

// A function-local static, made on first use and kept until the process ends, so its lines carry
// over between tests unless cleared.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// Records every pointer event it gets as "<node> <event> <pointer id>".
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
    RC_COMPONENT(Recorder, Component)

  public:
    void OnPointerDown(PointerEventData& e) override { Add("down", e); }
    void OnPointerUp(PointerEventData& e) override { Add("up", e); }
    void OnPointerClick(PointerEventData& e) override { Add("click", e); }
    void OnBeginDrag(PointerEventData& e) override { Add("beginDrag", e); }
    void OnDrag(PointerEventData& e) override { Add("drag", e); }
    void OnEndDrag(PointerEventData& e) override { Add("endDrag", e); }

    Camera* lastPressCamera = nullptr;
    Vec2 lastDelta;

  private:
    void Add(const char* what, PointerEventData& e) {
        Log().push_back(node().name() + " " + what + " " + std::to_string(e.pointerId));
        // These two fields are overwritten by each event, so a test must read them before feeding
        // another one.
        lastPressCamera = e.pressEventCamera();
        lastDelta = e.delta;
    }
};

// Takes only pointer down and up, like a button that arms on press.
class DownUpOnly : public Component, public IPointerDownHandler, public IPointerUpHandler {
    RC_COMPONENT(DownUpOnly, Component)

  public:
    void OnPointerDown(PointerEventData& e) override {
        Log().push_back(node().name() + " down " + std::to_string(e.pointerId));
    }
    void OnPointerUp(PointerEventData& e) override {
        Log().push_back(node().name() + " up " + std::to_string(e.pointerId));
    }
};

// Tracks the first pointer that presses it and ignores the others until it lifts, the way
// the joypad does; reports the release point in its own rectangle through the press camera.
class TrackOne : public Component,
                 public IPointerDownHandler,
                 public IDragHandler,
                 public IPointerUpHandler {
    RC_COMPONENT(TrackOne, Component)

  public:
    // Differs from the mouse's -1 and from the finger ids the tests feed, which are zero or more,
    // so a pointer that never pressed is not taken for the tracked one.
    static constexpr int kNone = -100;
    int tracked = kNone;
    Vec2 releaseLocal;
    void OnPointerDown(PointerEventData& e) override {
        if (tracked != kNone) return;
        tracked = e.pointerId;
        Log().push_back("track " + std::to_string(e.pointerId));
    }
    void OnDrag(PointerEventData& e) override {
        // A drag can arrive without a press of its own, when a child in front took the press; the
        // id check then drops it.
        if (e.pointerId == tracked) Log().push_back("move " + std::to_string(e.pointerId));
    }
    void OnPointerUp(PointerEventData& e) override {
        if (e.pointerId != tracked) return;
        tracked = kNone;
        // Going through the press camera lets the same code serve overlay and camera canvases. The
        // result is in canvas units, relative to the pivot.
        RectTransformUtility::ScreenPointToLocalPointInRectangle(
            *GetComponent<RectTransform>(), e.position, e.pressEventCamera(), releaseLocal);
        Log().push_back("release " + std::to_string(e.pointerId));
    }
};

// Destroys its own node when pressed.
class SelfDestruct : public Component, public IPointerDownHandler, public IPointerUpHandler {
    RC_COMPONENT(SelfDestruct, Component)

  public:
    void OnPointerDown(PointerEventData&) override {
        Log().push_back("destroying");
        // Comes last because the component goes with its node; no member may be used after it.
        DestroyImmediate(&node());
    }
    // Would show up in the log only if an event still reached the destroyed component.
    void OnPointerUp(PointerEventData&) override { Log().push_back("up after destroy"); }
};

// Throws from pointer down, like a faulty game handler.
class Faulty : public Component, public IPointerDownHandler {
    RC_COMPONENT(Faulty, Component)

  public:
    void OnPointerDown(PointerEventData&) override { throw std::runtime_error("handler fault"); }
};

// Destroys the event system (its node, input module included) when pressed, as a button
// that clears the scene would.
class EndsTheEventSystem : public Component, public IPointerDownHandler {
    RC_COMPONENT(EndsTheEventSystem, Component)

  public:
    void OnPointerDown(PointerEventData&) override {
        Log().push_back("ending");
        // Runs while that system is still dispatching this press, so the dispatcher loses its own
        // object in the middle of the call.
        DestroyImmediate(&EventSystem::current()->node());
    }
};

class EventRoutingTest : public test::UiTest {
  protected:
    EventRoutingTest() {
        // The log outlives a test, so lines left by the previous one have to go before new input
        // is fed.
        Log().clear();
        system_ = MakeEventSystem();
    }

    // Empties the log as it returns it, so the next check sees only newer events.
    std::vector<std::string> TakeLog() {
        auto out = Log();
        Log().clear();
        return out;
    }
    EventSystem* system_ = nullptr;
};

using Events = std::vector<std::string>;

TEST_F(EventRoutingTest, DownBubblesToTheFirstHandlerAndUpAndClickReachTheSameNode) {
    Canvas* canvas = MakeCanvas("canvas");
    Image* panel = MakeBox(&canvas->node(), "panel", {400, 400});
    panel->node().AddComponent<Recorder>();
    MakeBox(&panel->node(), "icon", {100, 100});  // no handlers of its own

    // Without a button value the call only moves the pointer; 1 presses the button and 0 releases
    // it.
    MouseFrame({270, 480});
    MouseFrame({270, 480}, 1);
    // The icon is in front but has no handler, so the press climbs to panel, which also gets the
    // up and the click.
    EXPECT_EQ(TakeLog(), Events{"panel down -1"});
    EXPECT_TRUE(system_->IsPointerOverGameObject(-1));
    EXPECT_TRUE(system_->IsPointerOverGameObject()) << "the mouse is the default pointer";
    MouseFrame({272, 481});
    EXPECT_TRUE(TakeLog().empty()) << "two pixels is below the drag threshold";
    MouseFrame({272, 481}, 0);
    // Lists of two or more are put in parentheses because the preprocessor would otherwise split
    // the macro's arguments at their commas.
    EXPECT_EQ(TakeLog(), (Events{"panel up -1", "panel click -1"}));
}

TEST_F(EventRoutingTest, ReleaseAwayFromThePressSendsUpButNoClick) {
    Canvas* canvas = MakeCanvas("canvas");
    MakeBox(&canvas->node(), "a", {100, 100}, {-150, 0})->node().AddComponent<DownUpOnly>();
    Image* b = MakeBox(&canvas->node(), "b", {100, 100}, {150, 0});
    b->node().AddComponent<Recorder>();

    MouseFrame({420, 480}, 1);
    EXPECT_EQ(TakeLog(), Events{"b down -1"});
    // Dragging over to `a` and releasing there: b gets up and drag events, a nothing.
    MouseFrame({120, 480});
    MouseFrame({120, 480}, 0);
    // The move of 300 pixels passes the drag threshold, so beginDrag and the first drag come in
    // one frame. On release, up comes before endDrag, and there is no click because the pointer
    // has left b.
    EXPECT_EQ(TakeLog(), (Events{"b beginDrag -1", "b drag -1", "b up -1", "b endDrag -1"}));
}

TEST_F(EventRoutingTest, DragStartsAtTheThresholdAndFollowsThePointer) {
    Canvas* canvas = MakeCanvas("canvas");
    auto* rec = MakeBox(&canvas->node(), "pad", {400, 400})->node().AddComponent<Recorder>();
    system_->setPixelDragThreshold(10);

    MouseFrame({270, 480}, 1);
    MouseFrame({279, 480});
    EXPECT_EQ(TakeLog(), Events{"pad down -1"}) << "nine pixels: still a press";
    // Distance is counted from the press at 270, so 280 reaches the threshold of 10 exactly, and
    // that is enough. The delta is counted from the previous frame, at 279, hence 1.
    MouseFrame({280, 480});
    EXPECT_EQ(TakeLog(), (Events{"pad beginDrag -1", "pad drag -1"}));
    EXPECT_EQ(rec->lastDelta, (Vec2{1, 0}));
    MouseFrame({280, 480});
    EXPECT_TRUE(TakeLog().empty()) << "no movement, no drag event";
    MouseFrame({600, 480});
    EXPECT_EQ(TakeLog(), Events{"pad drag -1"}) << "drags continue off the object";
    MouseFrame({600, 480}, 0);
    EXPECT_EQ(TakeLog(), (Events{"pad up -1", "pad endDrag -1"}));
}

TEST_F(EventRoutingTest, ADragOfAnotherObjectReleasesThePressedOneWithoutAClick) {
    Canvas* canvas = MakeCanvas("canvas");
    Image* list = MakeBox(&canvas->node(), "list", {400, 400});
    auto* dragOnly = list->node().AddComponent<TrackOne>();
    Image* item = MakeBox(&list->node(), "item", {100, 100});
    // Handles no drag, so a drag that starts on the item goes to the list behind it.
    item->node().AddComponent<DownUpOnly>();

    MouseFrame({270, 480}, 1);
    EXPECT_EQ(TakeLog(), Events{"item down -1"}) << "down goes to the front-most handler only";
    // The pointer moves 30 pixels and is still over the item. The drag goes to the list, not the
    // pressed node, so the item gets its up now instead of at the release. The list's OnDrag logs
    // nothing because it tracks no pointer.
    MouseFrame({300, 480});
    EXPECT_EQ(TakeLog(), (Events{"item up -1"})) << "the item lets go when the list drags";
    EXPECT_EQ(dragOnly->tracked, TrackOne::kNone) << "the list never got the press";
}

TEST_F(EventRoutingTest, ASecondFingerWhileOneIsTrackedGetsItsOwnEvents) {
    Canvas* canvas = MakeCanvas("canvas");
    auto* pad =
        MakeBox(&canvas->node(), "pad", {200, 200}, {-100, -200})->node().AddComponent<TrackOne>();
    MakeBox(&canvas->node(), "button", {100, 100}, {150, 200})->node().AddComponent<Recorder>();
    // pad covers x 70..270, y 180..380; button x 370..470, y 630..730.

    Frame([] { Input::FeedTouch(0, {170, 280}, TouchPhase::Began); });
    EXPECT_EQ(TakeLog(), Events{"track 0"});
    EXPECT_TRUE(system_->IsPointerOverGameObject(0));
    EXPECT_FALSE(system_->IsPointerOverGameObject(1));

    Frame([] {
        Input::FeedTouch(0, {200, 280}, TouchPhase::Moved);
        Input::FeedTouch(1, {420, 680}, TouchPhase::Began);
    });
    EXPECT_EQ(TakeLog(), (Events{"move 0", "button down 1"}));
    EXPECT_TRUE(system_->IsPointerOverGameObject(1));

    // A second press on the pad itself while finger 0 holds it is ignored by the pad.
    Frame([] {
        Input::FeedTouch(1, {420, 680}, TouchPhase::Ended);
        Input::FeedTouch(2, {100, 200}, TouchPhase::Began);
    });
    EXPECT_EQ(TakeLog(), (Events{"button up 1", "button click 1"}));
    EXPECT_FALSE(system_->IsPointerOverGameObject(1)) << "a lifted finger is over nothing";

    Frame([] {
        Input::FeedTouch(0, {230, 280}, TouchPhase::Moved);
        Input::FeedTouch(2, {110, 200}, TouchPhase::Moved);
    });
    // Finger 2 moved as well, but the pad follows only finger 0.
    EXPECT_EQ(TakeLog(), Events{"move 0"});
    Frame([] {
        // Finger 2 lifts first in the same frame, and the pad must not take that for its own
        // release. Finger 0 also changes position as it ends, yet no move is logged before the
        // release.
        Input::FeedTouch(2, {110, 200}, TouchPhase::Ended);
        Input::FeedTouch(0, {250, 300}, TouchPhase::Ended);
    });
    EXPECT_EQ(TakeLog(), Events{"release 0"});
    // 250, 300 on screen is 80 units right of and 20 above the pad's centre.
    EXPECT_NEAR(pad->releaseLocal.x, 80, 1e-3f);
    EXPECT_NEAR(pad->releaseLocal.y, 20, 1e-3f);
}

TEST_F(EventRoutingTest, PressCameraAndLocalPointsOfACameraCanvas) {
    Camera* camera = MakeUiCamera();
    Canvas* canvas = MakeCanvas("canvas", 0, camera);
    // At half a pixel per unit the pad covers x 170 to 370, and the other box, centred at 270 +
    // 150 = 420, covers x 395 to 445, so the two touches hit different boxes.
    ScaleLikePanels(*canvas, {1080, 1920}, 0);
    auto* pad = MakeBox(&canvas->node(), "pad", {400, 400})->node().AddComponent<TrackOne>();
    auto* rec =
        MakeBox(&canvas->node(), "other", {100, 100}, {300, 0})->node().AddComponent<Recorder>();

    Frame([] { Input::FeedTouch(5, {280, 480}, TouchPhase::Began); });
    // The finger travels 20 pixels on each axis in the very frame that lifts it, and no drag event
    // comes before the up.
    Frame([] { Input::FeedTouch(5, {300, 500}, TouchPhase::Ended); });
    EXPECT_EQ(TakeLog(), (Events{"track 5", "release 5"}));
    // The canvas is 1080 units wide on 540 pixels: 30 px right, 20 px up are 60 and 40.
    EXPECT_NEAR(pad->releaseLocal.x, 60, 1e-2f);
    EXPECT_NEAR(pad->releaseLocal.y, 40, 1e-2f);

    Frame([] { Input::FeedTouch(6, {420, 480}, TouchPhase::Began); });
    EXPECT_EQ(rec->lastPressCamera, camera);
}

TEST_F(EventRoutingTest, TouchesTakeOverFromTheMouseWhileAFingerIsDown) {
    Canvas* canvas = MakeCanvas("canvas");
    MakeBox(&canvas->node(), "box", {200, 200})->node().AddComponent<Recorder>();
    // Mouse frames before and after the touch show that the mouse adds no events of its own.
    MouseFrame({270, 480});
    Frame([] { Input::FeedTouch(3, {270, 480}, TouchPhase::Began); });
    Frame([] { Input::FeedTouch(3, {270, 480}, TouchPhase::Ended); });
    MouseFrame({270, 480});
    EXPECT_EQ(TakeLog(), (Events{"box down 3", "box up 3", "box click 3"}))
        << "the primary finger also drives the mouse, but is reported once, as the finger";
}

TEST_F(EventRoutingTest, AHandlerThatDestroysItsNodeEndsThePressQuietly) {
    Canvas* canvas = MakeCanvas("canvas");
    MakeBox(&canvas->node(), "box", {200, 200})->node().AddComponent<SelfDestruct>();
    MouseFrame({270, 480}, 1);
    // This move and the release after it would otherwise bring further events; with the pressed
    // node gone they reach no handler.
    MouseFrame({280, 480});
    MouseFrame({280, 480}, 0);
    EXPECT_EQ(TakeLog(), Events{"destroying"});
    EXPECT_FALSE(system_->IsPointerOverGameObject());
}

TEST_F(EventRoutingTest, AHandlerThatThrowsIsLoggedAndTheOthersOnItsNodeStillRun) {
    Canvas* canvas = MakeCanvas("canvas");
    Node* box = &MakeBox(&canvas->node(), "box", {200, 200})->node();
    // Added ahead of the Recorder, so that in component order the throw comes before the
    // Recorder's turn.
    box->AddComponent<Faulty>();
    box->AddComponent<Recorder>();
    LogCapture log;
    MouseFrame({270, 480}, 1);
    EXPECT_EQ(TakeLog(), Events{"box down -1"});
    EXPECT_TRUE(log.Contains("handler fault"));
    // The press survives the exception, so the release still brings both up and click.
    MouseFrame({270, 480}, 0);
    EXPECT_EQ(TakeLog(), (Events{"box up -1", "box click -1"}));
}

TEST_F(EventRoutingTest, AHandlerMayDestroyTheEventSystemInTheMiddleOfAPass) {
    Canvas* canvas = MakeCanvas("canvas");
    MakeBox(&canvas->node(), "end", {100, 100}, {-150, 0})
        ->node()
        .AddComponent<EndsTheEventSystem>();
    MakeBox(&canvas->node(), "other", {100, 100}, {150, 0})->node().AddComponent<Recorder>();
    // Both presses arrive in one frame. The first destroys the event system, so the second must
    // not log "other down 1".
    Frame([] {
        Input::FeedTouch(0, {120, 480}, TouchPhase::Began);
        Input::FeedTouch(1, {420, 480}, TouchPhase::Began);
    });
    EXPECT_EQ(TakeLog(), Events{"ending"}) << "the rest of the pass is dropped";
    // The fixture's system_ refers to a destroyed object by now and must not be used in the rest
    // of this test.
    EXPECT_EQ(EventSystem::current(), nullptr);
    // With no event system left, a frame must still run and dispatch nothing.
    Frame([] { Input::FeedTouch(1, {420, 480}, TouchPhase::Ended); });
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(EventRoutingTest, OnlyTheFirstEventSystemRuns) {
    Canvas* canvas = MakeCanvas("canvas");
    MakeBox(&canvas->node(), "box", {200, 200})->node().AddComponent<Recorder>();
    EventSystem* second = MakeEventSystem();
    EXPECT_EQ(EventSystem::current(), system_);
    // Two systems exist now; if both handled input, box would log its down twice.
    MouseFrame({270, 480}, 1);
    EXPECT_EQ(TakeLog(), Events{"box down -1"});
    EXPECT_FALSE(second->IsPointerOverGameObject());
    // Deactivating the first system's node hands the role to the second.
    system_->node().SetActive(false);
    EXPECT_EQ(EventSystem::current(), second);
}

}  // namespace
}  // namespace rc
