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
#include "tests/apps/WindowedRun.hpp"

namespace rc {
namespace {

struct Rgb {
    int r, g, b;
};

// A box of the screenshot in pixels from the top-left, and the colours counted in it.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

int Count(const ImageData& image, const Box& box, const std::function<bool(Rgb)>& match) {
    int n = 0;
    for (int y = std::max(box.y0, 0); y < std::min(box.y1, image.height); ++y)
        for (int x = std::max(box.x0, 0); x < std::min(box.x1, image.width); ++x) {
            const size_t i = (static_cast<size_t>(image.height - 1 - y) * image.width + x) * 4;
            n += match({image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]});
        }
    return n;
}

bool White(Rgb p) {
    return p.r > 225 && p.g > 225 && p.b > 225;
}
bool Ink(Rgb p) {  // the sprites' outline, #26304d
    return std::abs(p.r - 38) < 26 && std::abs(p.g - 48) < 26 && std::abs(p.b - 77) < 30;
}
bool Gold(Rgb p) {  // the pop-up number, (1, 0.86, 0.2)
    return p.r > 225 && std::abs(p.g - 219) < 30 && p.b < 110;
}
bool Red(Rgb p) {  // the rival pointer, #ff4d5a
    return p.r > 215 && p.g > 45 && p.g < 110 && p.b > 55 && p.b < 125;
}

// Runs the steps in a running game, one at a time: each waits until it is ready, lets the
// screen settle, takes its screenshot and notes where its widget is drawn, then acts.
class Director : public EngineSystem {
  public:
    struct Step {
        std::string shot;
        std::function<bool()> ready;
        // The widget's box on the screen at the moment of the shot, from the top-left.
        std::function<Box()> where;
        std::function<void()> then;
        double settle = 0.6;
    };
    Director(std::vector<Step> steps, std::filesystem::path folder)
        : steps_(std::move(steps)), folder_(std::move(folder)) {}

    void BeginFrame() override {
        if (next_ >= steps_.size()) {
            Application::Quit();
            return;
        }
        const double now = Time::realtimeSinceStartupAsDouble();
        Step& step = steps_[next_];
        if (readySince_ < 0) {
            if (now > 90) {
                failed = "step " + std::to_string(next_) + " never became ready";
                next_ = steps_.size();
                return;
            }
            if (step.ready && !step.ready()) return;
            readySince_ = now;
        }
        if (now - readySince_ < step.settle) return;
        if (!step.shot.empty()) {
            const auto file = folder_ / (step.shot + ".png");
            if (ScreenCapture::CaptureScreenshot(file)) shots[step.shot] = file;
            if (step.where) boxes[step.shot] = step.where();
        }
        if (step.then) step.then();
        readySince_ = -1;
        ++next_;
    }

    std::map<std::string, std::filesystem::path> shots;
    std::map<std::string, Box> boxes;
    std::string failed;

  private:
    std::vector<Step> steps_;
    std::filesystem::path folder_;
    size_t next_ = 0;
    double readySince_ = -1;
};

// Where a UI node's rectangle is drawn, from the top-left of the screen.
Box ScreenBox(Node* n) {
    Camera* ui = PanelCommon::uiCamera();
    auto* rect = n ? n->GetComponent<RectTransform>() : nullptr;
    if (!ui || !rect) return {};
    const Rect r = rect->rect();
    const Vec3 a = ui->WorldToScreenPoint(n->TransformPoint({r.x, r.y, 0}));
    const Vec3 b = ui->WorldToScreenPoint(n->TransformPoint({r.x + r.width, r.y + r.height, 0}));
    const int h = Screen::height();
    return {static_cast<int>(std::min(a.x, b.x)), h - static_cast<int>(std::max(a.y, b.y)),
            static_cast<int>(std::max(a.x, b.x)), h - static_cast<int>(std::min(a.y, b.y))};
}

using LevelFeedbackWindowTest = test::WindowedRunTest;

TEST_F(LevelFeedbackWindowTest, HandTimerPopUpRivalArrowAndCatchAreDrawn) {
    RegisterGameTypes();
    const std::filesystem::path out =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "screens";
    std::filesystem::create_directories(out);
    PlayerPrefs::SetStorePath(dir.path() / "data" / "prefs.json");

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
    Ref<NumInfoUi> pop;
    Quat forward;

    std::vector<Director::Step> steps = {
        {"tutorial-hand",
         [panel] {
             MBattleMainUI* p = panel();
             return p && p->teach && p->teach->showing() && Teach::s_InTeach();
         },
         [panel] { return ScreenBox(&panel()->teach->finger->node()); },
         [panel] { panel()->OnClickStart(); }, 1.0},
        {"level-timer", [controller] { return controller() && controller()->GamePlaying(); },
         [panel] { return ScreenBox(&panel()->gameTimeText->node()); },
         [panel, controller, &pop] {
             pop = panel()->AddNumInfo(25, &controller()->me()->node(), MBattleMainUI::winNumOffset,
                                       false, {0, 0, 0}, true);
         },
         1.2},
        {"pop-up-number", nullptr, [&pop] { return ScreenBox(pop ? &pop->node() : nullptr); },
         [controller, &forward] {
             Node& cam = controller()->battle3DScene()->Camera()->node();
             forward = cam.localRotation();
             cam.setLocalRotation(Quat::Euler({0, 180, 0}) * forward);
         },
         0.5},
        {"rival-arrow",
         [panel] {
             auto* p = panel()->GetComponentInChildren<RivalPointer>(true);
             return p && p->showing();
         },
         [panel] {
             return ScreenBox(&panel()->GetComponentInChildren<RivalPointer>(true)->arrow->node());
         },
         [controller, &forward] {
             controller()->battle3DScene()->Camera()->node().setLocalRotation(forward);
             Player* me = controller()->me();
             auto* relay = me->enemyChecker()->GetComponent<ColliderTrigger>();
             if (relay && relay->onTriggerEnter)
                 relay->onTriggerEnter(*relay, *controller()->enemy()->capsuleCollider());
         },
         0.3},
        {"caught", [controller] { return controller()->me()->catchedEnemy() != nullptr; },
         [panel] { return ScreenBox(panel()->tips ? &panel()->tips->node() : nullptr); }, nullptr,
         0.35},
    };
    Director director(std::move(steps), out);

    HostOptions options;
    options.scene = "Scene/Launch/FirstScene";
    options.frames = 0;
    options.dataDir = dir.path() / "data";
    LogCapture quiet;
    auto report = RunWindowed(options, &error, [&](Engine& e) { e.AddSystem(&director); });
    if (!report) GTEST_SKIP() << "no window: " << error;
    ASSERT_TRUE(director.failed.empty()) << director.failed;

    auto load = [&](const char* name) -> std::optional<ImageData> {
        auto it = director.shots.find(name);
        if (it == director.shots.end()) {
            ADD_FAILURE() << "no screenshot " << name;
            return std::nullopt;
        }
        auto bytes = Files::ReadAllText(it->second);
        if (!bytes) return std::nullopt;
        return DecodeImage(*bytes, &error);
    };
    auto area = [](const Box& b) { return (b.x1 - b.x0) * (b.y1 - b.y0); };

    auto hand = load("tutorial-hand");
    ASSERT_TRUE(hand);
    const Box finger = director.boxes["tutorial-hand"];
    ASSERT_GT(area(finger), 1000);
    EXPECT_GT(Count(*hand, finger, White), area(finger) / 4) << "the white hand";
    EXPECT_GT(Count(*hand, finger, Ink), area(finger) / 20) << "with its dark outline";

    auto timer = load("level-timer");
    ASSERT_TRUE(timer);
    const Box digits = director.boxes["level-timer"];
    ASSERT_GT(area(digits), 1000);
    EXPECT_GT(Count(*timer, digits, White), area(digits) / 12) << "two white digit glyphs";
    EXPECT_LT(Count(*hand, digits, White), Count(*timer, digits, White) / 4)
        << "the timer is not up before the level starts";

    auto number = load("pop-up-number");
    ASSERT_TRUE(number);
    const Box over = director.boxes["pop-up-number"];
    ASSERT_GT(area(over), 1000) << "the pop-up was alive at the shot";
    // The road's yellow lines run through the box too: the number is what is added.
    EXPECT_GT(Count(*number, over, Gold) - Count(*timer, over, Gold), 250)
        << "the gold \"+ 25\", not there before it popped up";

    auto arrow = load("rival-arrow");
    ASSERT_TRUE(arrow);
    const Box pointer = director.boxes["rival-arrow"];
    ASSERT_GT(area(pointer), 500);
    EXPECT_GT(pointer.y0, arrow->height / 2) << "the rival behind is down the screen";
    EXPECT_GT(Count(*arrow, pointer, Red), area(pointer) / 5) << "the red pointer";

    auto caught = load("caught");
    ASSERT_TRUE(caught);
    const Box tip = director.boxes["caught"];
    ASSERT_GT(area(tip), 1000);
    EXPECT_GT(Count(*caught, tip, White), 200) << "the tip's text";
    EXPECT_GT(Count(*caught, tip, [](Rgb p) { return p.r < 60 && p.g < 60 && p.b < 70; }),
              area(tip) / 4)
        << "on its dark capsule";
    PlayerPrefs::SetStorePath("");
}

}  // namespace
}  // namespace rc
