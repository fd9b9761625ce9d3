// The in-level feedback drawn in a real window on a private X server, read back from
// screenshots: the tutorial hand on the first play of level 1, the timer in digit sprites,
// a number popping up over the player, the arrow to a rival off screen and the catch. The
// pictures go to screens/ in the build folder.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "engine/core/Application.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/ScreenCapture.hpp"
#include "engine/host/HeadlessHost.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Prefs.hpp"
#include "game/Battle/BattleUIViewController.hpp"
#include "game/GameTypes.hpp"
#include "game/Gameplay/MBattleController.hpp"
#include "game/Gameplay/Role/ColliderTrigger.hpp"
#include "game/Shell/MGame.hpp"
#include "game/UI/BattleUI/MBattleMainUI.hpp"
#include "game/UI/Widget/RivalPointer.hpp"
#include "tests/apps/ScreenDirector.hpp"
#include "tests/apps/WindowedRun.hpp"

namespace rc {
namespace {

using test::Box;
using test::Director;
using test::Rgb;

// The colours counted in a box of the screenshot.
int Count(const ImageData& image, const Box& box, const std::function<bool(Rgb)>& match) {
    int n = 0;
    // The box is clipped to the image, so a node partly off screen is counted only where it has
    // pixels. The far edges are exclusive, and an empty box counts 0.
    for (int y = std::max(box.y0, 0); y < std::min(box.y1, image.height); ++y)
        for (int x = std::max(box.x0, 0); x < std::min(box.x1, image.width); ++x) {
            n += match(test::PixelAt(image, x, y));
        }
    return n;
}

// The three channels must all be high, which keeps the gold of the pop-up number out: its green is
// 219 and its blue 51.
bool White(Rgb p) {
    return p.r > 225 && p.g > 225 && p.b > 225;
}
bool Ink(Rgb p) {  // the sprites' outline, #26304d
    return std::abs(p.r - 38) < 26 && std::abs(p.g - 48) < 26 && std::abs(p.b - 77) < 30;
}
// 0.86 * 255 is about 219, the centre of the green range. The limit on blue is what keeps white
// pixels out.
bool Gold(Rgb p) {  // the pop-up number, (1, 0.86, 0.2)
    return p.r > 225 && std::abs(p.g - 219) < 30 && p.b < 110;
}
bool Red(Rgb p) {  // the rival pointer, #ff4d5a
    return p.r > 215 && p.g > 45 && p.g < 110 && p.b > 55 && p.b < 125;
}

// Where a UI node's rectangle is drawn, from the top-left of the screen.
Box ScreenBox(Node* n) {
    Camera* ui = PanelCommon::uiCamera();
    auto* rect = n ? n->GetComponent<RectTransform>() : nullptr;
    if (!ui || !rect) return {};
    const Rect r = rect->rect();
    // Two opposite corners go from the node's own space to the world and then to the screen. A
    // node turned by 180 degrees, as the rival arrow can be, swaps them, hence the min and max
    // below.
    const Vec3 a = ui->WorldToScreenPoint(n->TransformPoint({r.x, r.y, 0}));
    const Vec3 b = ui->WorldToScreenPoint(n->TransformPoint({r.x + r.width, r.y + r.height, 0}));
    // Screen points have y growing upwards and the box has it growing downwards, so the higher
    // corner becomes y0: with a height of 960, corners at y 100 and 160 give y0 = 800 and y1 =
    // 860.
    const int h = Screen::height();
    return {static_cast<int>(std::min(a.x, b.x)), h - static_cast<int>(std::max(a.y, b.y)),
            static_cast<int>(std::max(a.x, b.x)), h - static_cast<int>(std::min(a.y, b.y))};
}

using LevelFeedbackWindowTest = test::WindowedRunTest;

// Plays one level through a list of steps, then checks the picture of each step by counting
// colours inside the box recorded for it. Where a colour may also come from the background, the
// same box is counted in an earlier picture too and the two counts are compared.
TEST_F(LevelFeedbackWindowTest, HandTimerPopUpRivalArrowAndCatchAreDrawn) {
    RegisterGameTypes();
    const std::filesystem::path out = test::ScreensFolder();
    // The preferences live in the test's own folder, so progress saved elsewhere cannot stop this
    // from being the first play, which the tutorial hand needs.
    PlayerPrefs::SetStorePath(dir.path() / "data" / "prefs.json");

    // The lookups run afresh on each call and give null until the level and its panel exist,
    // because step conditions may be asked before then. Actions and boxes dereference the results
    // directly and rely on the level being up.
    auto level = []() -> MBattleSceneViewController* {
        auto* g = dynamic_cast<MGame*>(Game::Instance());
        return g ? dynamic_cast<MBattleSceneViewController*>(g->GetActiveScene()) : nullptr;
    };
    auto panel = [level]() -> MBattleMainUI* {
        MBattleSceneViewController* l = level();
        auto* ui = l ? l->battleSceneNav()->FindDisplay<MBattleUIViewController>() : nullptr;
        return ui ? dynamic_cast<MBattleMainUI*>(ui->panel()) : nullptr;
    };
    auto controller = [level]() -> MBattleController* {
        MBattleSceneViewController* l = level();
        return l ? l->MBattleController() : nullptr;
    };
    // Shared between steps by reference: one step's action fills them and a later one reads them.
    // Declared before the director, they outlive the lambdas it holds.
    Ref<NumInfoUi> pop;
    Quat forward;

    // The order matters, since each action sets up what the next step pictures: starting the level
    // brings the timer, the timer step adds the pop-up, the pop-up step turns the camera away from
    // the rival, and the arrow step makes the catch. The names are the keys for the pictures and
    // boxes below.
    std::vector<Director::Step> steps = {
        {"tutorial-hand",
         [panel] {
             MBattleMainUI* p = panel();
             return p && p->teach && p->teach->showing() && Teach::s_InTeach();
         },
         [panel] { panel()->OnClickStart(); }, 1.0,
         [panel] { return ScreenBox(&panel()->teach->finger->node()); }},
        {"level-timer", [controller] { return controller() && controller()->GamePlaying(); },
         [panel, controller, &pop] {
             pop = panel()->AddNumInfo(25, &controller()->me()->node(), MBattleMainUI::winNumOffset,
                                       false, {0, 0, 0}, true);
         },
         1.2, [panel] { return ScreenBox(&panel()->gameTimeText->node()); }},
        {"pop-up-number", nullptr,
         [controller, &forward] {
             // Multiplying the half turn from the left turns the camera about its parent's
             // vertical axis, so its tilt is kept while the rival ends up behind it. The old
             // rotation is saved for the next step to put back.
             Node& cam = controller()->battle3DScene()->Camera()->node();
             forward = cam.localRotation();
             cam.setLocalRotation(Quat::Euler({0, 180, 0}) * forward);
         },
         0.5, [&pop] { return ScreenBox(pop ? &pop->node() : nullptr); }},
        {"rival-arrow",
         [panel] {
             auto* p = panel()->GetComponentInChildren<RivalPointer>(true);
             return p && p->showing();
         },
         [controller, &forward] {
             controller()->battle3DScene()->Camera()->node().setLocalRotation(forward);
             // The catch is made by calling the checker's trigger callback with the enemy's
             // capsule, so it does not depend on the player really catching up. The next step
             // waits until catchedEnemy reports it.
             Player* me = controller()->me();
             auto* relay = me->enemyChecker()->GetComponent<ColliderTrigger>();
             if (relay && relay->onTriggerEnter)
                 relay->onTriggerEnter(*relay, *controller()->enemy()->capsuleCollider());
         },
         0.3,
         [panel] {
             return ScreenBox(&panel()->GetComponentInChildren<RivalPointer>(true)->arrow->node());
         }},
        {"caught", [controller] { return controller()->me()->catchedEnemy() != nullptr; }, nullptr,
         0.35, [panel] { return ScreenBox(panel()->tips ? &panel()->tips->node() : nullptr); }},
    };
    Director director(std::move(steps), out);

    HostOptions options;
    options.scene = "Scene/Launch/FirstScene";
    options.frames = 0;
    options.dataDir = dir.path() / "data";
    LogCapture quiet;
    auto report = RunWindowed(options, &error, [&](Engine& e) { e.AddSystem(&director); });
    if (!report) GTEST_SKIP() << "no window: " << error;
    // A step that failed is named here, before its picture or box is used.
    ASSERT_TRUE(director.failed.empty()) << director.failed;

    auto load = [&](const char* name) { return director.Shot(name, &error); };
    auto area = [](const Box& b) { return (b.x1 - b.x0) * (b.y1 - b.y0); };

    auto hand = load("tutorial-hand");
    ASSERT_TRUE(hand);
    const Box finger = director.boxes["tutorial-hand"];
    // The size is asserted first because the colour limits are fractions of it: for a tiny box,
    // area / 4 would be close to 0 and a few stray pixels would pass.
    ASSERT_GT(area(finger), 1000);
    EXPECT_GT(Count(*hand, finger, White), area(finger) / 4) << "the white hand";
    EXPECT_GT(Count(*hand, finger, Ink), area(finger) / 20) << "with its dark outline";

    auto timer = load("level-timer");
    ASSERT_TRUE(timer);
    const Box digits = director.boxes["level-timer"];
    ASSERT_GT(area(digits), 1000);
    EXPECT_GT(Count(*timer, digits, White), area(digits) / 12) << "two white digit glyphs";
    // The digits' box is applied to the earlier picture, where it must hold less than a quarter as
    // much white.
    EXPECT_LT(Count(*hand, digits, White), Count(*timer, digits, White) / 4)
        << "the timer is not up before the level starts";

    auto number = load("pop-up-number");
    ASSERT_TRUE(number);
    const Box over = director.boxes["pop-up-number"];
    // The pop-up is held by a Ref, and ScreenBox gives an empty box for a null node, so a pop-up
    // already gone fails here.
    ASSERT_GT(area(over), 1000) << "the pop-up was alive at the shot";
    // The road's yellow lines run through the box too: the number is what is added.
    EXPECT_GT(Count(*number, over, Gold) - Count(*timer, over, Gold), 250)
        << "the gold \"+ 25\", not there before it popped up";

    auto arrow = load("rival-arrow");
    ASSERT_TRUE(arrow);
    const Box pointer = director.boxes["rival-arrow"];
    ASSERT_GT(area(pointer), 500);
    // Box y grows downwards, so a top edge below the middle puts the whole arrow in the lower
    // half.
    EXPECT_GT(pointer.y0, arrow->height / 2) << "the rival behind is down the screen";
    EXPECT_GT(Count(*arrow, pointer, Red), area(pointer) / 5) << "the red pointer";

    auto caught = load("caught");
    ASSERT_TRUE(caught);
    const Box tip = director.boxes["caught"];
    ASSERT_GT(area(tip), 1000);
    EXPECT_GT(Count(*caught, tip, White), 200) << "the tip's text";
    // The capsule is matched by darkness alone, with each channel near the bottom of its range,
    // and must fill over a quarter of the tip's box.
    EXPECT_GT(Count(*caught, tip, [](Rgb p) { return p.r < 60 && p.g < 60 && p.b < 70; }),
              area(tip) / 4)
        << "on its dark capsule";
    PlayerPrefs::SetStorePath("");
}

}  // namespace
}  // namespace rc
