#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rc {

enum class LogSeverity { Info, Warning, Error };

struct LogRecord {
    LogSeverity severity;
    std::string message;
};

// The platform log. Every record goes to the registered sinks and, unless disabled, to stderr
// as one "[severity] message" line. The sinks and the console are the process's, so engines
// on other threads write to them too, and sinks are called on the writer's thread; the counts
// are each engine's own.
class Log {
  public:
    using Sink = std::function<void(const LogRecord&)>;

    static void Write(LogSeverity severity, std::string_view message);
    static void Info(std::string_view message) { Write(LogSeverity::Info, message); }
    static void Warning(std::string_view message) { Write(LogSeverity::Warning, message); }
    static void Error(std::string_view message) { Write(LogSeverity::Error, message); }

    // Records written at that severity in the current engine's context (engine/platform/
    // Context.hpp) since it began or the last ResetCounts().
    static int ErrorCount();
    static int WarningCount();
    static void ResetCounts();

    // A sink added or removed while a record is being dispatched takes effect from the next
    // record on: the record in flight still reaches the sinks that were registered when it was
    // written, except the ones removed in the meantime. Unknown ids are ignored.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    static void SetConsoleEnabled(bool enabled);
    static bool ConsoleEnabled();

    // The console prefix of a severity: "[info]", "[warning]", "[error]".
    static std::string_view SeverityTag(LogSeverity severity);
};

// Collects every record written while it is alive; tests use it to assert on log output.
// By default it also silences the console so expected errors do not clutter test output.
class LogCapture {
  public:
    explicit LogCapture(bool silenceConsole = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogRecord>& records() const { return records_; }
    // The messages written at Error severity, in order.
    std::vector<std::string> errors() const;
    // Whether any captured message, at any severity, contains the text.
    bool Contains(std::string_view substring) const;
    void Clear() { records_.clear(); }

  private:
    std::vector<LogRecord> records_;
    int sinkId_ = 0;
    bool restoreConsole_ = false;
    bool previousConsole_ = true;
};

}  // namespace rc
