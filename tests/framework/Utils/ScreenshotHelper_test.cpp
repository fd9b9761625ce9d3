/*
 * Checks where screenshots are saved, how the next file number is chosen, and what a capture does
 * with and without a backend. Each test works in a temporary folder of its own, with the data path
 * pointed at an Assets entry inside it, so the Screenshots folder is expected as its sibling. The
 * data path and the backend are set through static calls and would outlive a test, so the fixture
 * resets both afterwards.
 */
#include "framework/Utils/ScreenshotHelper.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/ScreenCapture.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/Log.hpp"
#include "support/EngineTest.hpp"
#include "tests/framework/Utils/DevelopmentLog.hpp"

namespace rc {
namespace {

namespace fs = std::filesystem;

class ScreenshotHelperTest : public ::testing::Test {
  protected:
    void SetUp() override { Files::SetDataPath(temp.path() / "Assets"); }
    void TearDown() override {
        Files::SetDataPath({});
        ScreenCapture::SetBackend(nullptr);
    }
    std::string Stem() const { return (temp.path() / "Screenshots" / "screenshot").string(); }
    // Existence alone makes a number taken, so the content is a dummy. The stream fails silently
    // when the folder is missing, so create Screenshots first.
    void Touch(int n) const { std::ofstream(Stem() + "_" + std::to_string(n) + ".png") << "x"; }

    test::TempDir temp;
};

TEST_F(ScreenshotHelperTest, FileStemSitsBesideTheDataFolder) {
    EXPECT_EQ(ScreenshotHelper::screenshot_file(),
              temp.path().string() + "/Screenshots/screenshot");
}

TEST_F(ScreenshotHelperTest, ADataPathNotEndingInAssetsUsesItsParent) {
    Files::SetDataPath(temp.path() / "data");
    EXPECT_EQ(ScreenshotHelper::screenshot_file(),
              temp.path().string() + "/Screenshots/screenshot");
    // With a trailing slash, a filesystem path has an empty last component and its plain parent
    // would be data itself; the stem must still land beside data.
    Files::SetDataPath(temp.path() / "data/");
    EXPECT_EQ(ScreenshotHelper::screenshot_file(),
              temp.path().string() + "/Screenshots/screenshot");
    // The root is its own parent, so the stem has to come out with a single leading slash.
    Files::SetDataPath("/");
    EXPECT_EQ(ScreenshotHelper::screenshot_file(), "/Screenshots/screenshot");
}

TEST_F(ScreenshotHelperTest, FirstScreenshotCreatesTheFolderAndIsNumberOne) {
    ASSERT_FALSE(fs::exists(temp.path() / "Screenshots"));
    EXPECT_EQ(ScreenshotHelper::GetSaveScreenshotFilePath(), Stem() + "_1.png");
    EXPECT_TRUE(fs::is_directory(temp.path() / "Screenshots"));
}

TEST_F(ScreenshotHelperTest, TakesTheFirstFreeNumber) {
    fs::create_directories(temp.path() / "Screenshots");
    Touch(1);
    Touch(2);
    EXPECT_EQ(ScreenshotHelper::GetSaveScreenshotFilePath(), Stem() + "_3.png");
    fs::remove(Stem() + "_1.png");
    EXPECT_EQ(ScreenshotHelper::GetSaveScreenshotFilePath(), Stem() + "_1.png")
        << "with only number 2 on disk, number 1 is free";
}

TEST_F(ScreenshotHelperTest, CaptureWritesToTheNextFileAndSaysSo) {
    fs::path written;
    int size = 0;
    // The fake backend really creates the file: the second Capture moves on to number 2 only
    // because number 1 is on disk by then.
    ScreenCapture::SetBackend([&](const fs::path& file, int superSize) {
        written = file;
        size = superSize;
        std::ofstream(file) << "png";
        return true;
    });
    test::DevelopmentLog on(true);
    LogCapture capture;
    ScreenshotHelper::Capture();
    ScreenshotHelper::Capture();
    EXPECT_EQ(written, fs::path(Stem() + "_2.png"));
    EXPECT_EQ(size, 1);
    EXPECT_TRUE(capture.Contains("截屏完成：" + Stem() + "_1.png"));
    EXPECT_TRUE(capture.Contains("截屏完成：" + Stem() + "_2.png"));
}

TEST_F(ScreenshotHelperTest, HeadlessCaptureIsRefusedWithALogLine) {
    LogCapture capture;
    ScreenshotHelper::Capture();
    ASSERT_EQ(capture.errors().size(), 1u);
    EXPECT_NE(capture.errors()[0].find("screen capture refused"), std::string::npos);
    EXPECT_FALSE(fs::exists(Stem() + "_1.png"));
}

}  // namespace
}  // namespace rc
