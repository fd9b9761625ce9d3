/*
 * Runs the demo scene without a window and checks the host through its report, its log and the
 * scene itself. The fixture prepares a run of 240 frames in a temporary folder, and its tests vary
 * the script, frame count or scene before calling RunHeadless. They cover repeatable runs,
 * scripted input reaching the scene, and bad input that is reported while the run goes on. Flag
 * parsing is tested on its own, without starting an engine.
 */
#include "engine/host/HeadlessHost.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "apps/demo/DemoComponents.hpp"
#include "engine/assets/Resources.hpp"
#include "engine/platform/Log.hpp"
#include "support/EngineTest.hpp"

namespace rc {
namespace {

class HeadlessHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        demo::RegisterDemoTypes();
        options.scene = "Demo/DemoScene";
        options.frames = 240;
        options.dataDir = dir.path() / "data";
    }
    std::filesystem::path WriteScript(const std::string& text) {
        const auto file = dir.path() / "script.json";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the host reads it.
        std::ofstream(file) << text;
        return file;
    }
    test::TempDir dir;
    HostOptions options;
};

TEST_F(HeadlessHostTest, SameSeedAndScriptGiveTheSameRun) {
    options.script = WriteScript(R"({"events": [
        {"frame": 10, "type": "mouseMove", "x": 100, "y": 300},
        {"frame": 10, "type": "mouseDown"}, {"frame": 11, "type": "mouseUp"}]})");
    LogCapture quiet;
    const HostReport a = RunHeadless(options);
    const HostReport b = RunHeadless(options);
    EXPECT_TRUE(a.sceneLoaded);
    EXPECT_EQ(a.frames, 240);
    // 240 frames in 4 seconds mean a step of 1/60 second of game time, however fast the machine
    // runs them.
    EXPECT_NEAR(a.gameSeconds, 4.0, 1e-6);
    EXPECT_EQ(a.logErrors, 0);
    EXPECT_EQ(a.stateDigest, b.stateDigest);

    // Only the tap's x differs, 400 instead of 100, so a different digest shows that the digest
    // depends on the input.
    options.script = WriteScript(R"({"events": [
        {"frame": 10, "type": "mouseMove", "x": 400, "y": 300},
        {"frame": 10, "type": "mouseDown"}, {"frame": 11, "type": "mouseUp"}]})");
    EXPECT_NE(RunHeadless(options).stateDigest, a.stateDigest)
        << "the tap moved the tapper elsewhere";
}

TEST_F(HeadlessHostTest, ScriptedInputEntersTheFrameLoop) {
    options.script = WriteScript(R"({"events": [
        {"frame": 5, "type": "mouseMove", "x": 250, "y": 500},
        {"frame": 5, "type": "mouseDown"}]})");
    // Reads the tapper's position at the end of every frame.
    struct Probe : EngineSystem {
        Vec3 tapper;
        void EndFrame() override {
            // Copied out while the engine is current, so the position can still be read after
            // RunHeadless has returned.
            if (Node* n = Engine::current()->scene().FindNode("Tapper")) tapper = n->position();
        }
    } probe;
    LogCapture quiet;
    RunHeadless(options, [&](Engine& engine) { engine.AddSystem(&probe); });
    const Vec3 tapper = probe.tapper;
    EXPECT_FLOAT_EQ(tapper.x, 5.0f);
    EXPECT_FLOAT_EQ(tapper.z, 10.0f);
}

TEST_F(HeadlessHostTest, BadScriptsAndScenesAreReportedNotFatal) {
    // The frame is a string where a number belongs: one error naming the entry's path is logged,
    // and the run still completes its 3 frames.
    options.script = WriteScript("{\"events\": [{\"frame\": \"x\"}]}");
    options.frames = 3;
    LogCapture capture;
    HostReport r = RunHeadless(options);
    EXPECT_EQ(r.frames, 3);
    EXPECT_EQ(r.logErrors, 1);
    EXPECT_TRUE(capture.Contains("/events/0"));

    // With the script gone, the scene name is the only bad input left.
    options.script.reset();
    options.scene = "Demo/NoSuchScene";
    r = RunHeadless(options);
    EXPECT_FALSE(r.sceneLoaded);
    EXPECT_TRUE(capture.Contains("Demo/NoSuchScene"));
    EXPECT_EQ(r.ToJson().at("frames"), 3);
}

TEST(HostArgumentsTest, ParsesFlagsAndRejectsBadValues) {
    HostOptions o;
    bool headless = false;
    EXPECT_EQ(ParseHostArguments({"--headless", "--frames", "12", "--seed", "7", "--scene", "A/B",
                                  "--data-dir", "/tmp/x"},
                                 o, &headless),
              "");
    EXPECT_TRUE(headless);
    EXPECT_EQ(o.frames, 12);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.scene, "A/B");
    EXPECT_EQ(o.dataDir, std::filesystem::path("/tmp/x"));
    // In turn a negative count, trailing characters, a negative seed, a missing value and an
    // unknown flag; each must give a non-empty message.
    for (auto bad : std::vector<std::vector<std::string>>{{"--frames", "-1"},
                                                          {"--frames", "12x"},
                                                          {"--seed", "-3"},
                                                          {"--frames"},
                                                          {"--what", "1"}}) {
        HostOptions fresh;
        EXPECT_NE(ParseHostArguments(bad, fresh), "") << bad[0];
    }
}

}  // namespace
}  // namespace rc
