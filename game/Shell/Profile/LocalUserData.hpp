#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace rc {

// The persisted form of the profile: the members of the save file, under exactly these
// names (the misspelt `acquiredDailyRewared` included, the file has always said so).
class LocalUserData {
  public:
    static constexpr int maxMultiRewardLevel = 10;

    virtual ~LocalUserData() = default;

    // The coin multiplier offered on the result screen for a multiplier level.
    static float GetMultiRewardWithLv(int lv) { return static_cast<float>(lv) + 3.0f; }

    // The values of a new profile.
    virtual void InitTestData();

    // The compact JSON object of the save file: members in field order, a null array as
    // null. A coin JSON cannot hold (NaN, infinite) is written as 0 with an error line, so
    // the file always reads back.
    std::string ToJson() const;
    // Takes the members it knows from a JSON object; absent ones keep their values. A
    // member of the wrong kind (a text, a fraction or a number beyond 32 bits where an
    // integer belongs, an array holding anything but such integers) keeps its value too,
    // and its name is added to `rejected`.
    virtual void ReadMembers(const nlohmann::json& object, std::vector<std::string>& rejected);

    int id = 0;
    float coin = 0;
    int diamond = 0;
    int level = 0;
    int multiRewardLv = 0;
    int card = 0;
    std::optional<std::vector<int>> acquiredPrizes;
    int getPrizeRound = 0;
    int loginDays = 0;
    std::optional<std::vector<int>> acquiredDailyRewared;

  protected:
    // Appends `"name":value` pairs, each preceded by a comma except the very first.
    virtual void WriteMembers(std::string& out) const;

    static void WriteInt(std::string& out, const char* name, int value);
    static bool ReadInt(const nlohmann::json& object, const char* name, int& value,
                        std::vector<std::string>& rejected);
};

class MLocalUserData : public LocalUserData {
  public:
    void InitTestData() override;
    void ReadMembers(const nlohmann::json& object, std::vector<std::string>& rejected) override;

    int curRoleId = 0;

  protected:
    void WriteMembers(std::string& out) const override;
};

}  // namespace rc
