/*
 * Checks how AppBuildInfo turns version text into a number and back, reads the build number
 * resource, makes new build numbers from the local clock and finds the build type in the source
 * copy. The fixture points the resources, data path and clock at a temporary directory and a
 * settable time, and captures the log, because bad input shows up as a fallback value plus logged
 * errors. Outside the fixture, one test reads the resource written by the build itself and another
 * checks the JSON form of channel entries.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/Resources.hpp"
#include "engine/core/Application.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/Log.hpp"
#include "framework/Build/AppBuildInfo.hpp"
#include "framework/Build/ConfigChannelData.hpp"
#include "framework/Build/LocalClock.hpp"
#include "support/EngineTest.hpp"

namespace fs = std::filesystem;

namespace rc {

// Gives the tests direct access to GetBuildString, so text can be passed in without writing a
// resource file.
class AppBuildInfoInspector {
  public:
    static std::string GetBuildString(std::string_view text) {
        return AppBuildInfo::GetBuildString(text);
    }
};

namespace {

using Errors = std::vector<std::string>;

class AppBuildInfoTest : public ::testing::Test {
  protected:
    // Version, resource roots, data path and clock source are set through static calls and outlive
    // the fixture, so whatever is replaced here has to be put back in TearDown.
    void SetUp() override {
        savedVersion_ = Application::version();
        Resources::SetRoot(temp_.path() / "assets");
        Resources::SetGeneratedRoot(fs::path());  // the build's own number stays out of the way
        Files::SetDataPath(temp_.path() / "data");
        fs::create_directories(temp_.path() / "assets");
        // The lambda reads now_ at each call, so a test changes the time by assigning now_. It
        // captures this, so TearDown must remove it before the fixture is gone.
        LocalClock::SetSource([this] { return now_; });
    }
    void TearDown() override {
        LocalClock::SetSource({});
        Files::SetDataPath({});
        Resources::SetRoot({});
        // Not the empty path again: that hides the build's own resource, which
        // BuildNumberResourceTest has to find.
        Resources::SetGeneratedRoot(std::nullopt);
        Application::setVersion(savedVersion_);
    }
    // The temporary stream closes at the end of its statement, so the file is complete before the
    // cache is cleared; without the clearing, a later case could get the text of an earlier one.
    // Binary mode keeps the "\r\n" of a case as written.
    void Resource(const std::string& text) {
        std::ofstream(temp_.path() / "assets" / "buildNumber.txt", std::ios::binary) << text;
        Resources::ClearCache();
    }
    // Writes below the data path, where IsAlpha looks, and not into the assets directory that
    // Resource fills.
    void SourceCopy(const std::string& text) {
        fs::create_directories(temp_.path() / "data" / "Resources");
        std::ofstream(temp_.path() / "data" / "Resources" / "buildNumber.txt", std::ios::binary)
            << text;
    }

    test::TempDir temp_;
    LogCapture log_;
    LocalDateTime now_{2020, 11, 7, 1, 30, 0};
    std::string savedVersion_;
};

TEST_F(AppBuildInfoTest, VersionTextBecomesANumberWeightedFromTheLastPart) {
    struct Case {
        const char* version;
        int number;
        Errors errors;
    };
    // Each part weighs a thousand times the one after it: 1.2.3 is 1*1000000 + 2*1000 + 3 =
    // 1002003, and 1.10 is 1*1000 + 10 = 1010. A fourth part or a trailing dot logs an error but
    // keeps the first three parts, while the four-digit part in 1.2345 makes the result 0. Letters
    // and the full-width zero drop out without an error, and a part left empty counts as 0.
    const Case cases[] = {
        {"1.2.3", 1002003, {}},
        {"1.10", 1010, {}},
        {"1.2.3.4", 1002003, {"版本格式错误: 1.2.3.4"}},
        {"1.2.3.", 1002003, {"版本格式错误: 1.2.3."}},
        {"1.2345", 0, {"版本格式错误: 1.2345"}},
        {"", 0, {"版本为空"}},
        {"v1.2.3-beta", 1002003, {}},
        {"1..3", 1000003, {}},
        {"abc", 0, {}},
        {"999.999.999", 999999999, {}},
        {"版本1.０.2", 1000002, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Application::setVersion(c.version);
        log_.Clear();
        EXPECT_EQ(AppBuildInfo::appVersion(), c.number);
        EXPECT_EQ(log_.errors(), c.errors);
        EXPECT_EQ(AppBuildInfo::appVersionString(), c.version);
        EXPECT_EQ(AppBuildInfo::GetVersionDesc(), std::string("ver:") + c.version);
    }
}

TEST_F(AppBuildInfoTest, VersionNumberIsWrittenBackWithPaddedParts) {
    struct Case {
        const char* text;
        const char* result;
    };
    // 1002003 splits into 1, 2 and 3, with the middle part padded to two digits and the last to
    // three, which gives 1.02.003. Spaces around the number are accepted. 2147483648 is one more
    // than a 32-bit int can hold and fails like text that is no number.
    const Case cases[] = {{"1002003", "1.02.003"},
                          {"1010", "0.01.010"},
                          {" 5 ", "0.00.005"},
                          {"999999999", "999.999.999"},
                          {"abc", ""},
                          {"2147483648", ""},
                          {"", ""},
                          {"12a", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        log_.Clear();
        EXPECT_EQ(AppBuildInfo::ParseAppVersion(c.text), c.result);
        const Errors expected =
            *c.result ? Errors{}
                      : Errors{std::string("version parse error,appVersionStr:") + c.text};
        EXPECT_EQ(log_.errors(), expected);
    }
}

TEST_F(AppBuildInfoTest, BuildResourceGivesTheBuildTextAndNumber) {
    struct Case {
        const char* text;
        // The value without its last character, plus a suffix chosen by that character: 0 gives
        // .Alpha, 1 .Beta, 2 .RC and 3 none, so 201107012 becomes 20110701.RC. Another character
        // logs an error and counts as Alpha. Without a value the result is the fixed 1906170.
        const char* buildString;
        // Stricter than the text: what follows the first colon, once trimmed, must be one whole
        // number that fits an int, otherwise the result is 0. So 99999999999 still gives a build
        // text but no number.
        int buildNumber;
        Errors errors;  // of both calls, in order
    };
    // In "a:1:2" the value is 1:2, because the first colon counts; the text call takes 2 as the
    // type and keeps "1:". In 2011070é the whole character is the type, not just its last byte.
    const Case cases[] = {
        {"buildNumber:201107012", "20110701.RC", 201107012, {}},
        {"label : 201107013 \r\n", "20110701", 201107013, {}},
        {"x:201107010", "20110701.Alpha", 201107010, {}},
        {"x:201107011", "20110701.Beta", 201107011, {}},
        {"x:201107019", "20110701.Alpha", 201107019, {"未定义的buildType,value:9"}},
        {"x:2011070 1",
         "2011070.Beta",
         0,
         {"buildNumber.txt holds no whole build number after its colon: x:2011070 1"}},
        {"no colon",
         "1906170",
         0,
         {"解析版本号出错,版本号：no colon (no colon)",
          "buildNumber.txt holds no whole build number after its colon: no colon"}},
        {"x:  ",
         "1906170",
         0,
         {"解析版本号出错,版本号： (nothing after the colon)",
          "buildNumber.txt holds no whole build number after its colon: x:  "}},
        {"a:1:2",
         "1:.RC",
         0,
         {"buildNumber.txt holds no whole build number after its colon: a:1:2"}},
        {"x:2011070é",
         "2011070.Alpha",
         0,
         {"未定义的buildType,value:é",
          "buildNumber.txt holds no whole build number after its colon: x:2011070é"}},
        {"x:99999999999",
         "9999999999.Alpha",
         0,
         {"未定义的buildType,value:9",
          "buildNumber.txt holds no whole build number after its colon: x:99999999999"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Resource(c.text);
        log_.Clear();
        EXPECT_EQ(AppBuildInfo::appBuildString(), c.buildString);
        EXPECT_EQ(AppBuildInfo::buildNumber(), c.buildNumber);
        EXPECT_EQ(log_.errors(), c.errors);
    }
}

TEST_F(AppBuildInfoTest, MissingResourceFallsBack) {
    EXPECT_EQ(AppBuildInfo::appBuildString(), "1906170");
    EXPECT_EQ(AppBuildInfo::buildNumber(), 0);
    // The first two errors come from the text call, which reports the failed load and then finds
    // no colon in the text 0; the third comes from the number call.
    EXPECT_EQ(log_.errors(), (Errors{"加载buildNumber配置失败，路径:buildNumber.txt",
                                     "解析版本号出错,版本号：0 (no colon)",
                                     "appBuild文件读取失败,path:buildNumber.txt"}));
}

TEST_F(AppBuildInfoTest, HugeResourceTextIsLoggedAsAnExcerpt) {
    EXPECT_EQ(AppBuildInfoInspector::GetBuildString(std::string(100000, 'z')), "1906170");
    ASSERT_EQ(log_.errors().size(), 1u);
    EXPECT_LT(log_.errors()[0].size(), 400u);
}

TEST_F(AppBuildInfoTest, NewBuildNumbersComeFromTheLocalDateAndHour) {
    struct Case {
        LocalDateTime now;
        BuildType type;
        int build;
        const char* withoutType;
    };
    // The digits are the last two of the year, then month, day, hour and type: hour 1 on 7
    // November 2020 as a release is 20 11 07 01 3. In 2009 the leading zero is lost, giving
    // 90102030. The years 5 and 12345 fall back to 1906170, whose text without the type is 190617.
    const Case cases[] = {
        {{2020, 11, 7, 1, 59, 59}, BuildType::Release, 201107013, "20110701"},
        {{2020, 11, 7, 1, 0, 0}, BuildType::RC, 201107012, "20110701"},
        {{2009, 1, 2, 3, 4, 5}, BuildType::Alpha, 90102030, "9010203"},
        {{2099, 12, 31, 23, 0, 0}, BuildType::Beta, 991231231, "99123123"},
        {{5, 1, 1, 0, 0, 0}, BuildType::Beta, 1906170, "190617"},
        {{12345, 1, 1, 0, 0, 0}, BuildType::Beta, 1906170, "190617"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now.year);
        now_ = c.now;
        log_.Clear();
        EXPECT_EQ(AppBuildInfo::GetBuild(c.type), c.build);
        EXPECT_EQ(AppBuildInfo::GetBuildStrWithoutBuildType(c.type), c.withoutType);
        const bool fallback = c.build == 1906170;
        // A fallback logs one error for each of the two calls above.
        EXPECT_EQ(log_.errors().size(), fallback ? 2u : 0u);
        if (fallback) {
            EXPECT_TRUE(log_.errors()[0].starts_with("build号获取出错,"));
        }
    }
}

TEST_F(AppBuildInfoTest, BuildTypeComesFromTheSourceCopyOnly) {
    const std::string path = (temp_.path() / "data").string() + "/Resources/buildNumber.txt";
    // A release number in the store must not count: without a source copy the answer is Alpha,
    // with an error.
    Resource("x:201107013");
    EXPECT_TRUE(AppBuildInfo::IsAlpha()) << "the resource store does not count";
    EXPECT_EQ(log_.errors(), (Errors{"file no exist,file:" + path}));

    struct Case {
        const char* text;
        bool alpha;
        const char* error;
    };
    // Only a final 0 means Alpha, but a value that is not a number is reported and taken as Alpha
    // too. Text without a colon is treated like an empty value.
    const Case cases[] = {
        {"x:201107013", false, nullptr},       {"x: 201107011 ", false, nullptr},
        {"x:201107010", true, nullptr},        {"x:abc", true, "parse error,buildNum:abc"},
        {"x:", true, "parse error,buildNum:"}, {"no colon", true, "parse error,buildNum:"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SourceCopy(c.text);
        log_.Clear();
        EXPECT_EQ(AppBuildInfo::IsAlpha(), c.alpha);
        EXPECT_EQ(log_.errors(), c.error ? Errors{c.error} : Errors{});
    }
}

// The resource the build writes, found where the game looks for it.
TEST(BuildNumberResourceTest, TheBuildWritesAResourceTheReadersAccept) {
    LogCapture log;
    const int number = AppBuildInfo::buildNumber();
    const std::string text = AppBuildInfo::appBuildString();
    // The message after << is evaluated only when the check fails, so errors()[0] is not read from
    // an empty list.
    EXPECT_TRUE(log.errors().empty()) << log.errors()[0];
    // Nine digits need a year from 2010 on: 201107013 passes, while 90102030 from 2009 would not.
    EXPECT_GE(number, 100000000) << "YYMMDDHH and the type digit";
    const std::string digits = std::to_string(number);
    // Has to stop the test, because this digit is the index into the four suffixes below.
    ASSERT_LE(digits.back(), '3');
    const std::string suffixes[] = {".Alpha", ".Beta", ".RC", ""};
    EXPECT_EQ(text, digits.substr(0, 8) + suffixes[digits.back() - '0']);
}

TEST(ConfigChannelDataTest, ChannelsReadFromTheirFieldNames) {
    const auto json = nlohmann::json::parse(
        R"([{"title":"Store","channel":"gp","debug":true,"googlePlayAAB":true,"selected":true},
            {"appName":"Road Chase"}])");
    const auto list = json.get<std::vector<BuildChannelItem>>();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].title, "Store");
    EXPECT_EQ(list[0].channel, "gp");
    EXPECT_TRUE(list[0].debug);
    EXPECT_TRUE(list[0].googlePlayAAB);
    EXPECT_TRUE(list[0].selected());
    EXPECT_EQ(list[1].appName, "Road Chase");
    EXPECT_FALSE(list[1].selected());
    // Writing the items to JSON and reading them back must lose no compared field.
    EXPECT_EQ(nlohmann::json(list).get<std::vector<BuildChannelItem>>(), list);
    EXPECT_EQ(BuildChannelItem::rowCount, 10);
    EXPECT_NE(ConfigChannelData::StaticType().FindField("channelList"), nullptr);
}

}  // namespace
}  // namespace rc
