// Whole command lines of the roadchase program: what a person typing them, or a script
// reading the exit status, gets back.
#include "apps/roadchase/Program.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/assets/Resources.hpp"
#include "engine/core/Application.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/Log.hpp"
#include "support/EngineTest.hpp"

namespace rc {
namespace {

using Args = std::vector<std::string>;

// Runs the program in-process against a temporary folder that SetUp fills with usable and unusable
// inputs, so a test names them by path and then checks the status, both streams and the logged
// errors.
class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A regular file where a folder is wanted makes creating the data folder fail whatever the
        // user's permissions, even for root.
        std::ofstream(dir.path() / "in-the-way") << "a file, not a folder";
        std::ofstream(dir.path() / "taps.json")
            << R"({"events": [{"frame": 2, "type": "mouseDown"}]})";
        // Valid JSON with a frame of the wrong type, so the complaint has to come from reading the
        // event and not from the parser.
        std::ofstream(dir.path() / "broken.json") << R"({"events": [{"frame": "x"}]})";
        std::ofstream(dir.path() / "moves.json") << R"([{"frame": 0, "move": [0, 1]}])";
        // Opening a FIFO for reading blocks until a writer appears, so a program that did not
        // check the file type first would hang here.
        ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    }
    void TearDown() override {
        // Both settings are static, so whatever a run left there would carry over into the next
        // test of the same process.
        Files::SetPersistentDataPath({});
        Resources::SetRoot({});
    }
    std::string Path(const std::string& name) const { return (dir.path() / name).string(); }
    // The exit status; what was printed stays in out and err.
    int Run(Args args) {
        // Emptied first so that the streams hold the output of the last run only, even when a test
        // calls Run in a loop.
        out.str({});
        err.str({});
        LogCapture quiet;
        const int status = RunRoadChase(args, out, err);
        // Copied out while the capture is still alive, since it ends with this function.
        errors = quiet.errors();
        return status;
    }

    test::TempDir dir;
    std::ostringstream out, err;
    std::vector<std::string> errors;  // the log's error lines of the last run
};

TEST_F(ProgramTest, CommandLineErrorsExitWithTwoAndSayWhy) {
    const std::string data = Path("data");
    // Each case pairs a command line with a piece of the expected message. The frame counts sit at
    // the edges: 0 is one below the range, 5184001 one above it, and 9223372036854775807 is the
    // largest signed 64-bit value.
    const std::pair<Args, std::string> cases[] = {
        {{"--headless", "--data-dir", ""}, "--data-dir needs a value that is not empty"},
        {{"--headless", "--frames", "0"}, "--frames needs a count from 1 to 5184000"},
        {{"--headless", "--frames", "9223372036854775807"}, "--frames needs a count from 1"},
        {{"--headless", "--frames", "5184001"}, "--frames needs a count from 1"},
        {{"--headless", "--data-dir", data, "--script", Path("missing.json")}, "cannot be read"},
        {{"--headless", "--data-dir", data, "--script", Path("broken.json")}, "/events/0"},
        {{"--headless", "--data-dir", data, "--script", Path("fifo")}, "not a regular file"},
        {{"--headless", "--data-dir", data, "--map", "999"}, "map 999 does not exist"},
        {{"--headless", "--data-dir", data, "--map", "1", "--level-script", Path("fifo")},
         "not a regular file"},
        {{"--headless", "--level-script", ""}, "--level-script needs a value that is not empty"},
    };
    for (const auto& [args, why] : cases) {
        SCOPED_TRACE(args.back());
        EXPECT_EQ(Run(args), 2);
        EXPECT_NE(err.str().find(why), std::string::npos) << err.str();
        EXPECT_NE(err.str().find("usage:"), std::string::npos);
        EXPECT_EQ(out.str(), "") << "nothing ran, so nothing is reported";
    }
}

// Help and version win over everything around them: the line with "oops" as its frame count still
// exits with 0 and prints no error.
TEST_F(ProgramTest, HelpAndVersionAnswerWhereverTheyStand) {
    for (const Args& args : {Args{"--help"}, Args{"--headless", "--help"}, Args{"-h"},
                             Args{"--map", "2", "--frames", "oops", "--help"}}) {
        EXPECT_EQ(Run(args), 0) << args.back();
        EXPECT_NE(out.str().find("usage: roadchase"), std::string::npos);
        EXPECT_NE(out.str().find("--map N"), std::string::npos) << "the level options too";
        EXPECT_EQ(err.str(), "");
    }
    for (const Args& args : {Args{"--version"}, Args{"--headless", "--seed", "3", "--version"}}) {
        EXPECT_EQ(Run(args), 0);
        EXPECT_EQ(out.str(), "roadchase " + Application::version() + "\n");
    }
}

TEST_F(ProgramTest, AHeadlessRunThatCannotSaveFailsWithOneLineWhileAGoodOnePasses) {
    const Args run = {"--headless", "--frames", "90", "--script", Path("taps.json")};
    Args good = run;
    good.insert(good.end(), {"--data-dir", Path("data")});
    // The good run comes first to show that the script and frame count work, so the failures below
    // can only come from the folder.
    EXPECT_EQ(Run(good), 0) << err.str();
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "data" / "user_data.data"));

    // Two ways to fail: the data folder's own path is a file, or its parent is.
    for (const std::string& folder : {Path("in-the-way"), Path("in-the-way") + "/sub"}) {
        Args bad = run;
        bad.insert(bad.end(), {"--data-dir", folder});
        // A run that played but could not save gives 1, apart from the 2 of a bad command line.
        EXPECT_EQ(Run(bad), 1) << folder;
        // The game logs a few progress notes as errors; only the folder's own lines count.
        EXPECT_EQ(
            std::count_if(errors.begin(), errors.end(),
                          [](const std::string& e) { return e.find("in-the-way") != e.npos; }),
            1)
            << "one line, however often the game tries to save";
        // The parser throws on extra text, so this also requires that standard output holds the
        // report and nothing else.
        const auto report = nlohmann::json::parse(out.str());
        EXPECT_FALSE(report["dataSaved"]);
        EXPECT_TRUE(report["sceneLoaded"]) << "the game itself played";
    }
}

}  // namespace
}  // namespace rc
