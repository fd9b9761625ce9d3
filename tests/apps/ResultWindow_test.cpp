// The result screen, won and lost, and a demo advertisement, drawn in a real window.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Application.hpp"
#include "engine/platform/Log.hpp"
#include "game/Battle/GameRun.hpp"
#include "game/Battle/ResultSceneUI.hpp"
#include "game/Battle/ResultUIViewController.hpp"
#include "game/GameTypes.hpp"
#include "game/Shell/Game.hpp"
#include "tests/apps/WindowedRun.hpp"

namespace rc {
namespace {

// Ends the first level with a made-up outcome as soon as it is up, waits for the stars,
// optionally opens a rewarded video, and quits a moment later so the last frame shows it;
// or enters another level and quits while the loading screen covers it.
class ShowResult final : public EngineSystem {
  public:
    ShowResult(bool win, bool video, bool loading = false)
        : m_Win(win), m_Video(video), m_Loading(loading) {}

    void EndFrame() override {
        if (++m_Frames > 3000) Application::Quit();
        Game* game = Game::Instance();
        auto* level =
            game ? dynamic_cast<BattleSceneViewController*>(game->GetActiveScene()) : nullptr;
        if (m_Loading && m_LevelFrames >= 30) {
            // The level loading screen, caught while it covers the next level's loading.
            ViewControllerLoadAnimation* cover = game->rootNav()->UIChangeAnimation.get();
            if (cover && cover->inLoadingAnim && ++m_CoveredFrames == 3) Application::Quit();
            return;
        }
        if (!level || !level->battleController()) return;
        if (m_Loading) {
            if (++m_LevelFrames == 30) game->LoadGame(2, true, 0);
            return;
        }
        if (!m_Asked) {
            if (++m_LevelFrames < 30) return;
            auto result = std::make_shared<BattleResult>();
            result->level = 1;
            result->mapId = 1;
            result->win = m_Win;
            result->score = 10;
            result->star = 2;
            level->GotoResultScene(result);
            m_Asked = true;
            return;
        }
        auto* shown = dynamic_cast<ResultUIViewController*>(level->battleSceneNav()->GetPeek());
        if (!shown || !shown->panel()) return;
        if (++m_ResultFrames == 60 && m_Video) shown->OnClickAdMulti();
        if (m_ResultFrames == 90) Application::Quit();
    }

  private:
    bool m_Win, m_Video, m_Loading, m_Asked = false;
    int m_Frames = 0, m_LevelFrames = 0, m_ResultFrames = 0, m_CoveredFrames = 0;
};

struct Counts {
    // Buttons by their sprite's colour: next green, multiply and again orange, skip blue.
    int panel = 0, star = 0, next = 0, multi = 0, skip = 0, ad = 0, coverSkyAndGrass = 0,
        barFill = 0;
};

Counts CountColours(const ImageData& image) {
    Counts c;
    auto near = [](int r, int g, int b, int R, int G, int B) {
        return std::abs(r - R) < 14 && std::abs(g - G) < 14 && std::abs(b - B) < 14;
    };
    const size_t width = static_cast<size_t>(image.width);
    for (size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        const int r = image.pixels[i], g = image.pixels[i + 1], b = image.pixels[i + 2];
        // Rows are stored bottom-up; the buttons lie below the title ribbon.
        const int fromTop = image.height - 1 - static_cast<int>(i / 4 / width);
        const bool belowRibbon = fromTop > image.height * 3 / 10;
        c.panel += near(r, g, b, 253, 242, 221);
        c.star += near(r, g, b, 255, 208, 75);
        c.next += belowRibbon && near(r, g, b, 77, 201, 107);
        c.multi += belowRibbon && near(r, g, b, 255, 168, 62);
        c.skip += belowRibbon && near(r, g, b, 73, 145, 242);
        c.ad += near(r, g, b, 89, 31, 115);
        // The loading cover's picture: its sky (a blue gradient) and its grass.
        c.coverSkyAndGrass += (b > 200 && b - r > 80) || (g > 150 && g - r > 50 && g - b > 50);
        c.barFill += std::abs(r - 255) < 24 && std::abs(g - 179) < 24 && std::abs(b - 61) < 24;
    }
    return c;
}

class ResultWindowTest : public test::WindowedRunTest {
  protected:
    std::optional<ImageData> Show(bool win, bool video, const std::string& keepAs,
                                  bool loading = false) {
        RegisterGameTypes();
        HostOptions host;
        host.scene = "Scene/Launch/FirstScene";
        host.frames = 0;
        host.dataDir = dir.path() / "data";
        host.screenshot = screenshot();
        ShowResult show(win, video, loading);
        LogCapture quiet;
        auto report = RunWindowed(host, &error, [&](Engine& engine) {
            if (video) InstallDemoAds();
            engine.AddSystem(&show);
        });
        if (!report) return std::nullopt;
        auto image = Screenshot();
        // Kept for a person to look at, beside the build trees.
        const auto keep = std::filesystem::path(ROADCHASE_TEST_FIXTURES) / "../../build";
        std::error_code ec;
        std::filesystem::create_directories(keep, ec);
        std::filesystem::copy_file(screenshot(), keep / keepAs,
                                   std::filesystem::copy_options::overwrite_existing, ec);
        return image;
    }
};

TEST_F(ResultWindowTest, AWinShowsThePanelStarsAndTheNextAndMultiplyButtons) {
    auto image = Show(true, false, "result_won.png");
    if (!image) GTEST_SKIP() << "no window: " << error;
    const Counts c = CountColours(*image);
    const int all = image->width * image->height;
    EXPECT_GT(c.panel, all / 6) << "the panel box fills much of the screen";
    EXPECT_GT(c.star, 2000) << "earned stars and the banner";
    EXPECT_GT(c.next, 3000) << "the next button";
    EXPECT_GT(c.multi, 3000) << "the multiply button";
    EXPECT_LT(c.skip, 100) << "no skip button on a win";
}

TEST_F(ResultWindowTest, ALossShowsSkipAndAgainWithoutStars) {
    auto image = Show(false, false, "result_lost.png");
    if (!image) GTEST_SKIP() << "no window: " << error;
    const Counts c = CountColours(*image);
    EXPECT_GT(c.panel, image->width * image->height / 6);
    EXPECT_GT(c.skip, 3000) << "the skip button";
    EXPECT_GT(c.multi, 3000) << "the again button";
    EXPECT_LT(c.next, 100) << "no next button on a loss";
    EXPECT_LT(c.star, 100) << "no stars on a loss";
}

TEST_F(ResultWindowTest, ADemoVideoCoversTheScreen) {
    auto image = Show(true, true, "demo_ad.png");
    if (!image) GTEST_SKIP() << "no window: " << error;
    const Counts c = CountColours(*image);
    EXPECT_GT(c.ad, image->width * image->height / 2) << "the placeholder fills the screen";
}

TEST_F(ResultWindowTest, TheLevelLoadingScreenCoversTheSwitchWithItsBar) {
    auto image = Show(true, false, "loading_cover.png", true);
    if (!image) GTEST_SKIP() << "no window: " << error;
    const Counts c = CountColours(*image);
    EXPECT_GT(c.coverSkyAndGrass, image->width * image->height / 3)
        << "the cover's sky and grass fill the screen";
    EXPECT_GT(c.barFill, 300) << "the orange fill of the progress bar";
}

}  // namespace
}  // namespace rc
