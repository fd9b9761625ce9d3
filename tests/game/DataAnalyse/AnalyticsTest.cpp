/*
 * Sends game reports through the static Analytics entry points, to a recording service or to the
 * default one that writes a file, and compares the resulting text. The service, the clock and the
 * data path are shared by the whole process, so the fixture sets a temporary folder and a fixed
 * time before each test and clears all three afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/Files.hpp"
#include "engine/platform/Log.hpp"
#include "framework/Build/LocalClock.hpp"
#include "game/DataAnalyse/Analytics.hpp"
#include "support/EngineTest.hpp"

namespace fs = std::filesystem;

namespace rc {
namespace {

// Keeps every report as one text, in order.
class RecordingAnalytics : public IAnalyticsService {
  public:
    void ReportGameStarted(const std::string& level) override {
        reports.push_back("start " + level);
    }
    // std::to_string writes six decimals, so 25.5 is recorded as 25.500000; of the extras only
    // their number is kept.
    void ReportGameFinished(bool won, float score, const std::string& level,
                            const std::map<std::string, std::string>& extra) override {
        reports.push_back("finish " + level + (won ? " won " : " lost ") + std::to_string(score) +
                          " extras:" + std::to_string(extra.size()));
    }
    std::vector<std::string> reports;
};

// A line feed at the end of the file does not add an empty last line, because getline ends there
// without yielding one.
std::vector<std::string> Lines(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class AnalyticsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Files::SetPersistentDataPath(temp_.path());
        // A fixed time makes the timestamp of each line in the file predictable.
        LocalClock::SetSource([] { return LocalDateTime{2024, 3, 5, 10, 11, 12}; });
    }
    void TearDown() override {
        Analytics::SetService(nullptr);
        LocalClock::SetSource({});
        Files::SetPersistentDataPath({});
    }
    test::TempDir temp_;
};

TEST_F(AnalyticsTest, ReportsReachTheInstalledServiceWithTheLevelAsText) {
    auto fake = std::make_shared<RecordingAnalytics>();
    Analytics::SetService(fake);
    Analytics::ReportGameStarted(12);
    Analytics::ReportGameFinished(true, 25.5f, 12);
    Analytics::ReportGameFinished(false, 0, -1);
    EXPECT_EQ(fake->reports,
              (std::vector<std::string>{"start 12", "finish 12 won 25.500000 extras:0",
                                        "finish -1 lost 0.000000 extras:0"}));
    // An installed service takes the place of the file service, so no file appears.
    EXPECT_FALSE(fs::exists(temp_.path() / FileAnalyticsService::kFileName));
}

TEST_F(AnalyticsTest, DefaultServiceAppendsOneLinePerReport) {
    Analytics::ReportGameStarted(3);
    Analytics::ReportGameFinished(true, 25, 3);
    // Removing the service returns to the default one, whose next report must extend the file, not
    // start it over.
    Analytics::SetService(nullptr);
    Analytics::ReportGameFinished(false, 0.5f, 4);
    // A second service object on the same path appends as well. Tabs separate fields and line
    // feeds separate reports, so both become spaces inside values: "5\tx\ny" is written as "5 x
    // y".
    FileAnalyticsService(temp_.path() / FileAnalyticsService::kFileName)
        .ReportGameFinished(true, 1, "5\tx\ny", {{"k", "v\n"}});
    EXPECT_EQ(Lines(temp_.path() / FileAnalyticsService::kFileName),
              (std::vector<std::string>{
                  "2024-03-05 10:11:12\tgame_started\tlevel=3",
                  "2024-03-05 10:11:12\tgame_finished\tlevel=3\twon=True\tscore=25",
                  "2024-03-05 10:11:12\tgame_finished\tlevel=4\twon=False\tscore=0.5",
                  "2024-03-05 10:11:12\tgame_finished\tlevel=5 x y\twon=True\tscore=1\tk=v ",
              }));
}

TEST_F(AnalyticsTest, UnwritableFileIsLoggedAndTheGameGoesOn) {
    // A folder stands where the file should be, so opening it for appending fails.
    fs::create_directories(temp_.path() / "blocked");
    LogCapture log;
    FileAnalyticsService(temp_.path() / "blocked").ReportGameStarted("1");
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("analytics: cannot append to"), std::string::npos);
}

}  // namespace
}  // namespace rc
