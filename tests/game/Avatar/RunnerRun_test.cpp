// Whole runs of the shipped tracks, headless: the runner bot finishes every one whatever the
// seed, a runner who never steers does not get round the first corner, and the program's
// runner options.
#include "game/Avatar/RunnerRun.hpp"

#include <gtest/gtest.h>

#include "engine/assets/Prefab.hpp"
#include "engine/core/Node.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/platform/Files.hpp"
#include "engine/window/Screen.hpp"
#include "game/Avatar/RunnerBot.hpp"
#include "game/Avatar/RunnerFixture.hpp"
#include "game/Avatar/RunnerTrack.hpp"
#include "game/Gameplay/Vehicle/Track.hpp"
#include "game/Gameplay/Vehicle/Turn.hpp"

namespace rc::test::runner_run_test {
namespace {

using Args = std::vector<std::string>;

// The function takes its own flags and their values out of the list it is given and fills the
// optional; an empty string means success. What remains keeps its order for the parser of the
// other options.
TEST(RunnerArguments, RunnerFlagsAreTakenAndTheRestIsLeft) {
    Args args = {"--headless", "--runner", "2", "--bot", "runner", "--seed", "4"};
    std::optional<RunnerRunOptions> runner;
    EXPECT_EQ(TakeRunnerArguments(args, runner), "");
    ASSERT_TRUE(runner);
    EXPECT_EQ(runner->trackId, 2);
    EXPECT_EQ(runner->driver, RunnerRunOptions::Driver::Bot);
    EXPECT_EQ(args, (Args{"--headless", "--seed", "4"}));

    // `--bot` is shared with the level's options, so it is taken when its value is "runner" and
    // otherwise stays in the list, value included.
    Args chase = {"--map", "1", "--bot", "chase"};
    std::optional<RunnerRunOptions> none;
    EXPECT_EQ(TakeRunnerArguments(chase, none), "");
    EXPECT_FALSE(none) << "another bot is left for the level options";
    EXPECT_EQ(chase, (Args{"--map", "1", "--bot", "chase"}));

    // One row for each way to get the flags wrong: no value, a number below 1, a value that is no
    // number, and the runner bot without a track. The texts are compared whole, so rewording a
    // message means changing it here too.
    const std::pair<Args, std::string> bad[] = {
        {{"--runner"}, "missing value after --runner"},
        {{"--runner", "0"}, "--runner needs a track number of 1 or more"},
        {{"--runner", "x"}, "--runner needs a track number of 1 or more"},
        {{"--bot", "runner"}, "--bot runner goes with --runner N"},
    };
    for (const auto& [in, error] : bad) {
        // A copy, because the function edits the list it is given and the table is const.
        Args a = in;
        std::optional<RunnerRunOptions> r;
        EXPECT_EQ(TakeRunnerArguments(a, r), error) << in[0];
    }
}

// Options for one headless run that keeps its data in the test's temporary folder. The folder
// belongs to the caller and has to outlive the run.
HostOptions Host(uint32_t seed, const TempDir& dir) {
    HostOptions host;
    host.seed = seed;
    host.frames = 0;  // until the run is over
    host.dataDir = dir.path();
    return host;
}

// Plays each track with ten seeds, which makes 30 whole runs for three tracks. The messages carry
// track, seed and the run's report, enough to repeat a failing run by itself.
TEST(RunnerRuns, TheBotFinishesEveryTrackWhateverTheSeed) {
    TempDir dir;
    for (int track = 1; track <= RunnerTrackCount(); ++track) {
        for (uint32_t seed = 1; seed <= 10; ++seed) {
            RunnerRunOptions options;
            options.trackId = track;
            options.driver = RunnerRunOptions::Driver::Bot;
            std::string error;
            auto report = RunRunnerHeadless(Host(seed, dir), options, &error);
            // Fatal, because the next line reads through the optional, which is empty when the run
            // could not be made.
            ASSERT_TRUE(report) << error;
            const nlohmann::json& run = (*report)["runner"];
            EXPECT_EQ(run["state"], "Finished")
                << "track " << track << " seed " << seed << ": " << run.dump();
            EXPECT_TRUE(run["loaded"]);
            // Distance and progress guard against a run that reports Finished without having
            // covered the track.
            EXPECT_GT(run["distance"].get<float>(), 100);
            EXPECT_GT(run["progress"].get<float>(), 0.9f);
            EXPECT_EQ(run["frames"], run["endFrame"]) << "a headless run ends with the run";
        }
    }
}

TEST(RunnerRuns, AnInputScriptPlaysTheRunHeadlessAsAFingerWould) {
    TempDir dir;
    const auto script = dir.path() / "press.json";
    // The move comes before the press in the same frame, so the press lands at (270, 300). There
    // is no release and no later move: the finger stays down and never steers, which is why the
    // run has to end in Dead.
    ASSERT_TRUE(Files::WriteAllTextAtomic(script, R"({"events": [
        {"frame": 5, "type": "mouseMove", "x": 270, "y": 300},
        {"frame": 5, "type": "mouseDown", "button": 0}]})"));
    HostOptions host = Host(1, dir);
    host.script = script;
    RunnerRunOptions options;  // nobody but the script at the controls
    std::string error;
    auto report = RunRunnerHeadless(host, options, &error);
    ASSERT_TRUE(report) << error;
    const nlohmann::json& run = (*report)["runner"];
    // With no driver chosen the run is reported as "device", the same as for a real finger.
    EXPECT_EQ(run["driver"], "device");
    EXPECT_EQ(run["state"], "Dead") << "pressed once and never steered: " << run.dump();
}

// The failure comes back as an empty report with one message and no crash. The message names the
// range of tracks, so adding a track changes the expected text.
TEST(RunnerRuns, ANumberWithoutATrackIsOneClearReason) {
    TempDir dir;
    RunnerRunOptions options;
    options.trackId = 99;
    std::string error;
    EXPECT_FALSE(RunRunnerHeadless(Host(1, dir), options, &error));
    EXPECT_EQ(error, "no runner track 99 (tracks 1 to 3)");
}

// gtest does not allow TEST and TEST_F in one suite, so the tests that need the fixture get a
// suite name apart from RunnerRuns.
class RunnerOnTrackTest : public RunnerTest {};

TEST_F(RunnerOnTrackTest, ARunnerWhoNeverSteersIsDoneForBeforeTheFirstCornerEnds) {
    for (int track = 1; track <= RunnerTrackCount(); ++track) {
        RunnerLevel* level = LoadTrack(track);
        Avatar* avatar = level->avatar();
        ASSERT_NE(avatar, nullptr);
        StraightFinger finger;
        // At most 60 * 30 = 1800 frames, half a minute at 60 frames a second. A runner who
        // survives that long leaves the loop and fails the check for Dead.
        for (int frame = 0; frame < 60 * 30 && !level->over(); ++frame) {
            // The same order as the fixture's Frame: open the input frame, feed it, then run it.
            // Feeding before BeginFrame would put the input into the frame before.
            Input::BeginFrame();
            finger.Feed(*avatar, frame);
            Frames(1);
        }
        EXPECT_EQ(avatar->CurrentState(), Avatar::State::Dead) << "track " << track;
        // The avatar records each corner at its first touch, so an empty list proves that the run
        // ended before one was reached.
        EXPECT_TRUE(avatar->visitedTurns().empty()) << "track " << track << " got to a corner";
        DestroyImmediate(&level->node());
        Input::Reset();  // the finger comes off before the next track
    }
}

// Steering adds sideways speed in proportion to the part of the screen's width that the finger
// crosses: the whole width gives `horizontalForce`, as half of it gives half.
TEST_F(RunnerOnTrackTest, ADragAcrossTheScreenChangesTheSidewaysSpeedByTheHorizontalForce) {
    RunnerLevel* level = LoadTrack(1);
    Avatar* avatar = level->avatar();
    Rigidbody* body = avatar->Rb();
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    Frame([&] {
        // The press starts at the left edge, so that the later drag has the full width to cross.
        Input::FeedMouseMove({0, h / 2});
        Input::FeedMouseButton(0, true);
    });
    ASSERT_EQ(avatar->CurrentState(), Avatar::State::Walking);
    Frames(20);
    // A vertical drag does nothing sideways.
    const float before = Vec3::Dot(body->velocity(), avatar->node().right());
    Frame([&] { Input::FeedMouseMove({0, h * 0.9f}); });
    const float afterVertical = Vec3::Dot(body->velocity(), avatar->node().right());
    EXPECT_NEAR(afterVertical, before, 0.2f);
    // Same height as the move before, so that the difference in speed comes from the sideways part
    // alone.
    Frame([&] { Input::FeedMouseMove({w, h * 0.9f}); });
    const float afterAcross = Vec3::Dot(body->velocity(), avatar->node().right());
    // One physics step of damping and friction takes a little of it again.
    EXPECT_NEAR(afterAcross - afterVertical, avatar->horizontalForce,
                avatar->horizontalForce * 0.1f);
}

// The checker reads the tracks as the game does, after the layer table (the fixture's).
TEST_F(RunnerOnTrackTest, EveryShippedTrackIsValidAndMissingOnesAreNamed) {
    // The validator returns one text for each fault it finds, so a valid track gives an empty
    // list.
    for (int track = 1; track <= RunnerTrackCount(); ++track)
        EXPECT_EQ(ValidateRunnerTrackAsset(RunnerTrackPath(track)), std::vector<std::string>{})
            << track;
    EXPECT_EQ(ValidateRunnerTrackAsset("Scene/Runner/Track77"),
              std::vector<std::string>{"runner track \"Scene/Runner/Track77\" cannot be loaded"});
}

// Breaks a good track step by step and checks what the validator says each time. The first check,
// on the untouched track, shows that the later messages come from the changes.
TEST_F(RunnerOnTrackTest, ATrackWithoutPiecesOrWithAFlatCornerIsRefusedWithItsReason) {
    auto prefab = Resources::Load<Prefab>(RunnerTrackPath(1));
    ASSERT_TRUE(prefab);
    Node* track = Instantiate(prefab);
    ASSERT_TRUE(ValidateRunnerTrack(*track).empty());

    Turn* corner = track->GetComponentInChildren<Turn>(true);
    ASSERT_NE(corner, nullptr);
    corner->Rotation = 0;
    const std::vector<std::string> flat = ValidateRunnerTrack(*track);
    ASSERT_EQ(flat.size(), 1u);
    EXPECT_EQ(flat[0], "corner \"" + corner->node().name() +
                           "\" has a rotation of 0 degrees; it must turn by more than 0 and less "
                           "than 360");
    // Put right again, so that the next list holds just the missing pieces.
    corner->Rotation = 90;

    // Destroys the Track components and not their nodes, so the corners and finish lines stay for
    // the checks that follow.
    for (Track* piece : track->GetComponentsInChildren<Track>(true)) DestroyImmediate(piece);
    EXPECT_EQ(ValidateRunnerTrack(*track),
              std::vector<std::string>{"no track pieces: nothing carries a Track"});
    for (FinishLine* finish : track->GetComponentsInChildren<FinishLine>(true))
        DestroyImmediate(finish);
    // The missing pieces are still reported, and the missing finish line is added: two faults at
    // once, so the validator does not stop at the first.
    EXPECT_EQ(ValidateRunnerTrack(*track).size(), 2u);
}

}  // namespace
}  // namespace rc::test::runner_run_test
