// One map played from the program's command line: the level options, the joypad of a person
// at the window, and whole headless runs with their reports.
#include "game/Gameplay/Harness/LevelRun.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Node.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/Log.hpp"
#include "game/GameTypes.hpp"
#include "game/Gameplay/Harness/DeviceJoypad.hpp"
#include "support/EngineTest.hpp"

namespace rc {
namespace {

using Args = std::vector<std::string>;

// TakeLevelArguments edits the list it is given: level flags go out together with their values,
// and the other arguments stay in their order. The optional is filled only if a level flag was
// met, so "--headless --frames 9" leaves it empty. "--seed 3" stays in the list even beside
// "--bot", because the seed belongs to the host options.
TEST(LevelArguments, LevelFlagsAreTakenAndTheRestIsLeftForTheHost) {
    struct Case {
        Args in;
        bool level;
        Args rest;
        int map, levelNumber;
        LevelRunOptions::Driver driver;
    };
    // "--map 2" sets the level number to 2 as well, while "--level 4" leaves the map at 1. The
    // driver stays Device until "--bot" or "--level-script" names another. In the first row the
    // last three values are not compared, as that row yields no level options.
    const Case cases[] = {
        {{"--headless", "--frames", "9"},
         false,
         {"--headless", "--frames", "9"},
         1,
         1,
         LevelRunOptions::Driver::Device},
        {{"--map", "2", "--frames", "9"},
         true,
         {"--frames", "9"},
         2,
         2,
         LevelRunOptions::Driver::Device},
        {{"--level", "4"}, true, {}, 1, 4, LevelRunOptions::Driver::Device},
        {{"--seed", "3", "--bot", "chase", "--headless"},
         true,
         {"--seed", "3", "--headless"},
         1,
         1,
         LevelRunOptions::Driver::Chase},
        {{"--level-script", "a.json", "--map", "1"},
         true,
         {},
         1,
         1,
         LevelRunOptions::Driver::Script},
    };
    for (const Case& c : cases) {
        // A copy, because the call removes what it takes and the table is const.
        Args args = c.in;
        std::optional<LevelRunOptions> level;
        EXPECT_EQ(TakeLevelArguments(args, level), "") << c.in[0];
        EXPECT_EQ(args, c.rest) << c.in[0];
        // A fatal check, since the lines below read through the optional.
        ASSERT_EQ(level.has_value(), c.level) << c.in[0];
        if (!level) continue;
        EXPECT_EQ(level->mapId, c.map);
        EXPECT_EQ(level->level, c.levelNumber);
        EXPECT_EQ(level->driver, c.driver);
    }
}

// The returned text is the whole verdict: empty means accepted, as in the test above, and here it
// must match word for word. "1x" is refused although it begins with a digit, so the entire value
// has to be a number. The exclusion of "--bot" and "--level-script" is tried in both orders
// because neither flag may win by coming first or last.
TEST(LevelArguments, BadValuesAreRefusedWithAReason) {
    const std::pair<Args, std::string> cases[] = {
        {{"--map"}, "missing value after --map"},
        {{"--map", "0"}, "--map needs a map number of 1 or more"},
        {{"--map", "1x"}, "--map needs a map number of 1 or more"},
        {{"--level", "-2"}, "--level needs a level number of 1 or more"},
        {{"--bot", "runner"}, "--bot is chase or random"},
        {{"--bot", "random", "--level-script", "a.json"},
         "--bot and --level-script exclude each other"},
        {{"--bot", "chase", "--level-script", "a.json"},
         "--bot and --level-script exclude each other"},
        {{"--level-script", "a.json", "--bot", "chase"},
         "--bot and --level-script exclude each other"},
    };
    for (const auto& [in, why] : cases) {
        Args args = in;
        std::optional<LevelRunOptions> level;
        EXPECT_EQ(TakeLevelArguments(args, level), why) << in[0];
    }
}

// Create reads and parses the level script itself, so a bad file gives no runner and a reason in
// the error string before a frame is played. The first path is never written; the second file is
// valid JSON whose entry holds neither of the two known operations.
TEST(LevelArguments, AnUnreadableOrMalformedLevelScriptIsRefusedBeforeTheRun) {
    test::TempDir dir;
    LevelRunOptions options;
    options.driver = LevelRunOptions::Driver::Script;
    options.levelScript = dir.path() / "missing.json";
    std::string error;
    EXPECT_FALSE(LevelRunner::Create(options, false, &error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;

    options.levelScript = dir.path() / "bad.json";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Create opens it.
    std::ofstream(options.levelScript) << R"([{"frame": 0, "jump": true}])";
    EXPECT_FALSE(LevelRunner::Create(options, false, &error));
    EXPECT_NE(error.find("a \"move\" or a \"stop\""), std::string::npos) << error;
}

// Entries may share a frame: the move and the stop at frame 0 are both kept, in the order written.
// Only a step back in frames is refused.
TEST(LevelScriptText, ATimelineParsesAndEverythingElseIsRefusedWithItsPlace) {
    std::string error;
    const auto script =
        LevelScript::Parse(R"([{"frame": 0, "move": [0.5, 1]}, {"frame": 0, "stop": true},
                                               {"frame": 90, "move": [-1, 0]}])",
                           &error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->entries().size(), 3u);
    EXPECT_EQ(script->entries()[0].op.kind, JoypadOp::Kind::Move);
    // Exact comparison is fine here, as 0.5 has an exact float value.
    EXPECT_EQ(script->entries()[0].op.offset.x, 0.5f);
    EXPECT_EQ(script->entries()[1].op.kind, JoypadOp::Kind::Stop);
    EXPECT_EQ(script->entries()[2].frame, 90);

    // A message starts with the place of the fault, counted from 0, so "/1" is the second entry.
    // The frame limit is the largest 32-bit signed integer, which 99999999999 exceeds. 1e300 fits
    // a double but not a float, and is refused with the same words as a string or a missing
    // coordinate.
    const std::pair<const char*, const char*> refused[] = {
        {"{", "not JSON"},
        {R"({"frame": 0})", "a level script is an array of entries"},
        {R"([{"move": [0, 1]}])", "/0: an entry needs an integer \"frame\""},
        {R"([{"frame": 1.5, "stop": true}])", "/0: an entry needs an integer \"frame\""},
        {R"([{"frame": -1, "stop": true}])", "/0/frame: a frame from 0 to 2147483647"},
        {R"([{"frame": 99999999999, "stop": true}])", "/0/frame: a frame from 0 to 2147483647"},
        {R"([{"frame": 5, "stop": true}, {"frame": 4, "stop": true}])",
         "/1: frames must not go back"},
        {R"([{"frame": 0, "move": [0]}])", "/0/move: expected [x, y], two numbers"},
        {R"([{"frame": 0, "move": [1e300, 0]}])", "/0/move: expected [x, y], two numbers"},
        {R"([{"frame": 0, "move": ["a", 0]}])", "/0/move: expected [x, y], two numbers"},
        {R"([{"frame": 0, "stop": 1}])", "/0: an entry is a \"move\" or a \"stop\""},
        {R"([{"frame": 0, "stop": false}])", "/0: an entry is a \"move\" or a \"stop\""},
    };
    for (const auto& [text, why] : refused) {
        // Neighbouring rows expect the same message, so text left over from the row before could
        // hide a refusal without a reason.
        error.clear();
        EXPECT_FALSE(LevelScript::Parse(text, &error)) << text;
        EXPECT_EQ(error, why) << text;
    }
}

// The game's pad on the 540 x 960 headless screen: one screen pixel is two units of the UI
// camera, so the pad's reach of 100 units is 50 pixels and its dead zone 10.
class DeviceJoypadTest : public test::EngineTest {
  protected:
    // The members below are already initialised when this body runs, so the harness node exists
    // for the pad to be built under. The result is kept for the test to assert, because fatal
    // assertions cannot be used in a constructor.
    DeviceJoypadTest() {
        RegisterGameTypes();
        built = pad.Build(harness.node());
    }
    // One frame with the mouse at `at` (held or not), and what the pad hands the harness.
    JoypadOp Frame(Vec2 at, bool held) {
        Input::BeginFrame();  // as the window does before it feeds the frame's events
        Input::FeedMouseMove(at);
        // A button event is fed only when the state changes, so holding over several calls is one
        // press and letting go is one release.
        if (held != Input::GetMouseButton(0)) Input::FeedMouseButton(0, held);
        Frames(1);
        return pad.Drive(harness);
    }
    DeviceJoypad pad;
    LevelHarness& harness = *Node::Create("LevelHarness")->AddComponent<LevelHarness>();
    bool built = false;
};

// Every offset is measured from the press at (200, 300), not from the previous position. The last
// move is 100 pixels to the left, or 200 units, twice the reach, and comes out as -1.
TEST_F(DeviceJoypadTest, TheGamesPadSteersByTheOffsetFromThePressPoint) {
    ASSERT_TRUE(built);
    ASSERT_TRUE(pad.pad());
    EXPECT_EQ(Frame({200, 300}, true).kind, JoypadOp::Kind::None)
        << "the press itself is inside the dead zone";
    // No expected offset means the pad must hand over no operation at all, rather than a move of
    // zero.
    const std::pair<Vec2, std::optional<Vec2>> moves[] = {
        {{209, 300}, std::nullopt},   // 18 units: still the dead zone
        {{200, 325}, Vec2{0, 0.5f}},  // half the reach up the screen: half a move ahead
        {{100, 300}, Vec2{-1, 0}},    // beyond the reach: clamped to a whole move
    };
    for (const auto& [at, expected] : moves) {
        const JoypadOp op = Frame(at, true);
        if (!expected) {
            EXPECT_EQ(op.kind, JoypadOp::Kind::None);
            continue;
        }
        ASSERT_EQ(op.kind, JoypadOp::Kind::Move);
        EXPECT_NEAR(op.offset.x, expected->x, 1e-4f);
        EXPECT_NEAR(op.offset.y, expected->y, 1e-4f);
    }
    // The mouse stays where it was, so the stop can only come from the release.
    EXPECT_EQ(Frame({100, 300}, false).kind, JoypadOp::Kind::Stop);
    EXPECT_EQ(Frame({100, 300}, false).kind, JoypadOp::Kind::None) << "one stop per release";
}

// Two keys held together give a direction of length one: (-1, 1) divided by the square root of 2
// is (-0.7071, 0.7071), so a diagonal is no faster than a straight line. Both keys go up before
// the same frame, which yields a single stop.
TEST_F(DeviceJoypadTest, ArrowKeysSteerAndLettingGoStops) {
    Input::FeedKey(KeyCode::UpArrow, true);
    Input::FeedKey(KeyCode::LeftArrow, true);
    Frames(1);
    JoypadOp op = pad.Drive(harness);
    ASSERT_EQ(op.kind, JoypadOp::Kind::Move);
    EXPECT_NEAR(op.offset.x, -0.7071f, 1e-3f);
    EXPECT_NEAR(op.offset.y, 0.7071f, 1e-3f);
    Input::FeedKey(KeyCode::UpArrow, false);
    Input::FeedKey(KeyCode::LeftArrow, false);
    Frames(1);
    EXPECT_EQ(pad.Drive(harness).kind, JoypadOp::Kind::Stop);
    Frames(1);
    EXPECT_EQ(pad.Drive(harness).kind, JoypadOp::Kind::None);
}

// Run makes a runner and plays it to the end, returning the JSON report the tests read. With the
// host's frame count at 0 a headless run lasts until the outcome; tests that need a fixed length
// set host.frames first.
class LevelRunTest : public ::testing::Test {
  protected:
    nlohmann::json Run(const LevelRunOptions& level, bool windowed = false) {
        std::string error;
        auto runner = LevelRunner::Create(level, windowed, &error);
        EXPECT_TRUE(runner) << error;
        LogCapture quiet;
        return RunLevelHeadless(host, *runner);
    }
    std::filesystem::path Write(const std::string& name, const std::string& text) {
        std::ofstream(dir.path() / name) << text;
        return dir.path() / name;
    }
    // Must stay above host, whose initialiser uses this path: members are initialised in the order
    // they are declared.
    test::TempDir dir;
    HostOptions host = [this] {
        HostOptions o;
        o.dataDir = dir.path() / "data";
        o.seed = 5;
        o.frames = 0;
        return o;
    }();
};

// Frames count from 0, so an outcome on frame 599 would mean 600 frames played. The second run
// repeats seed, options and data directory, and has to reach the same state digest.
TEST_F(LevelRunTest, TheChaseBotRunEndsAtTheOutcomeWithItInTheReport) {
    LevelRunOptions level;
    level.driver = LevelRunOptions::Driver::Chase;
    const nlohmann::json report = Run(level);
    EXPECT_EQ(report["scene"], "Scene/Battle/场景/01.prefab");
    EXPECT_TRUE(report["sceneLoaded"]);
    const nlohmann::json& l = report["level"];
    EXPECT_EQ(l["driver"], "chase");
    EXPECT_TRUE(l["started"]);
    ASSERT_TRUE(l["result"].is_object()) << report.dump();
    EXPECT_TRUE(l["result"]["win"]);
    EXPECT_EQ(l["result"]["score"], 10);
    EXPECT_EQ(report["frames"], l["endFrame"].get<int>() + 1)
        << "a headless level run stops at its outcome";
    EXPECT_EQ(Run(level)["stateDigest"], report["stateDigest"]) << "same seed, same run";
}

TEST_F(LevelRunTest, APersonsJoypadWaitsForTheFirstMoveAndAScriptStartsAtOnce) {
    LevelRunOptions level;
    // A level that has not started has no outcome to stop at, so this limit is what ends the run.
    host.frames = 120;
    nlohmann::json report = Run(level);
    EXPECT_FALSE(report["level"]["started"]) << "nobody touched the joypad";
    EXPECT_EQ(report["frames"], 120);

    // A finger pressed at frame 30 and dragged up the screen.
    host.script = Write("drag.json", R"({"events": [
        {"frame": 30, "type": "mouseMove", "x": 270, "y": 300},
        {"frame": 30, "type": "mouseDown"},
        {"frame": 31, "type": "mouseMove", "x": 270, "y": 400}]})");
    // The press alone lies in the dead zone. The drag of 100 pixels one frame later goes well past
    // it and is the first move.
    report = Run(level);
    EXPECT_TRUE(report["level"]["started"]);

    // With the host's input gone, only the level's driver can start it. Its script holds a lone
    // stop, so no move is ever asked for.
    host.script.reset();
    level.driver = LevelRunOptions::Driver::Script;
    level.levelScript = Write("stop.json", R"([{"frame": 0, "stop": true}])");
    report = Run(level);
    EXPECT_TRUE(report["level"]["started"]) << "a scripted level starts without waiting for a move";
}

TEST_F(LevelRunTest, InTheWindowTheLevelStartsAgainAfterTheOutcome) {
    LevelRunOptions level;
    level.driver = LevelRunOptions::Driver::Chase;
    const int outcomeFrame = Run(level)["level"]["endFrame"];
    // The headless run above gives the outcome's frame for this seed. Added to it are the pause
    // before a replay, at 60 frames a second, and 30 frames more: enough for the second try to
    // start, too few for it to end. With a pause of 2 seconds and an outcome on frame 600 that
    // would be 600 + 120 + 30 = 750.
    host.frames = outcomeFrame + static_cast<int>(LevelRunner::kReplaySeconds * 60) + 30;
    const nlohmann::json report = Run(level, true);
    EXPECT_EQ(report["frames"], host.frames) << "a windowed run goes on after the outcome";
    // The report describes the current try, so the first one's result is no longer in it.
    EXPECT_EQ(report["level"]["tries"], 2);
    EXPECT_TRUE(report["level"]["started"]);
    EXPECT_TRUE(report["level"]["result"].is_null()) << "the second try has just begun";
}

}  // namespace
}  // namespace rc
