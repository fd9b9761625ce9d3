/*
 * Checks that an AudioClip takes its length, rate, channels and sample count from the WAV or Ogg
 * Vorbis file itself, and that damaged Ogg data gives null and one error. Each test puts a file
 * into a temporary store and loads it through Resources, so extension lookup takes part as well.
 * Parameterised suites cover WAV headers, good Ogg fixtures and broken Ogg bytes; single tests
 * cover which format wins and how incomplete data at the end is treated.
 */
#include "engine/audio/AudioClip.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/assets/Resources.hpp"
#include "engine/platform/Log.hpp"
#include "support/EngineTest.hpp"
#include "tests/engine/audio/AudioTestSupport.hpp"

namespace rc::test {
namespace {

namespace fs = std::filesystem;

class AudioClipTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Resources::SetRoot(store_.path());
        Resources::ClearCache();
    }
    // Runs before store_ is destroyed, so the root no longer names that folder when it goes.
    void TearDown() override {
        Resources::SetRoot({});
        Resources::ClearCache();
    }
    void CopyFixture(const std::string& name, const std::string& storeFile) {
        // copy_file does not create missing folders, so the parent has to exist first.
        fs::create_directories((store_.path() / storeFile).parent_path());
        fs::copy_file(AudioFixture(name), store_.path() / storeFile,
                      fs::copy_options::overwrite_existing);
    }
    static std::string Bytes(const fs::path& file) {
        // Binary mode and stream buffer iterators keep each byte, NULs and whitespace included; a
        // file that cannot be opened gives an empty string.
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void WriteBytes(const std::string& storeFile, const std::string& bytes) {
        fs::create_directories((store_.path() / storeFile).parent_path());
        // The temporary stream is closed at the end of the statement, so the bytes are on file
        // before a test loads it.
        std::ofstream(store_.path() / storeFile, std::ios::binary) << bytes;
    }
    TempDir store_;
};

// Frames are counted per channel, so length is frames / frequency whatever the channel count:
// 11025 / 22050 = 0.5 s in stereo.
struct WavCase {
    int frequency, channels, frames;
    float length;
};

class WavLengthTest : public AudioClipTest, public ::testing::WithParamInterface<WavCase> {};

TEST_P(WavLengthTest, ComesFromTheHeader) {
    const WavCase c = GetParam();
    WriteWav(store_.path() / "Sound/Clip.wav", c.frequency, c.channels, c.frames);
    auto clip = Resources::Load<AudioClip>("Sound/Clip");
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->length(), c.length);
    EXPECT_EQ(clip->frequency(), c.frequency);
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->samples(), c.frames);
    EXPECT_EQ(clip->file(), store_.path() / "Sound/Clip.wav") << "playback reads this file";
}

// The shortest clip is 120 / 48000 = 0.0025 s. A file with no frames is still a valid clip, of
// length 0.
INSTANTIATE_TEST_SUITE_P(Formats, WavLengthTest,
                         ::testing::Values(WavCase{44100, 1, 44100, 1.0f},
                                           WavCase{22050, 2, 11025, 0.5f},
                                           WavCase{48000, 2, 120, 0.0025f},
                                           WavCase{8000, 1, 0, 0.0f}),
                         [](const auto& info) {
                             // Test names may hold just letters, digits and underscores and must
                             // be unique, hence forms like "22050Hz2ch11025".
                             const WavCase& c = info.param;
                             return std::to_string(c.frequency) + "Hz" +
                                    std::to_string(c.channels) + "ch" + std::to_string(c.frames);
                         });

struct OggCase {
    const char* file;
    int frequency, channels;
    float length;
};

class OggLengthTest : public AudioClipTest, public ::testing::WithParamInterface<OggCase> {};

TEST_P(OggLengthTest, ComesFromTheLastGranule) {
    const OggCase c = GetParam();
    CopyFixture(c.file, "Music/Theme.ogg");
    auto clip = Resources::Load<AudioClip>("Music/Theme");
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length(), c.length, 1e-4);
    EXPECT_EQ(clip->frequency(), c.frequency);
    EXPECT_EQ(clip->channels(), c.channels);
    // Both lengths are exact in binary, so the cast loses nothing: 0.5 * 22050 = 11025 and 0.75 *
    // 44100 = 33075.
    EXPECT_EQ(clip->samples(), static_cast<int>(c.length * static_cast<float>(c.frequency)));
    EXPECT_EQ(clip->file().extension(), ".ogg");
    EXPECT_EQ(Resources::Load<AudioClip>("Music/Theme.ogg"), clip)
        << "the extension may be given, as for every kind";
}

INSTANTIATE_TEST_SUITE_P(Fixtures, OggLengthTest,
                         ::testing::Values(OggCase{"tone-mono-22050-0.5s.ogg", 22050, 1, 0.5f},
                                           OggCase{"tone-stereo-44100-0.75s.ogg", 44100, 2, 0.75f}),
                         [](const auto& info) {
                             // Unique only while the fixtures differ in channels; a second mono
                             // case would need another naming scheme.
                             return info.param.channels == 1 ? "Mono" : "Stereo";
                         });

TEST_F(AudioClipTest, AWavBesideAnOggOfTheSameNameIsTheOneLoaded) {
    CopyFixture("tone-stereo-44100-0.75s.ogg", "Sound/Both.ogg");
    // 8000 frames at 8000 Hz last 1 s against the Ogg's 0.75 s, so the length tells which file was
    // loaded.
    WriteWav(store_.path() / "Sound/Both.wav", 8000, 1, 8000);
    auto clip = Resources::Load<AudioClip>("Sound/Both");
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->length(), 1.0f);
}

// One way to damage a good file: what names the test, and problem is text the log line must
// contain. make is a plain function pointer, so its lambdas cannot capture.
struct BadOgg {
    const char* what;
    // Bytes made from the mono fixture.
    std::string (*make)(const std::string& good);
    const char* problem;
};

class BadOggTest : public AudioClipTest, public ::testing::WithParamInterface<BadOgg> {};

TEST_P(BadOggTest, GivesNullAndOneErrorNamingTheFile) {
    WriteBytes("Sound/Bad.ogg", GetParam().make(Bytes(AudioFixture("tone-mono-22050-0.5s.ogg"))));
    LogCapture log;
    EXPECT_FALSE(Resources::Load<AudioClip>("Sound/Bad"));
    ASSERT_EQ(log.errors().size(), 1u);
    const std::string line = log.errors()[0];
    EXPECT_NE(line.find("Bad.ogg"), std::string::npos) << line;
    EXPECT_NE(line.find(GetParam().problem), std::string::npos) << line;
}

// The first page of the fixture: 27 header bytes, one lacing byte, a 30-byte packet.
constexpr size_t kFirstPage = 27 + 1 + 30;

// The first page is 58 bytes long, so a cut at 40 leaves the 28 bytes before the packet and 12 of
// its 30.
INSTANTIATE_TEST_SUITE_P(
    Files, BadOggTest,
    ::testing::Values(
        BadOgg{"Empty", [](const std::string&) { return std::string(); }, "not an Ogg file"},
        BadOgg{"NotOgg", [](const std::string&) { return std::string("RIFF....WAVEfmt "); },
               "not an Ogg file"},
        BadOgg{"OnlyTheFirstPage", [](const std::string& g) { return g.substr(0, kFirstPage); },
               "no audio pages"},
        BadOgg{"CutInsideTheHeader", [](const std::string& g) { return g.substr(0, 40); },
               "cut short"},
        BadOgg{"NotVorbis",
               [](const std::string& g) {
                   std::string b = g;
                   // The packet starts at offset 28. The replacement is as long as the text it
                   // covers, so the page sizes stay right and just the codec signature is wrong.
                   b.replace(28, 8, "OpusHead");
                   return b;
               },
               "does not hold a Vorbis stream"},
        BadOgg{"NoChannels",
               [](const std::string& g) {
                   std::string b = g;
                   // In a Vorbis identification header the channel count is byte 11 of the packet,
                   // after the type byte, "vorbis" and a four-byte version.
                   b[28 + 11] = 0;
                   return b;
               },
               "no version 0, channels or sample rate"},
        BadOgg{"NotABeginning",
               [](const std::string& g) {
                   std::string b = g;
                   // Byte 5 of an Ogg page holds its flags; zero clears the one that marks the
                   // beginning of a stream.
                   b[5] = 0;
                   return b;
               },
               "does not begin a stream"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(AudioClipTest, OnlyWholePagesOfTheStreamCount) {
    // The fixture: two header pages, then one audio page that ends the stream.
    const std::string good = Bytes(AudioFixture("tone-stereo-44100-0.75s.ogg"));
    LogCapture log;
    // The tail starts with the Ogg capture pattern but has 20 bytes, fewer than the 27 of a page
    // header, so it cannot be a page.
    WriteBytes("Sound/Trailing.ogg", good + "OggS and other bytes");
    auto trailing = Resources::Load<AudioClip>("Sound/Trailing");
    ASSERT_TRUE(trailing);
    EXPECT_NEAR(trailing->length(), 0.75f, 1e-4) << "bytes after the last page are ignored";

    // The cut falls inside the one audio page and leaves the header pages whole, so the clip loads
    // with its format known but no length.
    WriteBytes("Sound/Cut.ogg", good.substr(0, good.size() - 200));
    auto cut = Resources::Load<AudioClip>("Sound/Cut");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->length(), 0.0f) << "the audio page is cut short: no sample can be decoded";
    EXPECT_TRUE(log.errors().empty());
}

}  // namespace
}  // namespace rc::test
