#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/Shell/Profile/LocalUserData.hpp"
#include "game/Shell/Profile/UserEvent.hpp"

namespace rc {

// The player's profile in memory. Every change that matters rewrites the save file whole.
class GameUser {
  public:
    // Stored preference: the local date (yyyymmdd) of the last counted login. Builds that
    // stored only the day of the month (1..31) are read once in that form.
    static constexpr const char* LastLoginDayKey = "LastLoginDay_Key";

    // Raised with the new value after every coin or diamond update; each engine has its own,
    // so a label listens only to the profile of its own engine.
    static UserEvent<float>& onUpdateCoin();
    static UserEvent<int>& onUpdateDiamond();

    GameUser() = default;
    virtual ~GameUser() = default;

    int id() const { return m_Id; }
    // Never filled in this game: empty.
    const std::string& name() const { return m_Name; }
    float coin() const { return m_Coin; }
    int diamond() const { return m_Diamond; }
    int level() const { return m_Level; }
    const std::optional<std::vector<int>>& acquiredDailyReward() const {
        return m_AcquiredDailyReward;
    }
    int loginDays() const { return m_LoginDays; }
    const std::optional<std::vector<int>>& levelStars() const { return m_LevelStars; }
    int multiRewardLv() const { return m_MultiRewardLv; }

    // Fills the profile from the record and counts today's login. A null record is logged
    // and leaves the profile as it is.
    void Init(const LocalUserData* localUserData);

    void UpdateCoin(float coin, bool updateRemote);
    // Saves whatever `updateRemote` says.
    void UpdateDiamond(int diamond, bool updateRemote);
    void UpdateLevel(int level);
    // Never below 0.
    void AddCoin(float num, bool updateData);
    void ReduceCoin(float num, bool updateData);
    void AddDiamond(int num);
    void ReduceDiamond(int num);

    // Writes the profile to the save file.
    void UpdateLocalData();
    static std::filesystem::path savePath();

    // The persisted record of the profile.
    virtual std::unique_ptr<LocalUserData> GetLocalUserData() const;

  protected:
    virtual void _Init(const LocalUserData& localUserData);

    // The record with the fields this class owns.
    void FillLocalUserData(LocalUserData& data) const;

  private:
    void CountLoginDay();

    int m_Id = 0;
    std::string m_Name;
    float m_Coin = 0;
    int m_Diamond = 0;
    int m_Level = 0;
    std::optional<std::vector<int>> m_AcquiredDailyReward;
    int m_LoginDays = 0;
    std::optional<std::vector<int>> m_LevelStars;
    int m_MultiRewardLv = 0;
};

class MGameUser : public GameUser {
  public:
    // The character role the player uses.
    int curRoleId() const { return m_CurRoleId; }

    std::unique_ptr<LocalUserData> GetLocalUserData() const override;

  protected:
    void _Init(const LocalUserData& localUserData) override;

  private:
    int m_CurRoleId = 0;
};

}  // namespace rc
