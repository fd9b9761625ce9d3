/*
 * Plays the game unattended: each frame a bot's joypad operation goes to the level's panel, and
 * each result is recorded and its button pressed with fed mouse input. GameRunner works around the
 * game's own frame: BeginFrame feeds the input due, EndFrame looks at what the game now shows and
 * plans the next step. The two share the countdown, target and try count of the press. A
 * controller not seen before marks a new level, which resets this state or, once enough results
 * are recorded, ends the run. RunGameHeadless sets the frame budget and merges the runner's report
 * into the host's.
 */
#include "game/Battle/GameRun.hpp"

#include "engine/core/Application.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/Log.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/RectTransformUtility.hpp"
#include "game/Ads/DemoAdController.hpp"
#include "game/Battle/BattleSceneViewController.hpp"
#include "game/Battle/BattleUIViewController.hpp"
#include "game/Battle/ResultSceneUI.hpp"
#include "game/Battle/ResultUIViewController.hpp"
#include "game/GameTypes.hpp"
#include "game/Gameplay/Harness/ChaseBot.hpp"
#include "game/Gameplay/Harness/RandomJoypad.hpp"
#include "game/Gameplay/MBattleController.hpp"
#include "game/Shell/Game.hpp"
#include "game/UI/BattleUI/MBattleMainUI.hpp"

namespace rc {

namespace {

// A person looks at the result for a moment before pressing.
constexpr int kLookFrames = 45;
// A press that changed nothing (the screen was still covered) is tried again this late.
constexpr int kRetryFrames = 120;
constexpr int kMaxPressTries = 8;
// Frames the level waits, as a person settles the thumb, before the first move.
constexpr int kStartFrames = 30;

// Finds the stack by name because the display's own accessor creates one when it is absent, and
// watching must not change the game.
ViewControllerNav* LevelNav(const BattleSceneViewController& level) {
    Node* n = level.node().Find(BattleSceneViewController::battleSceneNavName);
    return n ? n->GetComponent<ViewControllerNav>() : nullptr;
}

}  // namespace

std::string GameRunUsage() {
    return "       roadchase --headless --levels N [--bot chase|random|idle] [--demo-ads]\n"
           "                 plays N levels from the first scene through the result screen\n"
           "                 (next after a win, again after a loss); --demo-ads shows\n"
           "                 placeholder advertisements, in the window too\n";
}

std::string TakeGameRunArguments(std::vector<std::string>& args, std::optional<GameRunOptions>& run,
                                 bool& demoAds) {
    demoAds = false;
    bool hasLevels = false;
    // Looked for ahead of the main loop so that --bot is recognised even before --levels. Without
    // --levels, --bot stays in the arguments for other code.
    for (const std::string& a : args) hasLevels = hasLevels || a == "--levels";
    std::vector<std::string> rest;
    GameRunOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--demo-ads") {
            demoAds = true;
            continue;
        }
        if (a != "--levels" && !(hasLevels && a == "--bot")) {
            rest.push_back(a);
            continue;
        }
        if (i + 1 >= args.size()) return "missing value after " + a;
        const std::string& v = args[++i];
        if (a == "--levels") {
            if (!ParseNumber(v, options.levels) || options.levels < 1)
                return "--levels needs a count of 1 or more";
        } else if (v == "chase") {
            options.bot = GameRunOptions::Bot::Chase;
        } else if (v == "random") {
            options.bot = GameRunOptions::Bot::Random;
        } else if (v == "idle") {
            options.bot = GameRunOptions::Bot::Idle;
        } else {
            return "--bot is chase, random or idle";
        }
    }
    // These options were passed through to `rest`, so the clash is found wherever they stand on
    // the command line.
    for (const std::string& a : rest)
        if (hasLevels &&
            (a == "--map" || a == "--level" || a == "--level-script" || a == "--script"))
            return "--levels plays the game's own levels and takes no " + a;
    options.demoAds = demoAds;
    if (hasLevels) run = options;
    // Reached on success alone: after an error `args` and `run` are as the caller gave them. From
    // --bot idle --levels 3 x, just x is left.
    args = std::move(rest);
    return {};
}

bool InstallDemoAds() {
    Game* game = Game::Instance();
    AdManager* ads = game ? game->adManager() : nullptr;
    if (!ads) {
        Log::Error("demo ads: no game to show them in");
        return false;
    }
    ads->Init({std::make_shared<DemoAdController>()});
    // Preloaded as a game does at start: the manager listens to a provider's videos only
    // once it has asked it for one.
    ads->LoadVideoAd();
    ads->LoadInterstitialAd();
    return true;
}

std::optional<Vec2> ScreenPointOf(const Node& uiNode) {
    const auto* rect = uiNode.GetComponent<RectTransform>();
    if (!rect || !uiNode.activeInHierarchy()) return std::nullopt;
    Canvas* canvas = uiNode.GetComponentInParent<Canvas>();
    if (!canvas) return std::nullopt;
    Canvas* root = canvas->rootCanvas();
    // An overlay canvas is converted with a null camera, any other with the camera of its root
    // canvas.
    const Camera* camera = root && !root->isOverlay() ? root->worldCamera() : nullptr;
    const auto corners = RectTransformUtility::GetWorldCorners(*rect);
    // Corners 0 and 2 lie diagonally opposite, so their midpoint is the centre: (100, 40) and
    // (300, 80) give (200, 60).
    const Vec3 centre = (corners[0] + corners[2]) * 0.5f;
    return RectTransformUtility::WorldToScreenPoint(camera, centre);
}

GameRunner::GameRunner(GameRunOptions options, std::uint32_t seed)
    : m_Options(options), m_Seed(seed) {}

GameRunner::~GameRunner() {
    // The runner made this node in FollowLevel and has to remove it itself.
    if (LevelHarness* h = m_Harness.get()) DestroyImmediate(&h->node());
}

void GameRunner::Fail(std::string error) {
    // The first error is kept; later ones are neither stored nor logged.
    if (!m_Error.empty()) return;
    m_Error = std::move(error);
    Log::Error("game run: " + m_Error);
    Application::Quit();
}

void GameRunner::BeginFrame() {
    Input::BeginFrame();
    // A click takes two frames: the button went down in the previous one and comes up here, at the
    // same point even if the target has moved or gone since.
    if (m_Release) {
        Input::FeedMouseMove(*m_Release);
        Input::FeedMouseButton(0, false);
        m_Release.reset();
        return;
    }
    // Below 0 no press is planned. A value of 1 presses on this call, and 45 presses on the 45th
    // call.
    if (m_PressIn < 0 || --m_PressIn > 0) return;
    m_PressIn = -1;
    Node* target = m_PressTarget.get();
    const std::optional<Vec2> at = target ? ScreenPointOf(*target) : std::nullopt;
    if (!at) return;
    Input::FeedMouseMove(*at);
    Input::FeedMouseButton(0, true);
    m_Release = at;
    ++m_PressTries;
    m_FramesSinceLastPress = 0;
}

void GameRunner::NoteScreen(const ViewController* display, Ref<ViewController>& last) {
    // A moment with no display leaves `last` alone, so the same display coming back is not listed
    // twice.
    if (!display || display == last.get()) return;
    last = Ref<ViewController>(const_cast<ViewController*>(display));
    m_Screens.push_back(display->GetType().name());
}

void GameRunner::FollowLevel(MBattleController* controller) {
    if (LevelHarness* h = m_Harness.get()) DestroyImmediate(&h->node());
    m_Controller = controller;
    m_LevelFrames = 0;
    m_Result.reset();
    // Dropping the old target stops the retries of the previous result screen's button once a new
    // level is there.
    m_PressTarget.reset();
    m_PressIn = -1;
    m_PressTries = 0;
    ++m_Tries;
    auto* harness = Node::Create("GameRunHarness")->AddComponent<LevelHarness>();
    harness->Follow(controller);
    m_Harness = harness;
    switch (m_Options.bot) {
        case GameRunOptions::Bot::Chase:
            m_Driver = std::make_shared<ChaseBot>();
            break;
        case GameRunOptions::Bot::Random:
            // The try number is mixed into the run's seed, so every attempt moves differently yet
            // the whole run can be repeated. m_Tries is already 1 for the first level; with seed 0
            // the first two attempts get 0x9E3779B9 and, after 32-bit wrapping, 0x3C6EF372.
            m_Driver = std::make_shared<RandomJoypad>(
                m_Seed ^ (static_cast<std::uint32_t>(m_Tries) * 0x9E3779B9u));
            break;
        case GameRunOptions::Bot::Idle:
            m_Driver.reset();
            break;
    }
}

void GameRunner::DriveLevel(MBattleController& controller, MBattleMainUI* panel) {
    // Frames without a panel or after the level's end are not counted against the limit.
    if (controller.gameEnd() || !panel) return;
    // Tested before the start wait and the idle case, so a level nobody plays is stopped too. With
    // the default limit of 18000, frame 18001 fails the run.
    if (++m_LevelFrames > m_Options.maxLevelFrames) {
        Fail("level " + std::to_string(controller.level()) + " did not end within " +
             std::to_string(m_Options.maxLevelFrames) + " frames");
        return;
    }
    if (m_LevelFrames < kStartFrames) return;
    if (!m_Driver) {
        // Nobody at the joypad: the level is started, as a tap on the start area does,
        // and then left alone.
        if (!controller.GameStarted()) panel->OnClickStart();
        return;
    }
    LevelHarness* harness = m_Harness.get();
    if (!harness) return;
    const JoypadOp op = m_Driver->Drive(*harness);
    // An operation of another kind calls nothing on the panel.
    if (op.kind == JoypadOp::Kind::Move)
        panel->OnMove(op.offset);
    else if (op.kind == JoypadOp::Kind::Stop)
        panel->OnStop(Vec2{});
}

void GameRunner::WatchResult(ViewController* top) {
    auto* result = dynamic_cast<ResultUIViewController*>(top);
    if (!result || result == m_Result.get()) return;
    ResultSceneUI* panel = result->panel();
    const auto& data = result->data();
    // m_Result is not set yet, so a result display still without its panel or data is looked at
    // again next frame.
    if (!panel || !data) return;
    // From here on this display is known, and its result is recorded once although it stays on top
    // for many frames.
    m_Result = Ref<ViewController>(result);
    LevelEntry entry;
    entry.level = data->level;
    entry.mapId = data->mapId;
    entry.win = data->win;
    entry.star = data->star;
    // The level's score as the result screen got it: in whole coins.
    entry.score = static_cast<float>(data->coin);
    Game* game = Game::Instance();
    // The user's coin balance at this moment, not the level's gain; it stays 0 without a user.
    if (GameUser* user = game ? game->user() : nullptr) entry.coins = user->coin();
    m_Levels.push_back(entry);
    m_PressTarget = data->win ? panel->nextBtn : panel->againBtn;
    m_PressIn = kLookFrames;
    m_PressTries = 0;
}

void GameRunner::EndFrame() {
    if (m_Done || !m_Error.empty()) return;
    Game* game = Game::Instance();
    if (!game) return;
    if (m_FramesSinceLastPress >= 0) ++m_FramesSinceLastPress;

    auto* level = dynamic_cast<MBattleSceneViewController*>(game->GetActiveScene());
    MBattleController* controller = level ? level->MBattleController() : nullptr;
    // The level display is reused for every level: each new level is a new showing of it.
    if (controller && m_Tries > 0 && controller != m_Controller.get()) m_LastRoot.reset();
    if (ViewControllerNav* root = game->rootNav()) NoteScreen(root->GetPeek(), m_LastRoot);
    ViewControllerNav* levelNav = level ? LevelNav(*level) : nullptr;
    ViewController* inLevel = levelNav ? levelNav->GetPeek() : nullptr;
    NoteScreen(inLevel, m_LastInLevel);
    const bool adShown = game->scene()->FindObjectOfType<DemoAdPanel>() != nullptr;
    if (adShown && !m_AdShown) m_Screens.push_back("DemoAd");
    // Remembering the last state lists an advertisement when it appears, not on each frame it
    // stays.
    m_AdShown = adShown;

    if (controller && controller != m_Controller.get()) {
        // Results are counted, not different levels, so a lost try and its replay make two. With
        // --levels 3 the fourth controller ends the run, and it is never followed or driven.
        if (static_cast<int>(m_Levels.size()) >= m_Options.levels) {
            // The last press took the game on to its next level: everything is saved.
            m_Done = true;
            Application::Quit();
            return;
        }
        FollowLevel(controller);
    }
    if (controller) {
        auto* ui = inLevel ? dynamic_cast<MBattleUIViewController*>(inLevel) : nullptr;
        DriveLevel(*controller, ui ? dynamic_cast<MBattleMainUI*>(ui->panel()) : nullptr);
    }
    WatchResult(inLevel);

    // The wait is counted from the last press, and a planned press or a pending release holds the
    // retry back. A press that worked leads to FollowLevel, which clears the target. After eight
    // presses without that, the next expired wait fails the run.
    if (m_PressTarget && m_PressIn < 0 && !m_Release && m_FramesSinceLastPress > kRetryFrames) {
        if (m_PressTries >= kMaxPressTries)
            Fail("the result screen's button did not take the game on");
        else
            m_PressIn = 1;
    }
}

nlohmann::json GameRunner::Report() const {
    nlohmann::json levels = nlohmann::json::array();
    for (const LevelEntry& e : m_Levels)
        levels.push_back({{"level", e.level},
                          {"mapId", e.mapId},
                          {"win", e.win},
                          {"score", e.score},
                          {"star", e.star},
                          {"coins", e.coins}});
    nlohmann::json j = {{"levels", levels}, {"screens", m_Screens}};
    if (!m_Error.empty()) j["error"] = m_Error;
    return j;
}

nlohmann::json RunGameHeadless(const HostOptions& host, const GameRunOptions& run, bool* ok) {
    RegisterGameTypes();
    // A positive frame count from the host is kept. Otherwise three levels at the default limit
    // get 3 * (18000 + 3600) + 3600 = 68400 frames.
    HostOptions options = host;
    // Bounded by the levels: each may take its whole time and a result screen.
    if (options.frames <= 0)
        options.frames =
            static_cast<int64_t>(run.levels) * (run.maxLevelFrames + 60 * 60) + 60 * 60;
    ResultUIViewController::ResetInterstitialRhythm();
    // The engine is handed a pointer to this local, which must outlive RunHeadless; its results
    // are read afterwards.
    GameRunner runner(run, host.seed);
    const HostReport report = RunHeadless(options, [&](Engine& engine) {
        if (run.demoAds) InstallDemoAds();
        engine.AddSystem(&runner);
    });
    nlohmann::json j = report.ToJson();
    const nlohmann::json mine = runner.Report();
    // The runner's keys replace equal keys of the host's report.
    for (auto it = mine.begin(); it != mine.end(); ++it) j[it.key()] = it.value();
    if (ok)
        *ok = report.sceneLoaded && runner.error().empty() &&
              static_cast<int>(runner.levels().size()) >= run.levels;
    // A run that merely ran out of frames has no error of its own, so the shortfall is reported
    // here.
    if (static_cast<int>(runner.levels().size()) < run.levels && runner.error().empty())
        j["error"] = "the run ended after " + std::to_string(runner.levels().size()) + " of " +
                     std::to_string(run.levels) + " levels";
    return j;
}

}  // namespace rc
