/*
 * Checks that assets are found by path, whatever extension the caller writes, and that clips and
 * fonts are read correctly from their files. Small WAV and font files are assembled byte by byte
 * in strings, so each header field is known and can be damaged on purpose. The fixture writes such
 * files into a temporary store and makes it the resource root, and its tests load through
 * ResourceManager. The clip and font tests further down skip the store and hand files or bytes
 * straight to AudioClip and Font.
 */
#include "framework/Resource/ResourceManager.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/Prefab.hpp"
#include "engine/assets/Resources.hpp"
#include "engine/assets/TextAsset.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/platform/Log.hpp"
#include "engine/text/Font.hpp"
#include "framework/Resource/GameResourceManager.hpp"
#include "framework/Resource/ViewPath.hpp"
#include "support/EngineTest.hpp"
#include "tests/framework/Utils/DevelopmentLog.hpp"

namespace rc {
namespace {

namespace fs = std::filesystem;

// Appends a number in a fixed byte order, whatever the machine's own: 0x0102 becomes 02 01 for
// WAVE files, or 01 02 with `big` for font files.
void Put16(std::string& s, std::uint16_t v, bool big = false) {
    if (big) {
        s += static_cast<char>(v >> 8);
        s += static_cast<char>(v & 0xFF);
    } else {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>(v >> 8);
    }
}

// The order of the halves must follow the order of the bytes: 0x00010000 with `big` gives 00 01 00
// 00.
void Put32(std::string& s, std::uint32_t v, bool big = false) {
    if (big) {
        Put16(s, static_cast<std::uint16_t>(v >> 16), true);
        Put16(s, static_cast<std::uint16_t>(v & 0xFFFF), true);
    } else {
        Put16(s, static_cast<std::uint16_t>(v & 0xFFFF));
        Put16(s, static_cast<std::uint16_t>(v >> 16));
    }
}

// A 16-bit PCM WAVE file; `extra` chunks go between "fmt " and "data".
std::string Wav(std::uint32_t rate, std::uint16_t channels, std::uint32_t frames,
                const std::string& extra = "") {
    // Each sample takes two bytes per channel, so 4000 mono frames need 8000 bytes.
    const std::uint32_t dataBytes = frames * channels * 2;
    std::string s = "RIFF";
    // The RIFF size counts what follows it: 4 bytes for "WAVE", 24 for the format chunk with its
    // header, the extra chunks, 8 for the data header, then the samples. For 4000 mono frames that
    // is 8036, in a file of 8044 bytes.
    Put32(s, 4 + 24 + static_cast<std::uint32_t>(extra.size()) + 8 + dataBytes);
    s += "WAVEfmt ";
    // The length of the format chunk's body, followed by format 1, which means uncompressed PCM.
    Put32(s, 16);
    Put16(s, 1);
    Put16(s, channels);
    Put32(s, rate);
    // Bytes per second, then bytes per frame: 22050 Hz stereo gives 88200 and 4.
    Put32(s, rate * channels * 2);
    Put16(s, static_cast<std::uint16_t>(channels * 2));
    Put16(s, 16);
    s += extra;
    s += "data";
    Put32(s, dataBytes);
    s.append(dataBytes, '\0');
    return s;
}

// An sfnt with nothing but a naming table giving `family` (Windows, US English).
std::string Ttf(const std::u16string& family) {
    std::string name;
    Put16(name, 0, true);   // format
    Put16(name, 1, true);   // count
    // The strings start after the 6-byte table header and the single 12-byte record.
    Put16(name, 18, true);  // string storage offset
    // Platform 3 is Windows, encoding 1 is Unicode, 0x409 is US English and name 1 is the font
    // family.
    for (std::uint16_t v : {3, 1, 0x409, 1}) Put16(name, v, true);
    // The length is in bytes, two for each UTF-16 unit, so "Road Sans" gives 18. The offset after
    // it counts from the start of the string storage.
    Put16(name, static_cast<std::uint16_t>(family.size() * 2), true);
    Put16(name, 0, true);
    for (char16_t c : family) Put16(name, static_cast<std::uint16_t>(c), true);

    std::string s;
    Put32(s, 0x00010000, true);
    Put16(s, 1, true);
    // The three fields that help a binary search over the tables stay zero, as does the checksum
    // in the table record below.
    for (int i = 0; i < 3; ++i) Put16(s, 0, true);
    s += "name";
    Put32(s, 0, true);
    // The naming table follows the 12-byte file header and its one 16-byte table record.
    Put32(s, 28, true);
    Put32(s, static_cast<std::uint32_t>(name.size()), true);
    return s + name;
}

class ResourceManagerTest : public test::EngineTest {
  protected:
    // The clips differ in rate, channels and length, so a test can tell from the values which file
    // was loaded.
    void SetUp() override {
        Write("Scene/Common/UI/NoticePanel.prefab", R"({"name": "NoticePanel"})");
        Write("Scene/Battle/场景/01.prefab", R"({"name": "Map01"})");
        Write("Shared/UI/Sound/click.wav", Wav(8000, 1, 4000));
        Write("Scene/Battle/SceneSound/hit.wav", Wav(22050, 2, 22050));
        Write("Roles/03/Sound/jump.wav", Wav(8000, 1, 800));
        Write("Roles/12/Sound/jump.wav", Wav(8000, 1, 1600));
        Write("Font/EN.ttf", Ttf(u"Road Sans"));
        Write("Data/notes.txt", "hello");
        Resources::SetRoot(store.path());
    }

    // u8path reads the name as UTF-8, so the Chinese folder name also works where the native path
    // encoding is another one.
    void Write(const std::string& path, const std::string& bytes) {
        const fs::path file = store.path() / fs::u8path(path);
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }

    test::TempDir store;
};

// The pointers are compared, so both spellings have to give the same loaded object and not an
// equal copy. The path it reports has no extension.
TEST_F(ResourceManagerTest, PathWithOrWithoutExtensionAddressesTheSameAsset) {
    auto bare = ResourceManager::Load<Prefab>(ViewPath::NoticePanel);
    auto withExt = ResourceManager::Load<Prefab>(ViewPath::NoticePanel + ".prefab");
    auto viaPrefab = ResourceManager::LoadPrefab<Prefab>(ViewPath::NoticePanel);
    auto viaPrefabExt = ResourceManager::LoadPrefab<Prefab>(ViewPath::NoticePanel + ".prefab");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->path(), "Scene/Common/UI/NoticePanel");
    EXPECT_EQ(withExt, bare);
    EXPECT_EQ(viaPrefab, bare);
    EXPECT_EQ(viaPrefabExt, bare);
    EXPECT_EQ(bare->root().name(), "NoticePanel");
}

TEST_F(ResourceManagerTest, LoadsByUnicodePaths) {
    auto map = ResourceManager::Load<Prefab>("Scene/Battle/场景/01.prefab");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->root().name(), "Map01");
}

TEST_F(ResourceManagerTest, LoadsTheRequestedType) {
    auto text = ResourceManager::Load<TextAsset>("Data/notes.txt");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "hello");
    // The failure line is written only while the development log is on, so it is switched on
    // before the load that must fail.
    test::DevelopmentLog on(true);
    LogCapture capture;
    EXPECT_EQ(ResourceManager::Load<Prefab>("Data/notes"), nullptr) << "a text is not a prefab";
    EXPECT_TRUE(capture.Contains("Load failed  filePath: Data/notes"));
}

// The file on disk is click.wav, yet asking for .mp3 or .ogg finds it, because the extension is
// removed before the lookup. "click.wav.wav" works too, as each occurrence of the extension goes.
TEST_F(ResourceManagerTest, UIAudioAddressesTheBareNameWhateverTheExtension) {
    auto bare = ResourceManager::LoadUIAudio("click");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->path(), "Shared/UI/Sound/click");
    EXPECT_EQ(ResourceManager::LoadUIAudio("click.wav"), bare);
    EXPECT_EQ(ResourceManager::LoadUIAudio("click.mp3"), bare);
    EXPECT_EQ(ResourceManager::LoadUIAudio("click.wav.wav"), bare);
    EXPECT_EQ(ResourceManager::LoadAudio("Shared/UI/Sound/click.ogg"), bare);
    // 4000 frames at 8000 Hz last half a second.
    EXPECT_FLOAT_EQ(bare->length(), 0.5f);
    EXPECT_EQ(bare->frequency(), 8000);
    EXPECT_EQ(bare->channels(), 1);
    EXPECT_EQ(bare->samples(), 4000);
}

// The character number is padded to two digits, so 3 leads to Roles/03 and 12 to Roles/12. The
// stereo clip lasts one second because length counts frames, 22050 at 22050 Hz, and not the
// samples of both channels together.
TEST_F(ResourceManagerTest, SceneAndCharacterSoundsComeFromTheirFolders) {
    auto hit = ResourceManager::LoadBattleSceneAudio("hit.ogg");
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->path(), "Scene/Battle/SceneSound/hit");
    EXPECT_EQ(hit->channels(), 2);
    EXPECT_FLOAT_EQ(hit->length(), 1.0f);
    auto pet3 = ResourceManager::LoadPetSceneAudio(3, "jump");
    ASSERT_NE(pet3, nullptr);
    EXPECT_EQ(pet3->path(), "Roles/03/Sound/jump");
    auto pet12 = ResourceManager::LoadPetSceneAudio(12, "jump.wav");
    ASSERT_NE(pet12, nullptr);
    EXPECT_EQ(pet12->path(), "Roles/12/Sound/jump");
}

TEST_F(ResourceManagerTest, FontOfALanguage) {
    auto font = ResourceManager::LoadFont("EN");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->path(), "Font/EN");
    EXPECT_EQ(font->fontFamily(), "Road Sans");
    // The length is given explicitly because the text begins with a zero byte, where a plain C
    // string would end.
    EXPECT_EQ(font->bytes().substr(0, 4), std::string("\0\1\0\0", 4));
    EXPECT_EQ(ResourceManager::LoadFont("TC"), nullptr);
}

// Each failed load writes one line holding the path as it was looked up, with folder added and
// extension removed. It is an ordinary record, so the error list stays empty.
TEST_F(ResourceManagerTest, AMissingAssetIsNullWithOneHighlightedLine) {
    test::DevelopmentLog on(true);
    LogCapture capture;
    EXPECT_EQ(ResourceManager::Load<Prefab>("Scene/Missing.prefab"), nullptr);
    EXPECT_EQ(ResourceManager::LoadUIAudio("nothing.mp3"), nullptr);
    EXPECT_EQ(ResourceManager::Load<Prefab>(ResourceManager::fakeLoadingAnimPath), nullptr);
    // A fatal check, since the lines below index into the records.
    ASSERT_EQ(capture.records().size(), 3u);
    EXPECT_EQ(capture.records()[0].message, "Load failed  filePath: Scene/Missing");
    EXPECT_EQ(capture.records()[1].message, "Load failed  filePath: Shared/UI/Sound/nothing");
    EXPECT_EQ(capture.records()[2].message, "Load failed  filePath: ");
    EXPECT_TRUE(capture.errors().empty());
}

// With the development log off, the same kind of miss still returns null but writes nothing.
TEST_F(ResourceManagerTest, AMissingAssetWritesNothingInTheShippedConfiguration) {
    test::DevelopmentLog off(false);
    LogCapture capture;
    EXPECT_EQ(ResourceManager::Load<Prefab>(GameResourceManager::coinPath), nullptr);
    EXPECT_TRUE(capture.records().empty());
}

TEST_F(ResourceManagerTest, ProjectFolderPathsAndPooledLoadsAreNullWithoutALine) {
    // A real prefab is put at the refused path, so the null below comes from the path rule and not
    // from a missing file.
    Write("Assets/Scene/Common/UI/NoticePanel.prefab", R"({"name": "Shadow"})");
    test::DevelopmentLog on(true);
    LogCapture capture;
    EXPECT_EQ(ResourceManager::Load<Prefab>("Assets/Scene/Common/UI/NoticePanel.prefab"), nullptr);
    // An ordinary miss would write a line while the development log is on. The silence shows that
    // a path with "Assets" further along is refused by the same rule.
    EXPECT_EQ(ResourceManager::Load<Prefab>("Scene/Assets"), nullptr);
    EXPECT_EQ(ResourceManager::LoadAudio("Assets/Shared/UI/Sound/click"), nullptr);
    // With the second argument true the result is null although the prefab exists.
    EXPECT_EQ(ResourceManager::Load<Prefab>(ViewPath::NoticePanel, true, false), nullptr);
    EXPECT_NE(ResourceManager::Load<Prefab>(ViewPath::NoticePanel, false, true), nullptr)
        << "clear changes nothing";
    EXPECT_TRUE(capture.records().empty());
}

struct StripCase {
    const char* path;
    const char* stripped;
};

class StripExtensionTest : public ::testing::TestWithParam<StripCase> {};

TEST_P(StripExtensionTest, RemovesEveryOccurrenceOfTheExtension) {
    EXPECT_EQ(ResourceManager::StripExtension(GetParam().path), GetParam().stripped);
}

// The extension is what follows the last dot of the file name, and it is then removed wherever it
// occurs: "A.prefab/B.prefab" gives "A/B". A dot in a folder name does not count, only ".gz" goes
// from "A/B.tar.gz", and a lone dot at the end stays. The name ".hidden" is all extension, so
// nothing is left.
INSTANTIATE_TEST_SUITE_P(Cases, StripExtensionTest,
                         ::testing::Values(StripCase{"A/B.prefab", "A/B"}, StripCase{"A/B", "A/B"},
                                           StripCase{"A.prefab/B.prefab", "A/B"},
                                           StripCase{"A.b/C", "A.b/C"},
                                           StripCase{"A/B.tar.gz", "A/B.tar"},
                                           StripCase{"x.wav.wav", "x"}, StripCase{"A/B.", "A/B."},
                                           StripCase{"", ""}, StripCase{"Font/EN.ttf", "Font/EN"},
                                           StripCase{".hidden", ""}));

// The extra chunk says 3 bytes but takes 4, because RIFF pads odd chunks without counting the pad.
// A reader that skipped only 3 would look for the next chunk one byte too early and miss the data.
TEST(AudioClipTest, ChunksBeforeTheDataAreSkippedAndOddOnesPadded) {
    test::TempDir dir;
    std::string list = "LIST";
    Put32(list, 3);
    list += "abc";
    list += '\0';  // pad byte of the odd chunk
    const fs::path file = dir.path() / "x.wav";
    std::ofstream(file, std::ios::binary) << Wav(1000, 1, 250, list);
    auto clip = AudioClip::FromWavFile(file);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->samples(), 250);
    EXPECT_FLOAT_EQ(clip->length(), 0.25f);
}

TEST(AudioClipTest, AFileCutShortPlaysWhatItHas) {
    test::TempDir dir;
    std::string wav = Wav(1000, 1, 500);
    // The header still promises 1000 bytes of samples, but 500 are left, and at two bytes each
    // that makes 250.
    wav.resize(wav.size() - 500);  // half the samples
    const fs::path file = dir.path() / "cut.wav";
    std::ofstream(file, std::ios::binary) << wav;
    auto clip = AudioClip::FromWavFile(file);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->samples(), 250);
}

TEST(AudioClipTest, UnusableFilesAreRefusedWithOneLine) {
    test::TempDir dir;
    std::string noData = Wav(1000, 1, 10);
    // 36 bytes is the 12-byte RIFF header plus the 24-byte format chunk, so the file ends just
    // before "data".
    noData.resize(36);
    std::string zeroRate = Wav(1000, 1, 10);
    // The sample rate sits at offset 24: 12 for the RIFF header, 8 for the chunk header, 4 for
    // format and channels. With a rate of zero the clip would have no defined length.
    zeroRate.replace(24, 4, std::string(4, '\0'));
    // After 20 bytes of headers only 10 of the 16 format bytes remain.
    std::string shortFmt = Wav(1000, 1, 10).substr(0, 30);
    const std::vector<std::pair<std::string, std::string>> cases{
        {"empty.wav", ""},          {"text.wav", "not a sound at all"}, {"nodata.wav", noData},
        {"zerorate.wav", zeroRate}, {"shortfmt.wav", shortFmt},
    };
    for (const auto& [name, bytes] : cases) {
        const fs::path file = dir.path() / name;
        std::ofstream(file, std::ios::binary) << bytes;
        // A new capture for each file keeps the count of one line from including earlier files.
        LogCapture capture;
        EXPECT_EQ(AudioClip::FromWavFile(file), nullptr) << name;
        ASSERT_EQ(capture.errors().size(), 1u) << name;
        EXPECT_NE(capture.errors()[0].find(name), std::string::npos) << capture.errors()[0];
    }
    LogCapture capture;
    EXPECT_EQ(AudioClip::FromWavFile(dir.path() / "missing.wav"), nullptr);
    EXPECT_EQ(capture.errors().size(), 1u);
}

// The font has a valid version and a table count of zero, so there is no naming table to read, and
// the name comes from "Plain.ttf". A missing name does not make the font unusable.
TEST(FontTest, FamilyNameFallsBackToTheFileStem) {
    test::TempDir dir;
    std::string bare;
    Put32(bare, 0x00010000, true);
    Put16(bare, 0, true);
    const fs::path file = dir.path() / "Plain.ttf";
    std::ofstream(file, std::ios::binary) << bare;
    auto font = Font::FromFile(file);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->fontFamily(), "Plain");
}

TEST(FontTest, FamilyNamesAreDecodedFromUtf16) {
    EXPECT_EQ(Font::ReadFamilyName(Ttf(u"思源黑体")), "思源黑体");
    // U+1F600 lies beyond 16 bits and is stored as two UTF-16 units, which must be joined into one
    // character and not decoded one by one.
    EXPECT_EQ(Font::ReadFamilyName(Ttf(u"\U0001F600x")), "\U0001F600x");
    std::string truncated = Ttf(u"Long Family Name");
    // Cutting 4 bytes removes the last two letters, while the record still gives 32 bytes for the
    // 16 characters. The result is an empty name and not a shortened one.
    truncated.resize(truncated.size() - 4);
    EXPECT_EQ(Font::ReadFamilyName(truncated), "") << "a string past the table is not read";
    EXPECT_EQ(Font::ReadFamilyName(""), "");
}

// The text does not begin with a font version, so no font is made, and the single error names the
// file.
TEST(FontTest, NonFontsAreRefused) {
    test::TempDir dir;
    const fs::path file = dir.path() / "fake.ttf";
    std::ofstream(file, std::ios::binary) << "<html>";
    LogCapture capture;
    EXPECT_EQ(Font::FromFile(file), nullptr);
    ASSERT_EQ(capture.errors().size(), 1u);
    EXPECT_NE(capture.errors()[0].find("fake.ttf"), std::string::npos);
}

}  // namespace
}  // namespace rc
