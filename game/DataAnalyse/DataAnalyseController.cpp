/*
 * Digests exported client logs into user, address and event counts plus a text file that groups
 * the lines by address. AnalyseClientLogs runs the whole chain: Join makes one text, Analyse
 * splits it into lines and fields and collects everything in one pass, and the text builders turn
 * the result into log messages and file content. The parsing and formatting steps are static and
 * work on their arguments alone, so they can be called without a component.
 */
#include "game/DataAnalyse/DataAnalyseController.hpp"

#include <fmt/format.h>

#include <charconv>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "engine/platform/Files.hpp"
#include "framework/Utils/GameDebug.hpp"

namespace rc {
namespace {

constexpr std::string_view kSampleLine =
    "[2019-06-17 10:20:30] [192.168.1.23] [100023] [EnterBattle     ]: level=3 map=3";

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// A user id: a whole 64-bit number between optional blanks; anything else reads as 0.
std::int64_t ParseUserId(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    // std::from_chars accepts no leading plus sign, so it is taken off first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int64_t id = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    // The whole text must be used up: "12a" stops at the "a" and reads as 0, as does a number too
    // large for 64 bits.
    return ec == std::errc() && end == text.data() + text.size() ? id : 0;
}

// Keeps first-appearance order, as the reports list entries.
template <class V>
class OrderedMap {
  public:
    V& operator[](const std::string& key) {
        const auto [it, added] = index_.try_emplace(key, entries_.size());
        if (added) entries_.emplace_back(key, V{});
        // A new key can reallocate the vector, so the returned reference holds only until the next
        // insertion.
        return entries_[it->second].second;
    }
    // The entries are moved out while index_ stays filled, so the map must not be used afterwards.
    std::vector<std::pair<std::string, V>> Take() { return std::move(entries_); }

  private:
    std::unordered_map<std::string, size_t> index_;
    std::vector<std::pair<std::string, V>> entries_;
};

}  // namespace

void DataAnalyseController::DeclareFields(FieldList<DataAnalyseController>& f) {
    f.Add("clientLogs", &DataAnalyseController::clientLogs);
}

std::string DataAnalyseController::GetStringInSquareBrackets(std::string_view str) {
    const size_t open = str.find('[');
    const size_t close = str.find(']');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return {};
    return std::string(str.substr(open + 1, close - open - 1));
}

std::array<std::string, 5> DataAnalyseController::GetClientLogValues(std::string_view line) {
    std::array<std::string, 5> values;
    for (size_t i = 0; i < 4; ++i) {
        values[i] = GetStringInSquareBrackets(line);
        const size_t close = line.find(']');
        // Each round continues behind the first "]". Without one the rest becomes empty, and so do
        // the remaining fields. For the sample line, values[4] ends up as ": level=3 map=3".
        line = close == std::string_view::npos ? std::string_view() : line.substr(close + 1);
    }
    values[4] = std::string(line);
    return values;
}

std::string DataAnalyseController::Join(const std::vector<std::shared_ptr<TextAsset>>& logs) {
    std::string text;
    for (const auto& log : logs) {
        if (!log) continue;
        // A log that does not end its last line must not run into the next log's first.
        if (!text.empty() && text.back() != '\n') text += '\n';
        text += log->text();
    }
    return text;
}

DataAnalyseController::Analysis DataAnalyseController::Analyse(std::string_view text) {
    std::unordered_set<std::int64_t> users;
    std::unordered_set<std::string> addresses;
    OrderedMap<int> events;
    OrderedMap<std::string> perAddress;
    while (true) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        const auto values = GetClientLogValues(line);
        const std::int64_t userId = ParseUserId(values[2]);
        if (userId != 0) users.insert(userId);
        if (!values[1].empty()) addresses.insert(values[1]);
        // The name is counted with its padding, so the same event padded to another width is a
        // separate entry.
        ++events[values[3]];
        std::string& lines = perAddress[values[1]];
        lines.append(line);
        lines += '\n';
        // The test comes after the line is counted, so a text ending in a line break yields one
        // last empty line, which goes under the empty event and the empty address.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return {users.size(), addresses.size(), events.Take(), perAddress.Take()};
}

std::string DataAnalyseController::CountsLine(const Analysis& analysis) {
    return fmt::format("user total count:{0}  ip total count:{1}", analysis.userCount,
                       analysis.addressCount);
}

std::string DataAnalyseController::EventsText(const Analysis& analysis) {
    return "clientLog:" + GameDebug::GetDictStr(analysis.eventCounts, true);
}

std::string DataAnalyseController::UserBehavioursText(const Analysis& analysis) {
    return GameDebug::GetDictStr(analysis.addressTexts, false);
}

std::filesystem::path DataAnalyseController::OutputPath() {
    // Joined as strings because the / operator of std::filesystem::path would take the leading
    // slash as a new root and drop the data folder.
    return Files::dataPath().string() + "/0K8_Test/Scripts/DataAnalyse/Txt/" + userBehaviourFile;
}

bool DataAnalyseController::WriteUserBehaviours(const Analysis& analysis,
                                                const std::filesystem::path& path) {
    if (path.has_parent_path() && !Files::CreateDirectories(path.parent_path())) return false;
    return Files::WriteAllTextAtomic(path, UserBehavioursText(analysis));
}

void DataAnalyseController::AnalyseClientLogs() {
    const Analysis analysis = Analyse(Join(clientLogs));
    // The counts are logged before the file is written, so they appear even when the write fails.
    GameDebug::Log(CountsLine(analysis));
    GameDebug::Log(EventsText(analysis));
    WriteUserBehaviours(analysis, OutputPath());
}

void DataAnalyseController::TestGetLineValue() {
    const auto values = GetClientLogValues(kSampleLine);
    for (size_t i = 0; i < values.size(); ++i)
        GameDebug::Log(fmt::format("value{0}:{1}", i, values[i]));
}

}  // namespace rc
