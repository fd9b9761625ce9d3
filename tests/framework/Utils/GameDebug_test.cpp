/*
 * Checks the logging channels of GameDebug and its helpers that turn containers into text. The
 * logging tests capture records and, where the development switch matters, set it through a guard
 * that restores the earlier value when the test ends. The text tests compare exact strings,
 * because separators, line breaks and the form of null values differ between the helpers.
 */
#include "framework/Utils/GameDebug.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/Log.hpp"
#include "tests/framework/Utils/DevelopmentLog.hpp"

namespace rc {
namespace {

TEST(GameDebugTest, DevelopmentChannelsAreSilentWhenOff) {
    test::DevelopmentLog off(false);
    LogCapture capture;
    GameDebug::Log("a");
    GameDebug::LogNotes("b");
    GameDebug::LogShowy("c", "battle");
    EXPECT_TRUE(capture.records().empty());
}

TEST(GameDebugTest, DevelopmentChannelsWriteWhenOn) {
    test::DevelopmentLog on(true);
    LogCapture capture;
    GameDebug::Log("plain");
    // The second argument is a tag, written in brackets before the value; numbers are turned into
    // text.
    GameDebug::Log(12, "b7");
    GameDebug::LogNotes(2.5f);
    GameDebug::LogShowy("loud");
    ASSERT_EQ(capture.records().size(), 4u);
    EXPECT_EQ(capture.records()[0].message, "plain");
    EXPECT_EQ(capture.records()[1].message, "[b7] 12");
    EXPECT_EQ(capture.records()[2].message, "[notes] 2.5");
    EXPECT_EQ(capture.records()[3].message, "loud");
    EXPECT_TRUE(capture.errors().empty()) << "development channels never count as errors";
}

TEST(GameDebugTest, LogErrorAlwaysWritesTheTextWithoutTheTag) {
    // The switch is off here on purpose: errors must be written regardless of it.
    test::DevelopmentLog off(false);
    LogCapture capture;
    GameDebug::LogError("找不到：x", "tag");
    GameDebug::LogError(3.5f);
    EXPECT_EQ(capture.errors(), (std::vector<std::string>{"找不到：x", "3.5"}));
}

TEST(GameDebugTest, LogExceptionWritesMessageNewlineAndType) {
    LogCapture capture;
    GameDebug::LogException(std::out_of_range("index 4"));
    try {
        throw 17;
    } catch (...) {
        // The thrown int is not a std::exception, so there is no type to name and the text ends
        // right after the newline.
        GameDebug::LogException(std::current_exception());
    }
    try {
        throw std::logic_error("bad");
    } catch (...) {
        GameDebug::LogException(std::current_exception());
    }
    EXPECT_EQ(capture.errors(),
              (std::vector<std::string>{"index 4\nstd::out_of_range", "unknown exception\n",
                                        "bad\nstd::logic_error"}));
}

TEST(GameDebugTest, GetArrStrWritesEveryElementWithItsSeparator) {
    // The separator follows every element, the last one included, so the trailing ", " is
    // expected.
    EXPECT_EQ(GameDebug::GetArrStr(std::vector<int>{1, 2}), "[1, 2, ]");
    EXPECT_EQ(GameDebug::GetArrStr(std::vector<int>{}), "[]");
    EXPECT_EQ(GameDebug::GetArrStr(std::vector<int>{1, 2}, true), "[1\n2\n]");
    // 0.07f must appear in its short form and not with the digits of its nearest binary value.
    EXPECT_EQ(GameDebug::GetArrStr(std::vector<float>{30, 0.07f}), "[30, 0.07, ]");
    EXPECT_EQ(GameDebug::GetArrStr(std::vector<std::string>{"a", ""}), "[a, , ]");
    const int arr[] = {7};
    EXPECT_EQ(GameDebug::GetArrStr(arr), "[7, ]");
    int x = 5;
    // Pointers are written as the value they point to, and null ones as a word.
    EXPECT_EQ(GameDebug::GetArrStr(std::vector<int*>{&x, nullptr}), "[5, null, ]");
    EXPECT_EQ(GameDebug::GetArrStr(std::vector<std::shared_ptr<int>>{nullptr}), "[null, ]");
}

TEST(GameDebugTest, GetArrStrOfAFloatGridWritesRows) {
    EXPECT_EQ(GameDebug::GetArrStr(std::vector<std::vector<float>>{{1, 2}, {3, 4}}),
              "1,2,\n3,4,\n");
    // An empty row still ends with its newline, so the number of lines equals the number of rows.
    EXPECT_EQ(GameDebug::GetArrStr(std::vector<std::vector<float>>{{0.5f}, {}}), "0.5,\n\n");
    EXPECT_EQ(GameDebug::GetArrStr(std::vector<std::vector<float>>{}), "");
}

TEST(GameDebugTest, GetListStrMatchesGetArrStr) {
    const std::vector<int> list{3, 4};
    EXPECT_EQ(GameDebug::GetListStr(list), "[3, 4, ]");
    EXPECT_EQ(GameDebug::GetListStr(list, true), "[3\n4\n]");
}

TEST(GameDebugTest, GetDictStrWritesPairsInTheContainersOrder) {
    EXPECT_EQ(GameDebug::GetDictStr(std::map<std::string, int>{{"a", 1}, {"b", 2}}),
              "[a:1],[b:2],");
    EXPECT_EQ(GameDebug::GetDictStr(std::map<std::string, int>{{"a", 1}, {"b", 2}}, true),
              "[a:1]\n[b:2]\n");
    EXPECT_EQ(GameDebug::GetDictStr(std::map<int, int>{}), "");
    // A vector of pairs is accepted too, and 2 stays before 1 because nothing is sorted.
    const std::vector<std::pair<int, float>> ordered{{2, 0.5f}, {1, 3}};
    EXPECT_EQ(GameDebug::GetDictStr(ordered), "[2:0.5],[1:3],");
    // Unlike in GetArrStr, a null value leaves its place empty.
    EXPECT_EQ(GameDebug::GetDictStr(std::map<int, std::shared_ptr<int>>{{1, nullptr}}), "[1:],");
}

}  // namespace
}  // namespace rc
