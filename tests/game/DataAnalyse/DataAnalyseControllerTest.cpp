/*
 * Takes bracketed client logs from single fields up to the finished analysis. Logs are joined into
 * one text, analysed line by line into counts and per-address behaviour, and turned into text that
 * is compared with fixture files. The last test runs the same path through the component, which
 * also logs the counts and writes the output file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Node.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/Log.hpp"
#include "framework/Utils/GameDebug.hpp"
#include "game/DataAnalyse/DataAnalyseController.hpp"
#include "support/EngineTest.hpp"

namespace fs = std::filesystem;

namespace rc {
namespace {

// Found beside this source file, so the source tree must still be at its compile-time path when
// the tests run.
const fs::path kFixtures = fs::path(__FILE__).parent_path() / "fixtures";

// Binary mode keeps line endings as they are for exact comparison; a file that cannot be opened
// reads as an empty string.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::shared_ptr<TextAsset> Log(const std::string& name) {
    return std::make_shared<TextAsset>(Slurp(kFixtures / name));
}

TEST(DataAnalyseControllerTest, BracketedTextIsBetweenTheFirstOpeningAndFirstClosingBracket) {
    // In "]x[y]" the first closing bracket comes before the first opening one, so the result is
    // empty. In "[[a]]" the text runs from the first "[" to the first "]", which gives "[a".
    const std::pair<const char*, const char*> cases[] = {
        {"[a]", "a"},  {"x[ab]y]", "ab"}, {"no brackets", ""},
        {"[open", ""}, {"close]", ""},    {"]x[y]", ""},
        {"[]", ""},    {"[[a]]", "[a"},   {"[中文 ]rest", "中文 "},
        {"", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(DataAnalyseController::GetStringInSquareBrackets(text), expected) << text;
}

TEST(DataAnalyseControllerTest, LineValuesAreReadFieldAfterField) {
    using Values = std::array<std::string, 5>;
    EXPECT_EQ(
        DataAnalyseController::GetClientLogValues(
            "[2019-06-17 10:20:30] [192.168.1.23] [100023] [Login   ]: device=phone"),
        (Values{"2019-06-17 10:20:30", "192.168.1.23", "100023", "Login   ", ": device=phone"}));
    EXPECT_EQ(DataAnalyseController::GetClientLogValues("no brackets"), Values{});
    EXPECT_EQ(DataAnalyseController::GetClientLogValues("[t] [ip]"),
              (Values{"t", "ip", "", "", ""}));
    // Each field is cut off after its closing bracket. After "[t]" the rest starts with the stray
    // "]", so the second value is empty and the later ones move along by one: "ip" becomes the
    // third, "1" the fourth, and the remainder is the fifth.
    EXPECT_EQ(DataAnalyseController::GetClientLogValues("[t]] [ip] [1] [e] [x]:d"),
              (Values{"t", "", "ip", "1", " [e] [x]:d"}));
}

TEST(DataAnalyseControllerTest, FixtureLogsGiveTheExpectedCountsAndPerAddressText) {
    // The null entry between the logs must be passed over without changing the result.
    const auto analysis = DataAnalyseController::Analyse(
        DataAnalyseController::Join({Log("client_a.log"), nullptr, Log("client_b.log")}));
    EXPECT_EQ(DataAnalyseController::CountsLine(analysis) + "\n" +
                  DataAnalyseController::EventsText(analysis),
              Slurp(kFixtures / "events.expected"));
    EXPECT_EQ(DataAnalyseController::UserBehavioursText(analysis),
              Slurp(kFixtures / "UserBehaviours.expected"));
}

TEST(DataAnalyseControllerTest, LogsAreJoinedLineByLine) {
    // This log has no line feed at its end, so Join must put one in, or its line would run into
    // the next log's.
    auto a = std::make_shared<TextAsset>("[t] [ip1] [1] [e]");
    auto b = std::make_shared<TextAsset>("[t] [ip2] [2] [e]\n");
    EXPECT_EQ(DataAnalyseController::Join({a, b}), "[t] [ip1] [1] [e]\n[t] [ip2] [2] [e]\n");
    // The line feed that ends the last log leaves an empty last line, counted unnamed.
    const auto analysis = DataAnalyseController::Analyse(DataAnalyseController::Join({a, b}));
    EXPECT_EQ(analysis.userCount, 2u);
    EXPECT_EQ(analysis.addressCount, 2u);
    EXPECT_EQ(analysis.eventCounts, (std::vector<std::pair<std::string, int>>{{"e", 2}, {"", 1}}));
}

TEST(DataAnalyseControllerTest, UserIdsAreCountedOnlyWhenTheyReadAsNonZeroNumbers) {
    // 42, -5 and +8 count, with " 42 " being the same user as "42". Zero, the number too large to
    // read and "7x" do not, and the empty second field adds no address.
    const auto analysis = DataAnalyseController::Analyse(
        "[t] [] [ 42 ] [e]\n[t] [] [42] [e]\n[t] [] [0] [e]\n[t] [] [-5] [e]\n"
        "[t] [] [99999999999999999999] [e]\n[t] [] [7x] [e]\n[t] [] [+8] [e]");
    EXPECT_EQ(analysis.userCount, 3u);
    EXPECT_EQ(analysis.addressCount, 0u);
}

class DataAnalyseComponentTest : public test::EngineTest {
  protected:
    void SetUp() override {
        Files::SetDataPath(temp_.path());
        GameDebug::setDevelopmentLog(true);
    }
    void TearDown() override {
        GameDebug::setDevelopmentLog(false);
        Files::SetDataPath({});
    }
    test::TempDir temp_;
    LogCapture log_;
};

TEST_F(DataAnalyseComponentTest, AnalysisLogsTheCountsAndReplacesTheFile) {
    auto* tool = Node::Create("Tool")->AddComponent<DataAnalyseController>();
    tool->clientLogs = {Log("client_a.log"), Log("client_b.log")};
    const fs::path out = temp_.path() / "0K8_Test/Scripts/DataAnalyse/Txt/UserBehaviours.txt";
    EXPECT_EQ(DataAnalyseController::OutputPath(), out);
    fs::create_directories(out.parent_path());
    // The temporary stream closes at the end of this statement, so the old text is on disk before
    // the analysis runs. Appending to it would break the comparison below.
    std::ofstream(out) << "an earlier analysis";

    tool->AnalyseClientLogs();
    EXPECT_TRUE(log_.Contains("user total count:2  ip total count:3"));
    EXPECT_TRUE(log_.Contains("clientLog:[Login           :2]\n"));
    EXPECT_EQ(Slurp(out), Slurp(kFixtures / "UserBehaviours.expected"));

    tool->TestGetLineValue();
    EXPECT_TRUE(log_.Contains("value1:192.168.1.23"));
    EXPECT_TRUE(log_.Contains("value3:EnterBattle     "));
}

}  // namespace
}  // namespace rc
