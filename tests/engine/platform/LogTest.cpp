/*
 * Checks how Log passes records to sinks, counts them by severity and prints them, and how
 * LogCapture collects them. Sinks, counters and the console switch outlive a single call, so the
 * tests reset the counters first, remove sinks by id and put the console setting back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Log.hpp"

namespace rc {
namespace {

using Seen = std::vector<std::string>;

class LogTest : public ::testing::Test {
  protected:
    // Other tests log errors on purpose, so the counts have to start from zero here.
    void SetUp() override { Log::ResetCounts(); }
};

TEST_F(LogTest, SinksReceiveEveryRecordAndCountersFollowSeverity) {
    LogCapture capture;
    std::vector<LogRecord> seen;
    const int id = Log::AddSink([&](const LogRecord& record) { seen.push_back(record); });

    Log::Info("hello");
    Log::Warning("careful");
    Log::Error("broken");
    Log::Write(LogSeverity::Error, "broken again");
    Log::RemoveSink(id);
    // Counted although the sink is gone: three errors in total, but only two of them among the
    // four records seen.
    Log::Error("after removal");

    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].severity, LogSeverity::Info);
    EXPECT_EQ(seen[0].message, "hello");
    EXPECT_EQ(seen[1].severity, LogSeverity::Warning);
    EXPECT_EQ(seen[3].message, "broken again");
    EXPECT_EQ(Log::ErrorCount(), 3);
    EXPECT_EQ(Log::WarningCount(), 1);

    Log::ResetCounts();
    EXPECT_EQ(Log::ErrorCount(), 0);
    EXPECT_EQ(Log::WarningCount(), 0);
    Log::Error("counted");
    EXPECT_EQ(Log::ErrorCount(), 1);
}

// Removal takes effect at once, even for sinks whose turn is still to come, while an added sink
// starts with the next record.
TEST_F(LogTest, SinksMayChangeTheSinkListWhileARecordIsDispatched) {
    LogCapture capture;
    Seen seen;
    int selfRemoving = 0;
    int later = 0;
    int added = 0;

    // Registered first, so it runs before the sink it removes.
    const int remover = Log::AddSink([&](const LogRecord& record) {
        seen.push_back("remover:" + record.message);
        if (record.message == "first") {
            // Both ids are captured by reference, because they are assigned only after this sink
            // has been registered.
            Log::RemoveSink(later);
            added = Log::AddSink([&](const LogRecord& r) { seen.push_back("added:" + r.message); });
            Log::RemoveSink(selfRemoving);
        }
    });
    selfRemoving =
        Log::AddSink([&](const LogRecord& record) { seen.push_back("self:" + record.message); });
    later =
        Log::AddSink([&](const LogRecord& record) { seen.push_back("later:" + record.message); });

    Log::Info("first");
    Log::Info("second");
    Log::RemoveSink(remover);
    Log::RemoveSink(added);
    // An id that was never given out is ignored.
    Log::RemoveSink(12345);
    Log::Info("third");

    // During "first" the two sinks behind the remover are dropped before their turn, and the added
    // one waits for "second". By "third" none of these sinks is left.
    EXPECT_EQ(seen, (Seen{"remover:first", "remover:second", "added:second"}));
}

TEST_F(LogTest, SinkRemovingItselfAndLoggingFromASinkAreSafe) {
    LogCapture capture;
    Seen seen;
    int once = 0;
    once = Log::AddSink([&](const LogRecord& record) {
        seen.push_back(record.message);
        // Removal comes before the nested warning, so that warning does not call this sink again.
        Log::RemoveSink(once);
        Log::Warning("nested from sink");
    });

    Log::Info("outer");
    Log::Info("not seen by the removed sink");

    EXPECT_EQ(seen, (Seen{"outer"}));
    EXPECT_TRUE(capture.Contains("nested from sink"));
    // The outer record, the nested warning and the last record.
    EXPECT_EQ(capture.records().size(), 3u);
}

TEST_F(LogTest, ConsoleWritesOneTaggedLinePerRecordAndPassesUtf8Through) {
    Log::SetConsoleEnabled(true);
    ::testing::internal::CaptureStderr();
    Log::Info("加载 level 3");
    Log::Warning("w");
    Log::Error("未找到静态物体 预设: x");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "[info] 加载 level 3\n[warning] w\n[error] 未找到静态物体 预设: x\n");

    Log::SetConsoleEnabled(false);
    ::testing::internal::CaptureStderr();
    Log::Error("quiet");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    // Both errors count, the printed one and the silent one: the switch affects output only.
    EXPECT_EQ(Log::ErrorCount(), 2);
    Log::SetConsoleEnabled(true);
}

TEST_F(LogTest, CaptureCollectsFiltersAndRestoresTheConsoleSetting) {
    Log::SetConsoleEnabled(true);
    {
        LogCapture outer;
        EXPECT_FALSE(Log::ConsoleEnabled());
        Log::Info("info line");
        {
            LogCapture inner(false);
            Log::Error("bad thing: 42");
            EXPECT_EQ(inner.records().size(), 1u);
        }
        // The inner capture restores what it found, which is off, not on.
        EXPECT_FALSE(Log::ConsoleEnabled());
        Log::Error("second error");

        // Nested captures both receive a record, so the outer one also holds the error logged
        // inside.
        EXPECT_EQ(outer.errors(), (Seen{"bad thing: 42", "second error"}));
        EXPECT_TRUE(outer.Contains("thing: 4"));
        // Contains looks for part of a message at any severity, not just among errors.
        EXPECT_TRUE(outer.Contains("info"));
        EXPECT_FALSE(outer.Contains("missing"));
        outer.Clear();
        EXPECT_TRUE(outer.records().empty());
        EXPECT_FALSE(outer.Contains("info"));
    }
    EXPECT_TRUE(Log::ConsoleEnabled());
}

}  // namespace
}  // namespace rc
