/*
 * Holds the player's values in memory, writes them out as one whole record and tells listeners
 * about coins and diamonds. Init copies a loaded record in and then counts the login day. The add
 * and reduce methods bound the result and pass it to the update methods, which set the field,
 * save, and raise the event last, so a listener already sees the new value. Saving builds its
 * record through the virtual GetLocalUserData, which is how MGameUser gets its role into the file.
 */
#include "game/Shell/Profile/GameUser.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <typeinfo>

#include "engine/platform/Context.hpp"
#include "engine/platform/Prefs.hpp"
#include "framework/Build/LocalClock.hpp"
#include "framework/Utils/GameDebug.hpp"
#include "game/Shell/Profile/UserSaveFile.hpp"

namespace rc {
namespace {

// Diamond sums in 64 bits, kept within the 32 bits a profile stores.
int ClampedSum(int a, std::int64_t b) {
    // 5 plus -8 gives 0, and the largest int plus 1 stays the largest int instead of wrapping to a
    // negative balance.
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<int>(std::clamp<std::int64_t>(sum, 0, std::numeric_limits<int>::max()));
}

// The class name without its namespaces ("MLocalUserData").
std::string ShortTypeName(const std::type_info& type) {
    const std::string full = TypeName(type);
    const auto colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

struct ProfileEvents {
    UserEvent<float> coin;
    UserEvent<int> diamond;
};

}  // namespace

UserEvent<float>& GameUser::onUpdateCoin() {
    return Context::Current<ProfileEvents>().coin;
}
UserEvent<int>& GameUser::onUpdateDiamond() {
    return Context::Current<ProfileEvents>().diamond;
}

void GameUser::Init(const LocalUserData* localUserData) {
    if (localUserData == nullptr) {
        GameDebug::LogError("GameUser.Init: localUserData == null, the profile stays empty");
        return;
    }
    m_Id = localUserData->id;
    m_Coin = localUserData->coin;
    m_Diamond = localUserData->diamond;
    m_Level = localUserData->level;
    m_MultiRewardLv = localUserData->multiRewardLv;
    // A record without this list leaves the profile's own list as it is.
    if (localUserData->acquiredDailyRewared) {
        m_AcquiredDailyReward = *localUserData->acquiredDailyRewared;
    }
    m_LoginDays = localUserData->loginDays;
    // The subclass must read its fields before the login is counted, because CountLoginDay may
    // save the whole profile; in the other order the role would be written as 0.
    _Init(*localUserData);
    CountLoginDay();
}

void GameUser::_Init(const LocalUserData&) {}

void GameUser::CountLoginDay() {
    const LocalDateTime now = LocalClock::Now();
    // Month and day each take two decimal places, so two different dates never share a number, and
    // the result is far above 31, which keeps it distinct from the day-only form.
    const int today = now.year * 10000 + now.month * 100 + now.day;
    // With nothing stored the 0 matches neither form, so the first run counts as a new day.
    const int stored = PlayerPrefs::GetInt(LastLoginDayKey, 0);
    const bool dayOfMonthOnly = stored >= 1 && stored <= 31;
    const bool sameDay = dayOfMonthOnly ? stored == now.day : stored == today;
    if (sameDay) {
        // A bare 14 read on the 14th counts as today: it is replaced by the full date and no login
        // is added. Read on the 15th, it falls through and is counted below.
        if (dayOfMonthOnly) {
            PlayerPrefs::SetInt(LastLoginDayKey, today);
            PlayerPrefs::Save();
        }
        return;
    }
    // The count stops at the largest int instead of overflowing. It is a total, not a streak: a
    // gap between days does not reset it.
    if (m_LoginDays < std::numeric_limits<int>::max()) ++m_LoginDays;
    PlayerPrefs::SetInt(LastLoginDayKey, today);
    PlayerPrefs::Save();
    GameDebug::LogError(fmt::format("登录天数+1:{0}", m_LoginDays));
    UpdateLocalData();
}

void GameUser::UpdateCoin(float coin, bool updateRemote) {
    GameDebug::Log(
        fmt::format("金币由{0} 更新为：{1}", FloatToString(m_Coin), FloatToString(coin)));
    m_Coin = coin;
    // Without the flag the new amount stays in memory until the next save of any kind; the event
    // is raised either way.
    if (updateRemote) UpdateLocalData();
    onUpdateCoin().Invoke(coin);
}

void GameUser::UpdateDiamond(int diamond, bool) {
    m_Diamond = diamond;
    UpdateLocalData();
    onUpdateDiamond().Invoke(diamond);
}

void GameUser::UpdateLevel(int level) {
    m_Level = level;
    UpdateLocalData();
}

void GameUser::AddCoin(float num, bool updateData) {
    UpdateCoin(std::max(0.0f, m_Coin + num), updateData);
}

void GameUser::ReduceCoin(float num, bool updateData) {
    GameDebug::Log(fmt::format("coin :{0} 减去：{1} to:{2}", FloatToString(m_Coin),
                               FloatToString(num), FloatToString(m_Coin - num)));
    UpdateCoin(std::max(0.0f, m_Coin - num), updateData);
}

void GameUser::AddDiamond(int num) {
    UpdateDiamond(ClampedSum(m_Diamond, num), false);
}

void GameUser::ReduceDiamond(int num) {
    // Widened before the sign is turned, since the negative of the smallest int does not fit in an
    // int.
    UpdateDiamond(ClampedSum(m_Diamond, -static_cast<std::int64_t>(num)), false);
}

void GameUser::UpdateLocalData() {
    const std::unique_ptr<LocalUserData> data = GetLocalUserData();
    UserSaveFile::Write(*data);
    GameDebug::Log("更新本地数据：" + data->ToJson());
}

std::filesystem::path GameUser::savePath() {
    return UserSaveFile::Path();
}

void GameUser::FillLocalUserData(LocalUserData& data) const {
    data.id = m_Id;
    data.coin = m_Coin;
    data.diamond = m_Diamond;
    data.level = m_Level;
    data.multiRewardLv = m_MultiRewardLv;
    data.loginDays = m_LoginDays;
    data.acquiredDailyRewared = m_AcquiredDailyReward;
    // The profile has no fields for these three, so each save writes them as 0, 0 and null,
    // whatever the loaded file held.
    data.card = 0;
    data.getPrizeRound = 0;
    data.acquiredPrizes.reset();
}

std::unique_ptr<LocalUserData> GameUser::GetLocalUserData() const {
    auto data = std::make_unique<LocalUserData>();
    FillLocalUserData(*data);
    return data;
}

void MGameUser::_Init(const LocalUserData& localUserData) {
    const auto* data = dynamic_cast<const MLocalUserData*>(&localUserData);
    // A record of another type still fills the base fields, which Init copied before this call;
    // only the role keeps its present value.
    if (data == nullptr) {
        GameDebug::LogError("zekLocalUserData == null  " + ShortTypeName(typeid(localUserData)));
        return;
    }
    GameDebug::Log(fmt::format("cur Role Id:{0}", data->curRoleId));
    m_CurRoleId = data->curRoleId;
}

std::unique_ptr<LocalUserData> MGameUser::GetLocalUserData() const {
    // Starts from its own record type instead of calling the base version, which would return a
    // record with no place for the role.
    auto data = std::make_unique<MLocalUserData>();
    FillLocalUserData(*data);
    data->curRoleId = m_CurRoleId;
    return data;
}

}  // namespace rc
