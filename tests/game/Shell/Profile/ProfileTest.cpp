/*
 * Checks how a player's profile is created, read, repaired, changed and saved, with real files in
 * a temporary directory and a clock the tests set. Start() plays one launch: the save file is
 * loaded or created, then Init() takes the record into the game user and counts a login if the day
 * is new. The state is split over two stores, the login count in the save file and the last login
 * day in the preferences, so many tests prepare or inspect both. Files are compared byte by byte,
 * which makes member order and number format part of what is checked.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/platform/Files.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Prefs.hpp"
#include "framework/Build/LocalClock.hpp"
#include "game/Shell/Profile/GameData.hpp"
#include "game/Shell/Profile/GameUser.hpp"
#include "game/Shell/Profile/SaveBatch.hpp"
#include "game/Shell/Profile/UserSaveFile.hpp"
#include "support/EngineTest.hpp"

namespace fs = std::filesystem;

namespace rc {
namespace {

const std::string kNewSave =
    R"({"id":1,"coin":0.0,"diamond":0,"level":1,"multiRewardLv":0,"card":0,"acquiredPrizes":[],)"
    R"("getPrizeRound":0,"loginDays":0,"acquiredDailyRewared":[],"curRoleId":1})";
// Against the new save, the first login raises loginDays from 0 to 1 and acquiredPrizes goes from
// an empty list to null.
const std::string kAfterFirstLogin =
    R"({"id":1,"coin":0.0,"diamond":0,"level":1,"multiRewardLv":0,"card":0,)"
    R"("acquiredPrizes":null,"getPrizeRound":0,"loginDays":1,"acquiredDailyRewared":[],)"
    R"("curRoleId":1})";

// Binary mode keeps the bytes as they are for exact comparison. A file that cannot be opened reads
// as an empty string.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the old content. The temporary stream closes at the end of the statement, so the text
// is in the file before the caller goes on.
void Spit(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class ProfileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Files::SetPersistentDataPath(temp_.path());
        PlayerPrefs::SetStorePath(temp_.path() / "prefs.json");
        // The source reads now_ at each call, so a test moves time by assigning to now_. It
        // captures the fixture, which is why TearDown() has to take it out again.
        LocalClock::SetSource([this] { return now_; });
    }
    void TearDown() override {
        LocalClock::SetSource({});
        // These events are static and outlast the test, while their subscribers capture its local
        // variables by reference.
        GameUser::onUpdateCoin().Clear();
        GameUser::onUpdateDiamond().Clear();
        PlayerPrefs::SetStorePath({});
        // Reloading comes after the path is reset, so that values from this test's store do not
        // stay in memory for the next one.
        PlayerPrefs::Reload();
        Files::SetPersistentDataPath({});
    }

    // One start of the application as far as the profile goes.
    std::unique_ptr<MGameData> Start() {
        auto data = std::make_unique<MGameData>();
        // Init() gets a raw pointer from a temporary owner that ends with this statement. The
        // returned data is used after that, so it must not depend on this owner.
        data->gameUser()->Init(UserSaveFile::LoadOrCreate().get());
        return data;
    }
    fs::path saveFile() const { return temp_.path() / "user_data.data"; }
    // Matches by prefix, so numbered copies such as the one ending in ".1" are found too.
    std::vector<fs::path> AsideFiles() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(temp_.path()))
            if (e.path().filename().string().starts_with("user_data.data.corrupt"))
                out.push_back(e.path());
        return out;
    }

    test::TempDir temp_;
    // Gives the login day 20240305 and the aside suffix 20240305-101112. It stands still unless a
    // test changes it.
    LocalDateTime now_{2024, 3, 5, 10, 11, 12};
    LogCapture log_;
};

TEST_F(ProfileTest, NewSaveHasTheExactCompactForm) {
    const auto data = UserSaveFile::LoadOrCreate();
    EXPECT_EQ(Slurp(saveFile()), kNewSave);
    EXPECT_EQ(data->ToJson(), kNewSave);
    EXPECT_EQ(GameUser::savePath(), saveFile());
}

TEST_F(ProfileTest, FirstRunCountsTheLoginThenTheSameDayWritesNothing) {
    {
        const auto data = Start();
        EXPECT_EQ(data->gameUser()->loginDays(), 1);
        EXPECT_EQ(data->mGameUser()->curRoleId(), 1);
        EXPECT_EQ(data->gameUser()->level(), 1);
        EXPECT_EQ(Slurp(saveFile()), kAfterFirstLogin);
    }
    // Reads the file again, so the value below is the stored one. The day is packed as year,
    // month, day: 2024, 03, 05 gives 20240305.
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt(GameUser::LastLoginDayKey), 20240305);

    // Same content in another layout: any write would put the compact form back.
    const std::string respaced =
        "{ \"curRoleId\": 1, \"id\": 1, \"level\": 1, \"loginDays\": 1, \"coin\": 0 }";
    Spit(saveFile(), respaced);
    // Only the hour moves, so the date still equals the stored day and no login is counted.
    now_.hour = 23;
    const auto second = Start();
    EXPECT_EQ(second->gameUser()->loginDays(), 1);
    EXPECT_EQ(Slurp(saveFile()), respaced);
}

// An atomic write puts a new file in place, so an unchanged inode means nothing was written.
ino_t Inode(const fs::path& path) {
    struct stat info {};
    // A missing file gives 0, and two missing files would compare equal, so take the number only
    // once the file is known to exist.
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST_F(ProfileTest, ABatchWritesEachStoreOnceWithTheLastValuesAndUnchangedDataNotAtAll) {
    const fs::path prefs = temp_.path() / "prefs.json";
    {
        // Holds back the writes of both stores until the outermost batch ends, which is why
        // neither file exists at the inner checks.
        const SaveBatch batch;
        const auto data = Start();  // a new profile, then its first login: two writes asked
        PlayerPrefs::SetInt("a", 1);
        PlayerPrefs::Save();
        PlayerPrefs::SetInt("a", 2);
        PlayerPrefs::Save();
        { const SaveBatch inner; }
        EXPECT_FALSE(fs::exists(saveFile())) << "an inner batch ending writes nothing yet";
        EXPECT_FALSE(fs::exists(prefs));
    }
    EXPECT_EQ(Slurp(saveFile()), kAfterFirstLogin);
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 2);
    EXPECT_EQ(PlayerPrefs::GetInt(GameUser::LastLoginDayKey), 20240305);

    // The same record again, and preferences changed and changed back: no write.
    const ino_t saveInode = Inode(saveFile());
    const ino_t prefsInode = Inode(prefs);
    const auto data = std::make_unique<MGameData>();
    data->gameUser()->Init(UserSaveFile::LoadOrCreate().get());
    // Asks for a save of a record equal to the one on disk. Init() asks for nothing new either,
    // since the login day is already today.
    data->gameUser()->UpdateLocalData();
    // The value goes from 2 to 3 and back to 2, so it ends equal to the file. Save() still reports
    // success although it leaves the file in place.
    PlayerPrefs::SetInt("a", 3);
    PlayerPrefs::SetInt("a", 2);
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(Inode(saveFile()), saveInode);
    EXPECT_EQ(Inode(prefs), prefsInode);

    // A change is still written at once outside a batch.
    PlayerPrefs::SetInt("a", 4);
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_NE(Inode(prefs), prefsInode);
}

TEST_F(ProfileTest, LoginDaysCompareTheWholeDateAndReplaceTheOldDayOfMonthForm) {
    struct Case {
        const char* what;
        // Tells a missing key from a stored 0.
        bool hasStored;
        int stored;
        bool counted;
    };
    // Today is 2024-03-05. A stored 20240205 shares the day 05 but is a different whole date, so
    // it counts. A stored 5 is the old form and matches today's day of the month, so it does not.
    // Values that fit neither form, such as 45 or -7, count as a new day.
    const Case cases[] = {
        {"first login ever", false, 0, true},
        {"same date", true, 20240305, false},
        {"same day of an earlier month", true, 20240205, true},
        {"same day and month of an earlier year", true, 20230305, true},
        {"old form, same day of the month", true, 5, false},
        {"old form, other day of the month", true, 4, true},
        {"old form, 31st", true, 31, true},
        {"neither form", true, 45, true},
        {"negative", true, -7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Init() stores today's date in each case, so without this the next case would start with
        // it.
        PlayerPrefs::DeleteAll();
        if (c.hasStored) PlayerPrefs::SetInt(GameUser::LastLoginDayKey, c.stored);
        MLocalUserData record;
        record.InitTestData();
        record.loginDays = 10;
        // With the file gone, its existence afterwards tells whether Init() saved the record.
        fs::remove(saveFile());

        MGameUser user;
        user.Init(&record);
        EXPECT_EQ(user.loginDays(), c.counted ? 11 : 10);
        EXPECT_EQ(fs::exists(saveFile()), c.counted);
        // The whole date is stored even when no login is counted: the old form 5 becomes 20240305.
        PlayerPrefs::Reload();
        EXPECT_EQ(PlayerPrefs::GetInt(GameUser::LastLoginDayKey), 20240305);
    }
}

TEST_F(ProfileTest, OldFormIsReadOnlyOnceThenTheNextMonthCounts) {
    PlayerPrefs::SetInt(GameUser::LastLoginDayKey, 5);
    // The stored 5 matches today, so the new profile stays at 0 logins, but the key now holds
    // 20240305.
    EXPECT_EQ(Start()->gameUser()->loginDays(), 0);
    // The old form would see day 5 again and miss this login. As whole dates, 20240405 differs
    // from 20240305 and the count goes to 1.
    now_ = {2024, 4, 5, 9, 0, 0};
    EXPECT_EQ(Start()->gameUser()->loginDays(), 1);
    now_ = {2024, 4, 5, 21, 0, 0};
    EXPECT_EQ(Start()->gameUser()->loginDays(), 1);
}

TEST_F(ProfileTest, RecordsSurviveARoundTripAndReadTheStatedText) {
    MLocalUserData a;
    a.id = 42;
    a.coin = 12.5f;
    a.diamond = std::numeric_limits<int>::max();
    a.level = 88;
    a.multiRewardLv = 2;
    a.card = -1;
    // No value is written as null, which is distinct from an empty list, written as [].
    a.acquiredPrizes = std::nullopt;
    a.getPrizeRound = 3;
    a.loginDays = 9;
    a.acquiredDailyRewared = std::vector<int>{1, -2, 3};
    a.curRoleId = 4;
    EXPECT_EQ(a.ToJson(),
              R"({"id":42,"coin":12.5,"diamond":2147483647,"level":88,"multiRewardLv":2,)"
              R"("card":-1,"acquiredPrizes":null,"getPrizeRound":3,"loginDays":9,)"
              R"("acquiredDailyRewared":[1,-2,3],"curRoleId":4})");

    // Includes the largest finite float and a very small one. Negative zero equals zero in the
    // float comparison, so the texts are compared as well.
    for (float coin : {0.0f, -0.0f, 0.1f, 1e10f, 3.4028235e38f, 1e-30f, 123456.78f}) {
        SCOPED_TRACE(coin);
        a.coin = coin;
        std::string error;
        const auto b = UserSaveFile::Parse(a.ToJson(), &error);
        ASSERT_TRUE(b);
        EXPECT_EQ(error, "");
        EXPECT_EQ(b->coin, coin);
        EXPECT_EQ(b->ToJson(), a.ToJson());
    }
}

TEST_F(ProfileTest, ReadingGoesByNameAndKeepsDefaultsForAbsentOrWrongMembers) {
    struct Case {
        const char* text;
        const char* error;
        int level;
        int curRoleId;
        // True when the daily list is expected to read as null, which covers an absent member and
        // one of the wrong kind.
        bool dailyNull;
    };
    // A whole number may be written as 2.0, but 2.5, a quoted 7 and 2147483648, one above the int
    // range, are refused and leave level at 0. 1e300 is a valid double but too large for the float
    // coin. One wrong element drops a whole list: [1,"a"] reads as null, not as [1]. Errors name
    // members in the record's order, not the text's, so acquiredPrizes comes first even where it
    // is written second. A leading byte order mark is accepted.
    const Case cases[] = {
        {R"({"curRoleId":3,"level":7,"acquiredDailyRewared":[5],"extra":{"x":[1]}})", "", 7, 3,
         false},
        {R"({"level":7})", "", 7, 0, true},
        {R"({"level":2.0,"curRoleId":-2147483648})", "", 2, -2147483648, true},
        {R"({"level":"7"})", "level", 0, 0, true},
        {R"({"level":2.5})", "level", 0, 0, true},
        {R"({"level":2147483648})", "level", 0, 0, true},
        {R"({"level":1e20,"curRoleId":null})", "level, curRoleId", 0, 0, true},
        {R"({"level":3,"coin":1e300})", "coin", 3, 0, true},
        {R"({"coin":"5","level":true})", "coin, level", 0, 0, true},
        {R"({"acquiredDailyRewared":[1,"a"],"level":4})", "acquiredDailyRewared", 4, 0, true},
        {R"({"acquiredDailyRewared":{},"acquiredPrizes":[1.5]})",
         "acquiredPrizes, acquiredDailyRewared", 0, 0, true},
        {"\xEF\xBB\xBF{\"level\":6}", "", 6, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const auto data = UserSaveFile::Parse(c.text, &error);
        ASSERT_TRUE(data);
        const std::string expected =
            *c.error ? std::string("members of the wrong kind: ") + c.error : "";
        EXPECT_EQ(error, expected);
        EXPECT_EQ(data->level, c.level);
        EXPECT_EQ(data->curRoleId, c.curRoleId);
        EXPECT_EQ(!data->acquiredDailyRewared.has_value(), c.dailyNull);
    }
}

TEST_F(ProfileTest, UnusableFileIsKeptAsideAndANewProfileBegins) {
    // Covers broken JSON, valid JSON that is not an object, invalid UTF-8, a file one byte over
    // the size limit and arrays nested 100000 deep.
    const std::string cases[] = {
        "",
        "{",
        "[]",
        "null",
        "\"text\"",
        "\xFF\xFE\x00garbage",
        "{\"name\":\"\xC3\x28\"}",
        std::string(UserSaveFile::kMaxFileBytes + 1, ' '),
        std::string(100000, '['),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 20));
        // The clock stands still, so each case asks for the same aside name. Old copies must go,
        // or the next one would get a numbered name and the count would not be 1.
        for (const auto& f : AsideFiles()) fs::remove(f);
        Spit(saveFile(), text);
        // Makes errors[0] below belong to this case.
        log_.Clear();

        const auto data = Start();
        EXPECT_EQ(data->gameUser()->level(), 1);
        const auto aside = AsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(aside[0].filename(), "user_data.data.corrupt-20240305-101112");
        // The damaged bytes are kept unchanged, while the save file itself now holds the new
        // profile read back below.
        EXPECT_EQ(Slurp(aside[0]), text);
        const auto errors = log_.errors();
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors[0].find("kept as " + aside[0].string()), std::string::npos) << errors[0];
        const auto reread = UserSaveFile::Parse(Slurp(saveFile()), nullptr);
        ASSERT_TRUE(reread);
        EXPECT_EQ(reread->level, 1);
        EXPECT_EQ(reread->curRoleId, 1);
    }
}

TEST_F(ProfileTest, AnEarlierAsideCopyIsNeverReplaced) {
    Spit(saveFile(), "first broken");
    Start();
    Spit(saveFile(), "second broken");
    // Both starts happen at the same clock time, so the second copy wants a name that is taken and
    // gets ".1" added.
    Start();
    const fs::path first = temp_.path() / "user_data.data.corrupt-20240305-101112";
    EXPECT_EQ(Slurp(first), "first broken");
    EXPECT_EQ(Slurp(first.string() + ".1"), "second broken");
}

TEST_F(ProfileTest, DamagedMembersAreCopiedAsideAndTheRestIsKept) {
    // Today is already stored, so no login is counted: loginDays stays 4, and the rewrite of the
    // file comes from the repair alone.
    PlayerPrefs::SetInt(GameUser::LastLoginDayKey, 20240305);
    const std::string text = R"({"id":9,"coin":50,"level":"7","curRoleId":2,"loginDays":4})";
    Spit(saveFile(), text);

    const auto data = Start();
    EXPECT_EQ(data->gameUser()->id(), 9);
    EXPECT_EQ(data->gameUser()->coin(), 50.0f);
    // A damaged member falls back to the record's default 0, not to the 1 a new profile starts
    // with.
    EXPECT_EQ(data->gameUser()->level(), 0);
    EXPECT_EQ(data->mGameUser()->curRoleId(), 2);
    const auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(Slurp(aside[0]), text);
    // The file is written out in full form, with defaults for the absent and damaged members.
    EXPECT_EQ(Slurp(saveFile()),
              R"({"id":9,"coin":50.0,"diamond":0,"level":0,"multiRewardLv":0,"card":0,)"
              R"("acquiredPrizes":null,"getPrizeRound":0,"loginDays":4,)"
              R"("acquiredDailyRewared":null,"curRoleId":2})");
}

TEST_F(ProfileTest, ANumberBeyondADoubleIsOneDamagedMemberNotADamagedFile) {
    // 1e400 and -2e999 exceed the range of a double, which ends near 1.8e308. The same digits
    // inside the quoted note are plain text and must not count as damage.
    const std::string text =
        R"({"id":9,"coin":1e400,"level":7,"acquiredPrizes":[1,-2e999],"note":"1e400",)"
        R"("curRoleId":2})";
    std::string error;
    const auto parsed = UserSaveFile::Parse(text, &error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(parsed->level, 7);
    EXPECT_EQ(parsed->id, 9);
    EXPECT_EQ(parsed->curRoleId, 2);
    EXPECT_EQ(parsed->coin, 0.0f);
    EXPECT_EQ(error, "members of the wrong kind: coin, acquiredPrizes");

    Spit(saveFile(), text);
    const auto data = Start();
    EXPECT_EQ(data->gameUser()->level(), 7);
    ASSERT_EQ(AsideFiles().size(), 1u);
    EXPECT_EQ(Slurp(AsideFiles()[0]), text);
    // Here the closing brace is missing too, so the whole text is refused instead of one member.
    EXPECT_EQ(UserSaveFile::Parse("{\"coin\":1e400", &error), std::nullopt)
        << "a text that is broken besides stays unusable";
    EXPECT_EQ(error, "not valid JSON");
}

TEST_F(ProfileTest, ASaveFileThatIsNotAFileIsSetAsideWithoutWaiting) {
    // Opening a named pipe for reading normally blocks until a writer appears, so a loader that
    // simply opened it would hang here.
    ASSERT_EQ(::mkfifo(saveFile().c_str(), 0600), 0);
    const auto data = Start();
    EXPECT_EQ(data->gameUser()->level(), 1);
    const auto errors = log_.errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("(not a regular file); kept as"), std::string::npos) << errors[0];
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::string& e) { return e.find("regular") != e.npos; }),
              1)
        << "one line says it all";
    EXPECT_TRUE(fs::is_regular_file(saveFile())) << "a new profile was written";
    ASSERT_EQ(AsideFiles().size(), 1u);
    // The pipe itself was moved aside, as there is no content to copy.
    EXPECT_TRUE(fs::is_fifo(AsideFiles()[0]));
}

TEST_F(ProfileTest, UpdatesSaveAsStatedAndKeepTheUntouchedMembers) {
    Spit(saveFile(), R"({"id":1,"coin":30,"level":5,"multiRewardLv":2,"curRoleId":3})");
    const auto data = Start();
    GameUser& user = *data->gameUser();
    std::vector<float> coins;
    std::vector<int> diamonds;
    GameUser::onUpdateCoin().Subscribe([&](float c) { coins.push_back(c); });
    GameUser::onUpdateDiamond().Subscribe([&](int d) { diamonds.push_back(d); });

    // Taken after Start(), which has already rewritten the file with the counted login.
    const std::string before = Slurp(saveFile());
    // The coins go 80, 30, 0, 12.5: taking 50 from 30 stops at 0 instead of going negative.
    user.UpdateCoin(80, false);
    EXPECT_EQ(Slurp(saveFile()), before) << "a coin update without updateRemote saves nothing";
    user.ReduceCoin(50, false);
    user.ReduceCoin(50, true);
    EXPECT_EQ(user.coin(), 0.0f);
    user.AddCoin(12.5f, true);
    // The count stops at both ends. Adding 1 to the maximum leaves it there, reducing by the
    // lowest int, which has no positive counterpart, changes nothing, and reducing below 0 stays
    // at 0. Subscribers are told each time, even when the value stays the same, hence five
    // entries.
    user.AddDiamond(std::numeric_limits<int>::max());
    user.AddDiamond(1);
    user.ReduceDiamond(std::numeric_limits<int>::min());
    user.ReduceDiamond(std::numeric_limits<int>::max());
    user.ReduceDiamond(1);
    user.UpdateLevel(6);

    EXPECT_EQ(coins, (std::vector<float>{80, 30, 0, 12.5f}));
    EXPECT_EQ(diamonds, (std::vector<int>{2147483647, 2147483647, 2147483647, 0, 0}));
    EXPECT_EQ(Slurp(saveFile()),
              R"({"id":1,"coin":12.5,"diamond":0,"level":6,"multiRewardLv":2,"card":0,)"
              R"("acquiredPrizes":null,"getPrizeRound":0,"loginDays":1,)"
              R"("acquiredDailyRewared":null,"curRoleId":3})");
    // No login day was stored, so Start() counted one, from 0 to 1.
    EXPECT_TRUE(log_.Contains("登录天数+1:1"));
}

TEST_F(ProfileTest, ARecordOfTheBaseTypeKeepsTheRole) {
    PlayerPrefs::SetInt(GameUser::LastLoginDayKey, 20240305);
    LocalUserData plain;
    plain.id = 7;
    plain.level = 3;
    MGameUser user;
    user.Init(&plain);
    // The base record has no role, so the user keeps the 0 it had. The mismatch is logged, yet the
    // members both types share are still taken.
    EXPECT_EQ(user.curRoleId(), 0);
    EXPECT_EQ(user.id(), 7);
    EXPECT_EQ(user.level(), 3);
    EXPECT_EQ(log_.errors(), (std::vector<std::string>{"zekLocalUserData == null  LocalUserData"}));

    // A null record leaves the earlier values in place.
    user.Init(nullptr);
    EXPECT_EQ(user.level(), 3);
}

TEST_F(ProfileTest, HolderKeepsOnlyThisGamesProfile) {
    MGameData data;
    ASSERT_NE(data.mGameUser(), nullptr);
    // A user of the base type is not kept, and it also displaces the one the holder was built
    // with, so the result is null.
    data.setGameUser(std::make_shared<GameUser>());
    EXPECT_EQ(data.gameUser(), nullptr);
    auto mine = std::make_shared<MGameUser>();
    data.setGameUser(mine);
    EXPECT_EQ(data.gameUser(), mine.get());
}

TEST(LocalUserDataTest, MultiplierIsTheLevelPlusThree) {
    // These are the two ends of the level range: 0 gives 3, and the maximum of 10 gives 13.
    EXPECT_EQ(LocalUserData::GetMultiRewardWithLv(0), 3.0f);
    EXPECT_EQ(LocalUserData::GetMultiRewardWithLv(10), 13.0f);
    EXPECT_EQ(LocalUserData::maxMultiRewardLevel, 10);
}

}  // namespace
}  // namespace rc
