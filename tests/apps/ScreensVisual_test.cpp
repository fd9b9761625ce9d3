// The screens around a level, drawn in a real window on a private X server: the splash,
// the settings, the level list scrolled, the notice and a toast, each read back from a
// screenshot taken while it is up. The pictures go to screens/ in the build folder.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "engine/assets/Prefab.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/ScreenCapture.hpp"
#include "engine/host/HeadlessHost.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Prefs.hpp"
#include "engine/ui/Button.hpp"
#include "framework/Localization/Localization.hpp"
#include "framework/Resource/ResourceManager.hpp"
#include "framework/UI/TipsBase.hpp"
#include "game/Battle/BattleUIViewController.hpp"
#include "game/GameTypes.hpp"
#include "game/Shell/MGame.hpp"
#include "game/Shell/Profile/GameUser.hpp"
#include "game/Shell/SplashSceneDisplayController.hpp"
#include "game/UI/BattleUI/BattleMainUI.hpp"
#include "game/UI/MapList/MapListDisplayController.hpp"
#include "game/UI/Setting/GameSettingViewController.hpp"
#include "tests/apps/ScreenDirector.hpp"
#include "tests/apps/WindowedRun.hpp"

namespace rc::screens_visual_test {
namespace {

using test::Director;
using test::PixelAt;
using test::Rgb;

// Pixels within `tolerance` of a colour in a box given from the top-left.
int Count(const ImageData& image, Rgb colour, int x0, int y0, int x1, int y1, int tolerance = 24) {
    int n = 0;
    // The box is half-open: column x1 and row y1 are not counted, so a box from 0 to w and 300 to
    // 500 holds exactly w * 200 pixels. Nothing is clipped, so the box must lie inside the image,
    // because PixelAt indexes the pixels directly.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgb p = PixelAt(image, x, y);
            if (std::abs(p.r - colour.r) <= tolerance && std::abs(p.g - colour.g) <= tolerance &&
                std::abs(p.b - colour.b) <= tolerance)
                ++n;
        }
    return n;
}

using ScreensVisualTest = test::WindowedRunTest;

// The steps below are only described here; they run inside RunWindowed, where the director takes
// them one at a time from its BeginFrame. The pixel checks come after the run has ended, when the
// screenshots are decoded from disk.
TEST_F(ScreensVisualTest, SplashSettingsLevelListNoticeAndToastAreDrawn) {
    RegisterGameTypes();
    const std::filesystem::path out = test::ScreensFolder();
    PlayerPrefs::SetStorePath(dir.path() / "data" / "prefs.json");

    // These lookups start from Game::Instance() on each call instead of keeping pointers, since
    // the game does not exist yet while the steps are being built and its scenes change during the
    // run. Each gives null while a layer is absent, which lets the ready conditions simply poll
    // them.
    auto game = [] { return dynamic_cast<MGame*>(Game::Instance()); };
    auto levelNav = [game]() -> ViewControllerNav* {
        MGame* g = game();
        auto* level = g ? dynamic_cast<MBattleSceneViewController*>(g->GetActiveScene()) : nullptr;
        return level ? level->battleSceneNav() : nullptr;
    };
    auto ui = [levelNav]() -> MBattleUIViewController* {
        ViewControllerNav* nav = levelNav();
        return nav ? nav->FindDisplay<MBattleUIViewController>() : nullptr;
    };
    // Does nothing while the home panel or the path is absent, but a node that is found must carry
    // a Button.
    auto press = [ui](const char* path) {
        if (MBattleUIViewController* u = ui(); u && u->panel())
            if (Node* n = u->panel()->node().Find(path)) n->GetComponent<Button>()->Press();
    };
    // Comparing this with ui() tells whether the home view is on top again, which is how the steps
    // know that a screen they closed has gone.
    auto top = [levelNav]() -> ViewController* {
        ViewControllerNav* nav = levelNav();
        return nav ? nav->GetPeek() : nullptr;
    };
    // Declared out here because the notice step captures it by reference and fills it during the
    // run, so it has to outlive the director's steps.
    Ref<ToastTips> toast;

    // Each entry gives the shot's name, the ready condition, the action and the settle time, which
    // is 0.8 seconds when left out. The action runs after the shot, so a step with an empty name
    // prepares a screen and the step after it takes the picture.
    std::vector<Director::Step> steps = {
        {"splash",
         [game] {
             MGame* g = game();
             auto* s = g && g->rootNav() ? g->rootNav()->FindDisplay<SplashSceneDisplayController>()
                                         : nullptr;
             return s && s->panel();
         },
         nullptr, 0.6},
        {"", [ui] { return ui() && ui()->panel(); }, [press] { press("Home/Setting"); }, 1.0},
        {"settings", [top] { return dynamic_cast<GameSettingViewController*>(top()); },
         [top] {
             // The settings were shot just before this, so going back cannot spoil the picture.
             auto* s = dynamic_cast<GameSettingViewController*>(top());
             if (s && s->panel()) s->panel()->GoBack();
         }},
        {"", [top, ui] { return top() && top() == ui(); },
         [game, press] {
             // The level must be raised before the list is opened: the checks on the list picture
             // expect both reached and locked levels in view.
             game()->user()->UpdateLevel(14);
             press("Home/LevelList");
         }},
        {"", [top] { return dynamic_cast<MapListDisplayController*>(top()); },
         [top] {
             auto* list = dynamic_cast<MapListDisplayController*>(top());
             // Halfway down, rows lie scrolled out above the viewport, which the mask check
             // further down depends on. The next step waits 0.3 seconds and then shoots the
             // scrolled list.
             if (list && list->panel() && list->panel()->scrollRect)
                 list->panel()->scrollRect->setVerticalNormalizedPosition(0.5f);
         }},
        {"levellist", nullptr,
         [top] {
             if (auto* list = dynamic_cast<MapListDisplayController*>(top())) list->OnClickGoBack();
         },
         0.3},
        {"", [top, ui] { return top() && top() == ui(); },
         [game] {
             game()->ShowNoticePanelWithTwoBtn(
                 Localization::instance().GetValue("setting_panel_restart_content"), nullptr,
                 nullptr);
         }},
        {"notice", nullptr,
         [game, ui, &toast] {
             // The notice is closed first so that it does not cover the toast in the next picture.
             game()->noticePanel()->Close();
             auto tmpl = ResourceManager::Load<Prefab>("Scene/Common/UI/ToastTips");
             // The copy hangs under the home panel's node, and nothing is shown if the prefab
             // fails to load.
             Node* copy = tmpl ? Instantiate(tmpl, &ui()->panel()->node()) : nullptr;
             toast = copy ? copy->GetComponent<ToastTips>() : nullptr;
             if (ToastTips* t = toast.get()) {
                 t->SetContent(Localization::instance().GetValue("toast_sample"));
                 t->Show();
             }
         }},
        {"toast", nullptr, nullptr, 0.6},
    };
    Director director(std::move(steps), out);

    HostOptions options;
    options.scene = "Scene/Launch/FirstScene";
    // The director ends this run: once past its last step it calls Application::Quit. It also
    // gives up if a step is still not ready when more than 90 seconds have passed since startup,
    // and records which step in failed.
    options.frames = 0;
    options.dataDir = dir.path() / "data";
    LogCapture quiet;
    // The engine gets the address of a local, so the director has to stay alive until RunWindowed
    // returns.
    auto report = RunWindowed(options, &error, [&](Engine& e) { e.AddSystem(&director); });
    if (!report) GTEST_SKIP() << "no window: " << error;
    // Checked before any picture is loaded, because a stuck step leaves the later shots missing
    // and would otherwise be reported as a string of absent files.
    ASSERT_TRUE(director.failed.empty()) << director.failed;

    auto load = [&](const char* name) { return director.Shot(name, &error); };
    // The middles of the sprites the screens are drawn with: the cream panel and the blue,
    // green and orange buttons.
    const Rgb cream{253, 242, 221}, blue{73, 145, 242}, green{77, 201, 107}, orange{255, 168, 62};

    auto splash = load("splash");
    ASSERT_TRUE(splash);
    const int w = splash->width, h = splash->height;
    const Rgb backdrop{31, 51, 92};
    // The strip is the bottom 120 rows, so more than 100 of every 120 pixels must be backdrop.
    EXPECT_GT(Count(*splash, backdrop, 0, h - 120, w, h), w * 100) << "the splash's backdrop";
    // The logo is measured as whatever is not backdrop: the band of rows 300 to 499 holds w * 200
    // pixels, and the backdrop ones are taken away. The tolerance of 10 keeps dark logo pixels
    // from passing as backdrop.
    const int logo = w * 200 - Count(*splash, backdrop, 0, 300, w, 500, 10);
    EXPECT_GT(logo, 20000) << "the logo covers the middle of the splash";

    auto settings = load("settings");
    ASSERT_TRUE(settings);
    EXPECT_GT(Count(*settings, cream, 60, 200, w - 60, h - 200), 60000) << "the settings box";
    EXPECT_GT(Count(*settings, blue, 60, 100, w - 60, 400), 4000) << "its title bar";
    EXPECT_GT(Count(*settings, green, 60, 400, w - 60, h - 100), 2000) << "switches and back";

    auto list = load("levellist");
    ASSERT_TRUE(list);
    const Rgb grey{164, 173, 198};  // a locked level's node
    EXPECT_GT(Count(*list, green, 0, 160, w, 800), 10000) << "the levels reached";
    EXPECT_GT(Count(*list, grey, 0, 160, w, 800), 10000) << "and the locked ones";
    // Above the viewport only the dimmed level shows, not the rows scrolled out of it.
    EXPECT_LT(Count(*list, green, 0, 0, w, 145, 10), 100) << "nothing of the grid above its mask";
    // With a tolerance of 10 grey means red 154 to 174, green 163 to 183 and blue 188 to 208, so
    // the dimmed level behind is less likely to match than with the default 24.
    EXPECT_LT(Count(*list, grey, 0, 0, w, 145, 10), 100);

    auto notice = load("notice");
    ASSERT_TRUE(notice);
    EXPECT_GT(Count(*notice, cream, 60, 300, w - 60, h - 300), 30000) << "the notice box";
    // Orange is sought only left of the middle and green only right of it, so swapped buttons
    // would fail as well as missing ones.
    EXPECT_GT(Count(*notice, orange, 60, 300, w / 2, h - 300), 1500) << "its cancel button";
    EXPECT_GT(Count(*notice, green, w / 2, 300, w - 60, h - 300), 1500) << "its confirm button";

    auto tip = load("toast");
    ASSERT_TRUE(tip);
    int white = 0, dark = 0;
    for (int y = 250; y < 400; ++y)
        for (int x = 80; x < w - 80; ++x) {
            const Rgb p = PixelAt(*tip, x, y);
            // Each comparison adds 0 or 1. The dark test lets blue go up to 69 but red and green
            // only to 59, which admits a slightly bluish capsule.
            white += p.r > 230 && p.g > 230 && p.b > 230;
            dark += p.r < 60 && p.g < 60 && p.b < 70;
        }
    EXPECT_GT(dark, 8000) << "the toast's capsule";
    EXPECT_GT(white, 200) << "and its text";
    // The store path is static and would otherwise outlast the fixture that owns the folder it was
    // pointed at.
    PlayerPrefs::SetStorePath("");
}

}  // namespace
}  // namespace rc::screens_visual_test
