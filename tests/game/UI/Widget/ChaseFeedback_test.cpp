// The rival pointer at the screen's edge and the moment of the catch, in the game's own level
// display.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "engine/host/HeadlessHost.hpp"
#include "game/Gameplay/Harness/ChaseBot.hpp"
#include "game/Gameplay/Role/ColliderTrigger.hpp"
#include "game/UI/Widget/CatchMoment.hpp"
#include "game/UI/Widget/RivalPointer.hpp"
#include "tests/game/Battle/LevelDisplayTest.hpp"

namespace rc {
namespace {

// Brings an angle into one turn so that equal directions compare equal: fmod keeps the sign, so
// -90 stays -90 and becomes 270, while 450 becomes 90.
float Turn(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    return a < 0 ? a + 360 : a;
}

TEST(RivalPointerEdge, OnScreenNothingOffScreenTheEdgeTowardsTheRival) {
    // Viewport x and y run from 0 to 1 across the screen and z is the depth, negative behind the
    // camera. The expected point is measured from the screen's centre. Being inside the margin
    // still counts as on screen, as the case at 0.99, 0.01 shows.
    struct Case {
        Vec3 viewport;
        bool shown;
        Vec2 at;
        float turn;  // counter-clockwise from pointing up
    };
    // A 1000 x 2000 screen with a margin of 100: the arrow keeps within 400 x 900.
    const Case cases[] = {
        {{0.5f, 0.5f, 10}, false, {}, 0},
        {{0.99f, 0.01f, 10}, false, {}, 0},
        {{0.5f, 1.5f, 10}, true, {0, 900}, 0},
        {{0.5f, -0.5f, 10}, true, {0, -900}, 180},
        {{2.0f, 0.5f, 10}, true, {400, 0}, 270},
        {{-1.0f, 2.0f, 10}, true, {-400, 800}, 26.565f},
        // Behind the camera the projection is mirrored, and dead behind is down the screen.
        {{0.5f, 0.7f, -5}, true, {0, -900}, 180},
        {{0.5f, 0.5f, -5}, true, {0, -900}, 180},
    };
    // Traced for viewport (-1, 2): from the centre that is -1.5 x 1000 and 1.5 x 2000, so (-1500,
    // 3000). The width allows a scale of 400/1500 and the height 900/3000; the smaller, 0.267,
    // gives (-400, 800), leaning 26.565 degrees from up. A rival behind the camera at (0.5, 0.7)
    // has its offset of 400 up turned to down and pushed out to the edge at -900.
    for (const Case& c : cases) {
        float angle = -1;
        const std::optional<Vec2> at =
            RivalPointer::EdgePoint(c.viewport, {1000, 2000}, 100, angle);
        ASSERT_EQ(at.has_value(), c.shown) << c.viewport.x << ", " << c.viewport.y;
        // A case with no arrow has no point or angle to compare.
        if (!at) continue;
        EXPECT_NEAR(at->x, c.at.x, 1e-2) << c.viewport.x << ", " << c.viewport.y;
        EXPECT_NEAR(at->y, c.at.y, 1e-2) << c.viewport.x << ", " << c.viewport.y;
        EXPECT_NEAR(Turn(angle), c.turn, 1e-2) << c.viewport.x << ", " << c.viewport.y;
    }
}

class ChaseFeedbackTest : public test::LevelDisplayTest {
  protected:
    void SetUp() override {
        ASSERT_NE(BootIntoLevelPastTutorial(), nullptr);
        panel = Panel();
        ASSERT_NE(panel, nullptr);
        pointer = panel->GetComponentInChildren<RivalPointer>(true);
        moment = panel->GetComponentInChildren<CatchMoment>(true);
        ASSERT_NE(pointer, nullptr) << "the level interface carries the rival pointer";
        ASSERT_NE(moment, nullptr) << "and the catch moment";
        ASSERT_NE(moment->tips.get(), nullptr);
        camera = Controller()->battle3DScene()->Camera();
        ASSERT_NE(camera, nullptr);
    }
    // Raises the catch by calling the trigger's handler with the rival's collider, so the player
    // need not be steered into it. A failed ASSERT leaves only this helper, and the calling test
    // goes on.
    void Catch() {
        Player* me = Controller()->me();
        auto* relay = me->enemyChecker()->GetComponent<ColliderTrigger>();
        ASSERT_TRUE(relay && relay->onTriggerEnter);
        relay->onTriggerEnter(*relay, *Controller()->enemy()->capsuleCollider());
        ASSERT_EQ(me->catchedEnemy(), Controller()->enemy());
    }

    MBattleMainUI* panel = nullptr;
    RivalPointer* pointer = nullptr;
    CatchMoment* moment = nullptr;
    Camera* camera = nullptr;
};

TEST_F(ChaseFeedbackTest, TheArrowPointsToTheRivalOnlyWhileItIsOffScreen) {
    Frames(2);
    EXPECT_FALSE(pointer->showing()) << "not before the level starts";
    panel->OnClickStart();
    // Past the camera's glide into its follow pose.
    Frames(90);
    ASSERT_TRUE(Controller()->GamePlaying());
    // Checks the starting condition: in front of the camera and within the 0 to 1 range on both
    // axes. Without it, a hidden arrow would prove nothing.
    const Vec3 seen = camera->WorldToViewportPoint(Controller()->enemy()->node().position());
    ASSERT_GT(seen.z, 0);
    ASSERT_TRUE(seen.x > 0 && seen.x < 1 && seen.y > 0 && seen.y < 1) << "the rival starts in view";
    EXPECT_FALSE(pointer->showing());

    // The camera turned round: the rival is behind it, and the way to it is down the screen.
    Node& cam = camera->node();
    const Quat forward = cam.localRotation();
    // Multiplying from the left turns the camera about its parent's y axis, so its downward tilt
    // is kept instead of rolling the view.
    cam.setLocalRotation(Quat::Euler({0, 180, 0}) * forward);
    Frames(1);
    ASSERT_TRUE(pointer->showing());
    RectTransform* arrow = pointer->arrow.get();
    EXPECT_LT(arrow->anchoredPosition().y, 0);
    // Between 90 and 270 degrees the arrow points into the lower half of the screen.
    EXPECT_GT(Turn(arrow->node().localEulerAngles().z), 90);
    EXPECT_LT(Turn(arrow->node().localEulerAngles().z), 270);
    // Inside the screen, by the margin.
    const Rect area = pointer->node().GetComponent<RectTransform>()->rect();
    // The anchored position is compared with half the height less the margin, with half a unit of
    // slack for rounding.
    EXPECT_LE(std::abs(arrow->anchoredPosition().y), area.height / 2 - pointer->edgeMargin + 0.5f);

    // Turned a quarter to the left: the rival lies off the right-hand edge.
    cam.setLocalRotation(Quat::Euler({0, -70, 0}) * forward);
    Frames(1);
    ASSERT_TRUE(pointer->showing());
    EXPECT_GT(arrow->anchoredPosition().x, 0);
    // Counter-clockwise from up, 270 is due right. The wide tolerance leaves room for the rival
    // lying somewhat above or below the middle.
    EXPECT_NEAR(Turn(arrow->node().localEulerAngles().z), 270, 60);

    cam.setLocalRotation(forward);
    Frames(1);
    EXPECT_FALSE(pointer->showing());

    // Once caught there is nobody to point to.
    Frames(40);
    Catch();
    // The same half turn brought the arrow up earlier in this test, so now it is the catch that
    // keeps it hidden.
    cam.setLocalRotation(Quat::Euler({0, 180, 0}) * forward);
    Frames(1);
    EXPECT_FALSE(pointer->showing());
    cam.setLocalRotation(forward);
}

TEST_F(ChaseFeedbackTest, TheFirstPlayOfALevelOpensWithWhatToDoForTwoSeconds) {
    // The opening tip belongs to a first play, so the test makes sure it has one.
    ASSERT_TRUE(Controller()->firstTimeLevel());
    panel->OnClickStart();
    Frames(2);
    ToastTips* tip = panel->tips->Tip(MBattleMainUI::startTipsId);
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->isShowing());
    EXPECT_EQ(tip->contentText->text(), Localization::instance().GetValue("toast_sample"));
    const Ref<ToastTips> live(tip);
    // showTime is in seconds and there are 60 frames to each: 2 seconds would give 120 frames, and
    // the extra 30 cover the fade.
    Frames(int(tip->showTime * 60) + 30);
    EXPECT_FALSE(live) << "gone after its time and its fade";
}

TEST_F(ChaseFeedbackTest, TheCatchPopsCaughtAndShakesTheCameraBackToWhereItWas) {
    panel->OnClickStart();
    // The camera must have come to rest before its position is noted, since the end of the test
    // compares with it exactly.
    Frames(130);
    const Vec3 base = camera->node().localPosition();
    Catch();
    // One frame lets the catch moment notice the catch and raise its tip and shake.
    Frames(1);
    ToastTips* tip = moment->tips->Tip(CatchMoment::tipsId);
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->isShowing());
    EXPECT_EQ(tip->contentText->text(), Localization::instance().GetValue("result_win"));
    // Guards the comparison above: an empty translation would match an empty label.
    EXPECT_FALSE(Localization::instance().GetValue("result_win").empty());
    EXPECT_TRUE(moment->shaking());
    EXPECT_EQ(Time::timeScale(), 1) << "game time goes on";

    Frames(5);
    EXPECT_GT((camera->node().localPosition() - base).magnitude(), 0.01f) << "shaking";
    // The six frames already run make up for the fraction of a frame that the conversion to int
    // drops.
    Frames(int(moment->shakeTime * 60));
    EXPECT_FALSE(moment->shaking());
    // An exact comparison: the shake has to put back the position it started from, as adding and
    // subtracting offsets could leave a rounding error.
    EXPECT_EQ(camera->node().localPosition(), base) << "exactly where it was";
    EXPECT_EQ(Time::timeScale(), 1);
}

// One play of level 1 by the chase bot through the level's own interface, from a fresh
// engine and seed; with `feedback` false the pointer and the catch moment are taken out.
struct Play {
    // Counts the frames up to the end of the game, without the 60 run afterwards.
    int frames = 0;
    bool win = false;
    float levelTime = 0;
    uint64_t digest = 0;
    // This flag and the next stay true once they have been seen true in some frame.
    bool caughtShown = false;
    bool shook = false;
};

class ChaseFeedbackReplayTest : public test::LevelDisplayTest {
  protected:
    // Folds each node's active flag, world position and rotation into one number. The
    // multiplication after each step makes the order count, so two nodes that swap places change
    // the result.
    static uint64_t Digest(Node& root) {
        uint64_t h = 14695981039346656037ull;
        auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
        root.Visit([&](Node& n) {
            mix(n.activeSelf());
            const Vec3 p = n.position();
            const Quat q = n.rotation();
            // Uses the bits of the floats, not rounded values, so the smallest drift between two
            // runs shows.
            for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) mix(std::bit_cast<uint32_t>(f));
            return true;
        });
        return h;
    }

    // Looks everything up again each frame through the Ref, because the panel, its tips or the
    // catch moment may be absent. The flags are or-ed, since tip and shake last only a few frames
    // and would be missed by a look at the end.
    static void Watch(const Ref<MBattleMainUI>& panel, Play& play) {
        MBattleMainUI* ui = panel.get();
        BattleTipsCtrl* tips = ui && ui->tips ? ui->tips.get() : nullptr;
        ToastTips* tip = tips ? tips->Tip(CatchMoment::tipsId) : nullptr;
        play.caughtShown |= tip && tip->isShowing();
        auto* moment = ui ? ui->GetComponentInChildren<CatchMoment>(true) : nullptr;
        play.shook |= moment && moment->shaking();
    }

    Play Run(bool feedback) {
        // The old engine goes first: assigning straight over it would construct the new one while
        // the old still existed.
        engine_.reset();
        clock_ = std::make_shared<VirtualClock>();
        engine_ = std::make_unique<Engine>(clock_);
        Time::setFixedDeltaTime(1.0f / 60.0f);
        Input::Reset();
        Localization::ResetInstance();
        // The stored progress of the previous run is deleted, or the second run would start from
        // another profile than the first.
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        PlayerPrefs::SetStorePath(dir.path() / "prefs.json");
        // A run of its own, as the program starts one (gravity, random numbers, input).
        PrepareRun(HostOptions{});
        RegisterGameTypes();
        Play play;
        MBattleSceneViewController* level = BootIntoLevelPastTutorial();
        const Ref<MBattleMainUI> panel(Panel());
        MBattleMainUI* ui = panel.get();
        // Held by Ref because the level may go away while frames run; the plain pointer beside it
        // is for the loop.
        const Ref<MBattleController> level3D(Controller());
        MBattleController* controller = level3D.get();
        if (!level || !ui || !controller) {
            ADD_FAILURE() << "no level";
            return play;
        }
        // Both are removed before the first driven frame, so they take no part in the play. The
        // digest reads nodes and not components, so the removal does not alter it by itself.
        if (!feedback) {
            if (auto* p = ui->GetComponentInChildren<RivalPointer>(true)) DestroyImmediate(p);
            if (auto* m = ui->GetComponentInChildren<CatchMoment>(true)) DestroyImmediate(m);
        }
        auto* harness = Node::Create("ReplayHarness")->AddComponent<LevelHarness>();
        harness->Follow(controller);
        ChaseBot bot;
        // The limit is 5400 frames, 90 seconds of play. A bot that never catches the rival ends
        // there and fails the check on the win instead of hanging.
        while (!controller->gameEnd() && play.frames < 60 * 90) {
            // The bot's decision goes through the panel's own joystick handlers, before the frame
            // that acts on it. Other kinds of operation send nothing.
            const JoypadOp op = bot.Drive(*harness);
            if (op.kind == JoypadOp::Kind::Move) ui->OnMove(op.offset);
            if (op.kind == JoypadOp::Kind::Stop) ui->OnStop({});
            Frames(1);
            ++play.frames;
            Watch(panel, play);
        }
        // The catch has had its moment and the camera its end glide.
        for (int i = 0; i < 60; ++i) {
            Frames(1);
            Watch(panel, play);
        }
        // Read again after the 60 extra frames, since the old pointer would dangle if the level
        // had been unloaded.
        controller = level3D.get();
        if (!controller) {
            ADD_FAILURE() << "the level went away";
            return play;
        }
        play.win = controller->me() && controller->me()->win();
        play.levelTime = controller->time();
        // Taken after those frames, so a camera still shaking in one run cannot make the digests
        // differ.
        play.digest = Digest(controller->battle3DScene()->node());
        return play;
    }
};

TEST_F(ChaseFeedbackReplayTest, TheSameSeedPlaysTheSameLevelWithOrWithoutTheFeedback) {
    const Play with = Run(true);
    const Play without = Run(false);
    // These checks come first in meaning: the runs may only be compared if the feedback really
    // happened in one and was absent from the other.
    EXPECT_TRUE(with.caughtShown) << "the catch had its moment";
    EXPECT_TRUE(with.shook);
    EXPECT_FALSE(without.caughtShown);
    EXPECT_TRUE(with.win) << "the bot catches the rival";
    EXPECT_EQ(with.frames, without.frames);
    EXPECT_EQ(with.win, without.win);
    // The floats are compared exactly, because equal seeds and fixed steps must repeat the same
    // arithmetic.
    EXPECT_EQ(with.levelTime, without.levelTime);
    EXPECT_EQ(with.digest, without.digest) << "every node of the level where it was";
}

}  // namespace
}  // namespace rc
