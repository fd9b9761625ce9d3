#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace rc {

// The publisher's analytics service as the game uses it: two reports per level.
class IAnalyticsService {
  public:
    virtual ~IAnalyticsService() = default;
    // `level` is the level number as decimal text.
    virtual void ReportGameStarted(const std::string& level) = 0;
    virtual void ReportGameFinished(bool won, float score, const std::string& level,
                                    const std::map<std::string, std::string>& extraParams) = 0;
};

// The default service: one line per report appended to a file in the persistent data
// folder, for a developer to read or a collector to pick up.
//   2024-03-05 10:11:12\tgame_started\tlevel=3
//   2024-03-05 10:12:40\tgame_finished\tlevel=3\twon=True\tscore=25
class FileAnalyticsService : public IAnalyticsService {
  public:
    static constexpr const char* kFileName = "analytics.log";

    // The file the reports go to: Files::persistentDataPath() / kFileName unless given.
    explicit FileAnalyticsService(std::filesystem::path file = {});

    void ReportGameStarted(const std::string& level) override;
    void ReportGameFinished(bool won, float score, const std::string& level,
                            const std::map<std::string, std::string>& extraParams) override;

    std::filesystem::path file() const;

  private:
    void Append(const std::string& line);
    std::filesystem::path file_;
};

// Where the game's reports go. The file service until another is installed.
class Analytics {
  public:
    static IAnalyticsService& service();
    // Null returns to the file service.
    static void SetService(std::shared_ptr<IAnalyticsService> service);

    static void ReportGameStarted(int level);
    static void ReportGameFinished(bool won, float score, int level);
};

}  // namespace rc
