/*
 * Writes the game's level reports as tab-separated lines, by default to a log file. The static
 * Analytics calls turn the level number into text and hand it to the current service; the file
 * service then stamps, formats and appends one line per report. Caller texts are flattened on the
 * way, so a report stays a single line.
 */
#include "game/DataAnalyse/Analytics.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "engine/platform/Context.hpp"
#include "engine/platform/Files.hpp"
#include "framework/Build/LocalClock.hpp"
#include "framework/Utils/GameDebug.hpp"

namespace rc {
namespace {

// Each engine reports through its own service: a fake one a test puts in reaches only the
// engine it was put in.
struct AnalyticsState {
    std::shared_ptr<IAnalyticsService> service;
};
std::shared_ptr<IAnalyticsService>& Current() {
    return Context::Current<AnalyticsState>().service;
}

// Tabs and line breaks would split a report; texts from callers are kept on one line.
std::string OneLine(std::string text) {
    // Each such character becomes one blank instead of being removed, so the words around it stay
    // apart.
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return text;
}

std::string Stamp() {
    const LocalDateTime t = LocalClock::Now();
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", t.year, t.month, t.day, t.hour,
                       t.minute, t.second);
}

}  // namespace

FileAnalyticsService::FileAnalyticsService(std::filesystem::path file) : file_(std::move(file)) {}

std::filesystem::path FileAnalyticsService::file() const {
    return file_.empty() ? Files::persistentDataPath() / kFileName : file_;
}

void FileAnalyticsService::ReportGameStarted(const std::string& level) {
    Append(fmt::format("{}\tgame_started\tlevel={}", Stamp(), OneLine(level)));
}

void FileAnalyticsService::ReportGameFinished(bool won, float score, const std::string& level,
                                              const std::map<std::string, std::string>& extra) {
    std::string line = fmt::format("{}\tgame_finished\tlevel={}\twon={}\tscore={}", Stamp(),
                                   OneLine(level), ToText(won), FloatToString(score));
    // The map is sorted, so the extras follow in key order, whatever order the caller added them
    // in.
    for (const auto& [key, value] : extra) line += "\t" + OneLine(key) + "=" + OneLine(value);
    Append(line);
}

void FileAnalyticsService::Append(const std::string& line) {
    const std::filesystem::path path = file();
    // Binary mode keeps the line end a single line feed on every platform.
    std::ofstream out(path, std::ios::app | std::ios::binary);
    if (out) out << line << '\n';
    // A write can fail as late as the flush, so the stream is tested after it; a failed open is
    // caught by the same test.
    out.flush();
    if (!out)
        GameDebug::LogError(
            fmt::format("analytics: cannot append to {}: {}", path.string(), std::strerror(errno)));
}

IAnalyticsService& Analytics::service() {
    auto& current = Current();
    if (!current) current = std::make_shared<FileAnalyticsService>();
    return *current;
}

// Gives up this owner of the old service, so a reference obtained from service() must not be kept
// across the call.
void Analytics::SetService(std::shared_ptr<IAnalyticsService> service) {
    Current() = std::move(service);
}

void Analytics::ReportGameStarted(int level) {
    service().ReportGameStarted(fmt::format("{}", level));
}

void Analytics::ReportGameFinished(bool won, float score, int level) {
    service().ReportGameFinished(won, score, fmt::format("{}", level), {});
}

}  // namespace rc
