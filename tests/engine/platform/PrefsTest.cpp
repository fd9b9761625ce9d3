/*
 * Checks PlayerPrefs, a static store of integers and texts kept as JSON, and the PrefsStore parser
 * and serializer it is tested with. Setters change memory, Save writes the file and Reload reads
 * it back, so the tests move values through those steps and compare both the getters and the raw
 * bytes on disk. The damage tests write a file directly, then Reload and inspect the captured
 * errors. PlayerPrefs outlives each test, so the fixture gives it a fresh folder beforehand and
 * drops its leftovers afterwards.
 */
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/platform/Files.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Prefs.hpp"
#include "tests/engine/platform/TempDir.hpp"

namespace fs = std::filesystem;

namespace rc::prefs_test {
namespace {

using testing::TempDir;

// Binary mode keeps the bytes exact for comparison. A file that can't be opened reads as an empty
// string, so absence is tested with fs::exists instead.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream closes at the end of the statement, so the text is on disk before the next
// line reads it. Missing parent folders are not created.
void Spit(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class PlayerPrefsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Files::SetPersistentDataPath(temp_.path());
        // An empty path selects the default, prefs.json under the persistent data path set just
        // above.
        PlayerPrefs::SetStorePath({});
    }
    void TearDown() override {
        // Reload comes first because it discards unsaved changes. Switching the store path would
        // otherwise save them to the old file.
        PlayerPrefs::Reload();
        PlayerPrefs::SetStorePath({});
        Files::SetPersistentDataPath({});
    }

    fs::path file() const { return temp_.path() / "prefs.json"; }

    // googletest builds a new fixture object for each test, so no test sees another's folder. It
    // is removed after TearDown has run.
    TempDir temp_;
};

TEST_F(PlayerPrefsTest, MissingFileGivesDefaultsAndReadingWritesNothing) {
    EXPECT_EQ(PlayerPrefs::storePath(), file());
    EXPECT_EQ(PlayerPrefs::GetInt("Music"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Music", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetString("Lang"), "");
    EXPECT_EQ(PlayerPrefs::GetString("Lang", "CN"), "CN");
    EXPECT_FALSE(PlayerPrefs::HasKey("Music"));
    // With nothing changed, Save reports success without creating a file.
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(PlayerPrefsTest, OneValuePerKeyAcrossTypes) {
    PlayerPrefs::SetInt("k", 5);
    EXPECT_TRUE(PlayerPrefs::HasKey("k"));
    // A getter of the other type returns the caller's default; the integer 5 is not converted to
    // "5".
    EXPECT_EQ(PlayerPrefs::GetString("k", "default"), "default");

    // Setting a text replaces the integer under the same key, so GetInt falls back to -1.
    PlayerPrefs::SetString("k", "text");
    EXPECT_EQ(PlayerPrefs::GetInt("k", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("k"), "text");

    PlayerPrefs::SetInt("other", 1);
    PlayerPrefs::DeleteKey("k");
    EXPECT_FALSE(PlayerPrefs::HasKey("k"));
    EXPECT_TRUE(PlayerPrefs::HasKey("other"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("other"));
}

TEST_F(PlayerPrefsTest, ValuesSurviveSaveAndReloadAndUnsavedChangesDoNot) {
    PlayerPrefs::SetInt("LastLoginDay_Key", 31);
    PlayerPrefs::SetInt("min", INT_MIN);
    PlayerPrefs::SetInt("max", INT_MAX);
    // The empty string is a valid key and must survive the round trip like the others.
    PlayerPrefs::SetInt("", 9);
    // Multi-byte characters, quotes, a newline and a backslash check that escaping is undone
    // exactly.
    PlayerPrefs::SetString("name", "玩家 \"one\"\n\\");
    PlayerPrefs::SetString("empty", "");
    ASSERT_TRUE(PlayerPrefs::Save());

    // These two changes come after the save, so Reload must bring back 31 and forget "unsaved".
    PlayerPrefs::SetInt("LastLoginDay_Key", 1);
    PlayerPrefs::SetString("unsaved", "x");
    PlayerPrefs::Reload();

    EXPECT_EQ(PlayerPrefs::GetInt("LastLoginDay_Key"), 31);
    EXPECT_EQ(PlayerPrefs::GetInt("min"), INT_MIN);
    EXPECT_EQ(PlayerPrefs::GetInt("max"), INT_MAX);
    EXPECT_EQ(PlayerPrefs::GetInt(""), 9);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "玩家 \"one\"\n\\");
    EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
    EXPECT_FALSE(PlayerPrefs::HasKey("unsaved"));
}

TEST_F(PlayerPrefsTest, OnlySaveWritesAndOnlyWhenSomethingChanged) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetString("s", "文字");
    EXPECT_FALSE(fs::exists(file()));

    ASSERT_TRUE(PlayerPrefs::Save());
    // Both sides are parsed before comparing, so whitespace and key order in the file don't
    // matter.
    EXPECT_EQ(nlohmann::json::parse(Slurp(file())),
              nlohmann::json::parse(R"({"version":1,"ints":{"a":1},"strings":{"s":"文字"}})"));

    // Stand-in content shows whether Save() touched the file.
    const std::string marker = R"({"version":1,"ints":{"marker":1}})";
    Spit(file(), marker);
    // Equal values and the deletion of an unknown key count as no change. That is judged against
    // memory, as the file no longer holds "a" at all.
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetString("s", "文字");
    PlayerPrefs::DeleteKey("never set");
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(Slurp(file()), marker);

    PlayerPrefs::SetInt("a", 2);
    EXPECT_EQ(Slurp(file()), marker);
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(nlohmann::json::parse(Slurp(file()))["ints"]["a"], 2);

    // Clearing a store that had entries is a change: the next save writes empty sections and
    // leaves the file in place.
    PlayerPrefs::DeleteAll();
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(nlohmann::json::parse(Slurp(file())),
              nlohmann::json::parse(R"({"version":1,"ints":{},"strings":{}})"));
}

TEST_F(PlayerPrefsTest, SwitchingStoreSavesPendingChangesToTheOldFile) {
    PlayerPrefs::SetInt("level", 4);
    const fs::path other = temp_.path() / "sub" / "other.json";
    // No Save was called for level 4; the switch itself writes it to the old file, where it is
    // found again below.
    PlayerPrefs::SetStorePath(other);
    EXPECT_EQ(PlayerPrefs::storePath(), other);
    EXPECT_FALSE(PlayerPrefs::HasKey("level"));
    PlayerPrefs::SetInt("level", 8);
    ASSERT_TRUE(PlayerPrefs::Save());

    PlayerPrefs::SetStorePath({});
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 4);
    PlayerPrefs::SetStorePath(other);
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 8);
}

TEST_F(PlayerPrefsTest, FailedSaveKeepsChangesPendingUntilItCanWrite) {
    // A regular file stands where the parent folder should be, so the folder can't be created and
    // the save must fail.
    const fs::path blocked = temp_.path() / "blocker" / "prefs.json";
    Spit(temp_.path() / "blocker", "a file where the folder should be");
    PlayerPrefs::SetStorePath(blocked);
    PlayerPrefs::SetInt("coins", 120);
    {
        LogCapture capture;
        EXPECT_FALSE(PlayerPrefs::Save());
        EXPECT_FALSE(capture.errors().empty());
    }
    fs::remove(temp_.path() / "blocker");
    // No setter runs between the two saves. If the failed one had cleared the pending mark, this
    // one would write nothing and Reload would lose the 120.
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 120);
}

TEST_F(PlayerPrefsTest, StoreTooBigToReadBackIsNotWritten) {
    PlayerPrefs::SetInt("kept", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    const std::string before = Slurp(file());

    // The text alone is as long as the limit, so the JSON around it pushes the file over.
    PlayerPrefs::SetString("blob", std::string(PrefsStore::kMaxFileBytes, 'x'));
    {
        LogCapture capture;
        EXPECT_FALSE(PlayerPrefs::Save());
        ASSERT_EQ(capture.errors().size(), 1u);
        EXPECT_NE(capture.errors()[0].find("over the limit"), std::string::npos);
    }
    // The refusal must come before the old file is touched. Deleting the blob then makes the store
    // small enough to save again.
    EXPECT_EQ(Slurp(file()), before);
    PlayerPrefs::DeleteKey("blob");
    EXPECT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("kept"), 1);
}

TEST_F(PlayerPrefsTest, TextsThatAreNotUtf8AreRefused) {
    LogCapture capture;
    // C3 opens a two-byte sequence, but 28 can't continue it. FF never occurs in UTF-8, and the
    // next line shows that keys are checked as well as values.
    PlayerPrefs::SetString("bad", "\xC3\x28");
    PlayerPrefs::SetInt("\xFF", 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("bad"));
    EXPECT_EQ(capture.errors().size(), 2u);
    PlayerPrefs::SetString("good", "é");
    EXPECT_TRUE(PlayerPrefs::Save());
}

struct DamagedFile {
    const char* name;
    std::string content;
    const char* problem;
};

// A damaged file: defaults, the exact bytes kept as "prefs.json.corrupt", one error naming the
// file, and nothing written back until there is something to save.
TEST_F(PlayerPrefsTest, DamagedFileIsKeptAsideAndDefaultsApply) {
    // The garbage case passes its length of 11 because it contains a zero byte, where a plain
    // literal would end. The last case is one byte over the size limit.
    const std::vector<DamagedFile> cases{
        {"truncated", R"({"version":1,"ints":{"a":3)", "not valid JSON"},
        {"empty", "", "not valid JSON"},
        {"binary garbage", std::string("\x89PNG\r\n\x1a\n\0\xff\xfe", 11), "not valid JSON"},
        {"not an object", "[1,2,3]", "expected a JSON object, found array"},
        {"ints of the wrong type", R"({"version":1,"ints":[1],"strings":{}})", "\"ints\""},
        {"strings of the wrong type", R"({"version":1,"strings":"a"})", "\"strings\""},
        {"no version", R"({"ints":{"a":3}})", "no \"version\""},
        {"future version", R"({"version":2,"ints":{"a":3}})", "unsupported \"version\" 2"},
        {"number too big for JSON", R"({"version":1,"ints":{"a":1e999}})", "not valid JSON"},
        {"too large", std::string(PrefsStore::kMaxFileBytes + 1, ' '), "too large"},
    };
    for (const DamagedFile& c : cases) {
        SCOPED_TRACE(c.name);
        Spit(file(), c.content);
        // A new capture per case keeps the count of one error from including earlier cases.
        LogCapture capture;
        PlayerPrefs::Reload();
        // Several cases hold a readable "a" of 3, yet the default must win: such a file is refused
        // as a whole.
        EXPECT_EQ(PlayerPrefs::GetInt("a", -7), -7);
        EXPECT_FALSE(PlayerPrefs::HasKey("a"));

        ASSERT_EQ(capture.errors().size(), 1u);
        const std::string error = capture.errors()[0];
        EXPECT_NE(error.find(file().string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;

        EXPECT_FALSE(fs::exists(file()));
        const fs::path aside = temp_.path() / "prefs.json.corrupt";
        EXPECT_EQ(Slurp(aside), c.content);
        EXPECT_TRUE(PlayerPrefs::Save());
        EXPECT_FALSE(fs::exists(file()));
        // Without this, the next case could find the previous copy.
        fs::remove(aside);
    }
}

TEST_F(PlayerPrefsTest, DamagedEntriesAreDroppedAndTheRestIsKept) {
    const std::string content = R"({"version":1,
        "ints":{"good":3,"text":"x","fraction":1.5,"huge":99999999999999999999,
                "over":2147483648,"under":-2147483649,"flag":true,"both":1},
        "strings":{"name":"ok","number":5,"both":"again"},
        "extra":"ignored"})";
    Spit(file(), content);
    LogCapture capture;
    PlayerPrefs::Reload();

    EXPECT_EQ(PlayerPrefs::GetInt("good"), 3);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "ok");
    EXPECT_EQ(PlayerPrefs::GetInt("both"), 1);
    for (const char* dropped : {"text", "fraction", "huge", "over", "under", "flag", "number"}) {
        EXPECT_FALSE(PlayerPrefs::HasKey(dropped)) << dropped;
    }
    ASSERT_EQ(capture.errors().size(), 1u);
    EXPECT_NE(capture.errors()[0].find(file().string()), std::string::npos);
    // Six entries go from "ints" (text, fraction, huge, over, under, flag) and two from "strings"
    // (number, both). "over" and "under" are one past INT_MAX and INT_MIN. The unknown "extra"
    // section isn't counted.
    EXPECT_NE(capture.errors()[0].find("dropped 8 entries"), std::string::npos)
        << capture.errors()[0];
    EXPECT_EQ(Slurp(temp_.path() / "prefs.json.corrupt"), content);

    // The good entries go back under the original name on the next save.
    ASSERT_TRUE(PlayerPrefs::Save());
    // No setter ran after the reload, so dropping entries must itself count as a change to save.
    EXPECT_EQ(nlohmann::json::parse(Slurp(file())),
              nlohmann::json::parse(
                  R"({"version":1,"ints":{"good":3,"both":1},"strings":{"name":"ok"}})"));
}

TEST(PrefsStoreTest, ParseReportsCleanInputAndRoundTrips) {
    // A leftover message shows that a successful parse clears the string.
    std::string error = "stale";
    auto store =
        PrefsStore::Parse(R"({"version":1,"ints":{"x":-4},"strings":{"y":"\u00e9"}})", &error);
    ASSERT_TRUE(store);
    EXPECT_EQ(error, "");
    EXPECT_EQ(store->GetInt("x"), -4);
    EXPECT_EQ(store->GetString("y"), "é");
    EXPECT_EQ(store->size(), 2u);

    const auto again = PrefsStore::Parse(store->Serialize(), &error);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *store);

    // Both sections are optional, and a caller that doesn't want the message may pass null.
    const auto minimal = PrefsStore::Parse(R"({"version":1})", nullptr);
    ASSERT_TRUE(minimal);
    EXPECT_EQ(minimal->size(), 0u);
}

}  // namespace
}  // namespace rc::prefs_test
