/*
 * Counts each record by severity, writes it to stderr when the console is on, then hands it to the
 * registered sinks on the calling thread. Counters belong to the current context, while the
 * console switch and the sink list are shared by the process. Only the sink list needs the mutex;
 * the counters and switches are atomics. LogCapture is built on the public calls: it registers a
 * sink that collects records and undoes its changes when destroyed.
 */
#include "engine/platform/Log.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>

#include "engine/platform/Context.hpp"

namespace rc {

namespace {

// Held by shared_ptr, so a sink removed during a dispatch stays alive in that dispatch's snapshot.
struct SinkEntry {
    int id;
    Log::Sink sink;
    // Lets a running dispatch, which no longer holds the lock, notice that the entry was taken
    // out.
    std::atomic<bool> removed{false};
};

// Function-local so that code logging from static initialisers of other files finds the log
// ready.
struct LogState {
    std::mutex mutex;
    std::vector<std::shared_ptr<SinkEntry>> sinks;
    // Ids start at 1 and are not reused, so LogCapture's initial 0 matches no sink.
    int nextSinkId = 1;
    std::atomic<bool> console{true};
};

LogState& State() {
    static LogState state;
    return state;
}

// The counts are the current engine's, so a run's report counts its own records; where the
// records go (the console, the sinks) is the process's.
struct LogCounts {
    // Relaxed order suffices for the counters, as no other data is published through them.
    std::atomic<int> errors{0};
    std::atomic<int> warnings{0};
};

LogCounts& Counts() {
    return Context::Current<LogCounts>();
}

}  // namespace

void Log::Write(LogSeverity severity, std::string_view message) {
    LogState& state = State();
    if (severity == LogSeverity::Error) {
        Counts().errors.fetch_add(1, std::memory_order_relaxed);
    } else if (severity == LogSeverity::Warning) {
        Counts().warnings.fetch_add(1, std::memory_order_relaxed);
    }
    if (state.console.load(std::memory_order_relaxed)) {
        std::string line;
        // Room for the longest tag, "[warning]" with 9 characters, plus the space and the newline:
        // 11 in all.
        line.reserve(message.size() + 12);
        line += SeverityTag(severity);
        line += ' ';
        line += message;
        line += '\n';
        // The line goes out in a single call, so lines from several threads do not mix within it.
        std::fwrite(line.data(), 1, line.size(), stderr);
    }

    // Dispatch over a snapshot without holding the lock, so a sink may log, add or remove
    // sinks (itself included) without deadlocking or invalidating the iteration.
    std::vector<std::shared_ptr<SinkEntry>> snapshot;
    {
        std::lock_guard lock(state.mutex);
        snapshot = state.sinks;
    }
    // Saves copying the message when nobody listens.
    if (snapshot.empty()) {
        return;
    }
    const LogRecord record{severity, std::string(message)};
    for (const auto& entry : snapshot) {
        // Tested right before each call, so a sink removed by an earlier sink in this same
        // dispatch is skipped.
        if (!entry->removed.load(std::memory_order_acquire)) {
            entry->sink(record);
        }
    }
}

int Log::ErrorCount() {
    return Counts().errors.load(std::memory_order_relaxed);
}

int Log::WarningCount() {
    return Counts().warnings.load(std::memory_order_relaxed);
}

void Log::ResetCounts() {
    Counts().errors.store(0, std::memory_order_relaxed);
    Counts().warnings.store(0, std::memory_order_relaxed);
}

int Log::AddSink(Sink sink) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    auto entry = std::make_shared<SinkEntry>();
    entry->id = state.nextSinkId++;
    entry->sink = std::move(sink);
    state.sinks.push_back(std::move(entry));
    // The local pointer has been moved from, so the id is read from the list, still under the
    // lock.
    return state.sinks.back()->id;
}

void Log::RemoveSink(int id) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    auto it = std::find_if(state.sinks.begin(), state.sinks.end(),
                           [id](const auto& entry) { return entry->id == id; });
    if (it == state.sinks.end()) {
        return;
    }
    (*it)->removed.store(true, std::memory_order_release);
    state.sinks.erase(it);
}

void Log::SetConsoleEnabled(bool enabled) {
    State().console.store(enabled, std::memory_order_relaxed);
}

bool Log::ConsoleEnabled() {
    return State().console.load(std::memory_order_relaxed);
}

std::string_view Log::SeverityTag(LogSeverity severity) {
    switch (severity) {
        case LogSeverity::Info:
            return "[info]";
        case LogSeverity::Warning:
            return "[warning]";
        case LogSeverity::Error:
            return "[error]";
    }
    // Reached only by a value outside the enum, which is shown as an error.
    return "[error]";
}

// The old setting is read before it is changed, so nested captures restore correctly when they end
// in reverse order. Silencing affects the console only: records still count and still reach the
// other sinks.
LogCapture::LogCapture(bool silenceConsole) {
    if (silenceConsole) {
        restoreConsole_ = true;
        previousConsole_ = Log::ConsoleEnabled();
        Log::SetConsoleEnabled(false);
    }
    // The sink holds `this`, so the object must stay where it is, which is why copying is deleted.
    sinkId_ = Log::AddSink([this](const LogRecord& record) { records_.push_back(record); });
}

LogCapture::~LogCapture() {
    // The sink goes first, as it writes into records_, which is destroyed right after this body.
    Log::RemoveSink(sinkId_);
    if (restoreConsole_) {
        Log::SetConsoleEnabled(previousConsole_);
    }
}

std::vector<std::string> LogCapture::errors() const {
    std::vector<std::string> result;
    for (const LogRecord& record : records_) {
        if (record.severity == LogSeverity::Error) {
            result.push_back(record.message);
        }
    }
    return result;
}

bool LogCapture::Contains(std::string_view substring) const {
    return std::any_of(records_.begin(), records_.end(), [substring](const LogRecord& record) {
        return record.message.find(substring) != std::string::npos;
    });
}

}  // namespace rc
