#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/assets/TextAsset.hpp"
#include "engine/core/Component.hpp"

namespace rc {

// A developer tool of the editing environment: digests exported client behaviour logs into
// one text per client address. A log line holds four bracketed fields separated by blanks
// (date and time, client address, user id, event name padded to a fixed width), then a
// colon and free details:
//   [2019-06-17 10:20:30] [192.168.1.23] [100023] [EnterBattle     ]: level=3
class DataAnalyseController : public Component {
    RC_COMPONENT(DataAnalyseController, Component)

  public:
    static constexpr const char* userBehaviourFile = "UserBehaviours.txt";

    // What one analysis found; the lists keep the order of first appearance.
    struct Analysis {
        size_t userCount = 0;
        size_t addressCount = 0;
        std::vector<std::pair<std::string, int>> eventCounts;
        std::vector<std::pair<std::string, std::string>> addressTexts;
    };

    static void DeclareFields(FieldList<DataAnalyseController>& f);

    // Analyses `clientLogs`, logs the counts and writes the per-address file.
    void AnalyseClientLogs();
    // Logs the values of one sample line.
    void TestGetLineValue();

    // Date and time, client address, user id, event name (with its padding), and the rest of
    // the line behind the fourth "]" (the details, unused). Missing fields are empty.
    static std::array<std::string, 5> GetClientLogValues(std::string_view line);
    // The text between the first "[" and the first "]"; empty when either is missing or the
    // "]" comes first.
    static std::string GetStringInSquareBrackets(std::string_view str);

    // The log texts joined in order, each starting on a line of its own.
    static std::string Join(const std::vector<std::shared_ptr<TextAsset>>& logs);
    static Analysis Analyse(std::string_view text);
    // "user total count:{0}  ip total count:{1}"
    static std::string CountsLine(const Analysis& analysis);
    // "clientLog:" and one "[event:count]" per line.
    static std::string EventsText(const Analysis& analysis);
    // The per-address file: "[address:lines]," per address.
    static std::string UserBehavioursText(const Analysis& analysis);
    // The project data folder + "/0K8_Test/Scripts/DataAnalyse/Txt/UserBehaviours.txt".
    static std::filesystem::path OutputPath();
    // Writes the per-address file, creating its folder; false (logged) on failure.
    static bool WriteUserBehaviours(const Analysis& analysis, const std::filesystem::path& path);

    std::vector<std::shared_ptr<TextAsset>> clientLogs;
};

}  // namespace rc
