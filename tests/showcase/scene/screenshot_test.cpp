// Screenshots: names from the time stamp, the file types, failed and empty saves.
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include <unistd.h>

#include "scene_fixture.h"

using namespace velmora;
namespace fs = std::filesystem;

namespace {

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs that share the temporary folder apart.
        dir = fs::temp_directory_path() / ("velmora-shot-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        oldTz = std::getenv("TZ") ? std::getenv("TZ") : "";
        // Unset and empty both give an empty oldTz, so this flag decides whether TearDown restores
        // the variable or removes it.
        hadTz = std::getenv("TZ") != nullptr;
        setenv("TZ", "UTC", 1);
        // The C library picks up a changed TZ through tzset, so it follows each change. With UTC
        // fixed, the expected names hold on machines in other time zones.
        tzset();
    }
    void TearDown() override {
        fs::remove_all(dir);
        if (hadTz) setenv("TZ", oldTz.c_str(), 1); else unsetenv("TZ");
        tzset();
    }

    // A 3 x 2 image whose corners all differ, so a flip or channel swap shows.
    static std::unique_ptr<TPixmap> Picture() {
        auto p = TPixmap::Create(3, 2, PF_RGBA8888);
        const uint32_t colors[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                    0xFFFFFF00, 0xFF00FFFF, 0xFF808080};
        // The colours are laid out row by row, as alpha, red, green, blue: index 4 lands at x = 1,
        // y = 1 and is cyan. All are opaque.
        for (int i = 0; i < 6; ++i) p->WritePixel(i % 3, i / 3, colors[i]);
        return p;
    }

    fs::path dir;
    std::string oldTz;
    bool hadTz = false;
};

TEST_F(ScreenshotTest, DefaultsNameThePngAfterTheLocalTime) {
    TScreenshot shot;
    EXPECT_EQ(shot.canvas, nullptr);
    EXPECT_EQ(shot.quality, 90);
    EXPECT_EQ(shot.compression, 0);
    EXPECT_EQ(shot.extension, "png");
    EXPECT_EQ(shot.format, "%Y-%m-%d.%H-%M-%S");
    EXPECT_EQ(shot.filename, "");
    EXPECT_EQ(shot.pixmap, nullptr);
    EXPECT_EQ(shot.FTimestamp(1709647629), "2024-03-05.14-07-09");
    // Past 2038: the 64-bit time stamp still names the right second.
    EXPECT_EQ(shot.FTimestamp(2200000000LL), "2039-09-18.23-06-40");
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    // The clock may move on to the next second between the two reads.
    EXPECT_LE(std::llabs(TScreenshot::GetTimeStamp() - now), 1);
}

TEST_F(ScreenshotTest, SavesByLowerCaseExtensionAndReleasesThePixmap) {
    struct Case {
        std::string extension;
        std::string written;                         // "" = nothing written
    };
    // "PNG" and "Jpg" must give lower-case file names. "bmp" and "jpeg" are not accepted: nothing
    // is written or printed, and the pixmap stays.
    for (const Case& c : {Case{"png", "shot.png"}, Case{"PNG", "shot.png"},
                          Case{"Jpg", "shot.jpg"}, Case{"bmp", ""}, Case{"jpeg", ""}}) {
        SCOPED_TRACE("extension " + c.extension);
        // Emptied for each case, so a file from the case before cannot pass for this one.
        fs::remove_all(dir);
        fs::create_directories(dir);
        TScreenshot shot;
        shot.extension = c.extension;
        shot.filename = (dir / "shot").string();
        shot.pixmap = Picture();
        testing::internal::CaptureStdout();
        shot.Save();
        const std::string out = testing::internal::GetCapturedStdout();
        if (c.written.empty()) {
            EXPECT_EQ(out, "");
            EXPECT_TRUE(fs::is_empty(dir));
            EXPECT_NE(shot.pixmap, nullptr);
            continue;
        }
        const fs::path file = dir / c.written;
        EXPECT_EQ(out, "Screenshot: " + file.string() + "\r\n");
        EXPECT_EQ(shot.pixmap, nullptr);
        auto back = LoadPixmap(file.string());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->width, 3);
        EXPECT_EQ(back->height, 2);
        // Only PNG keeps pixels exactly. JPEG is lossy, so there the size is all that is compared.
        if (c.written == "shot.png") {
            auto want = Picture();
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 3; ++x) EXPECT_EQ(back->ReadPixel(x, y), want->ReadPixel(x, y));
        }
    }
}

TEST_F(ScreenshotTest, FailedSaveKeepsThePixmapAndSaysNothing) {
    TScreenshot shot;
    // The parent folder does not exist, so the file cannot be opened for writing.
    shot.filename = (dir / "missing-folder" / "shot").string();
    shot.pixmap = Picture();
    testing::internal::CaptureStdout();
    shot.Save();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_NE(shot.pixmap, nullptr);
    EXPECT_EQ(shot.pixmap->width, 3);
}

TEST_F(ScreenshotTest, SaveWithoutAGrabDoesNothing) {
    TScreenshot shot;
    shot.filename = (dir / "shot").string();
    testing::internal::CaptureStdout();
    shot.Save();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // With no pixmap there must not even be an empty file.
    EXPECT_TRUE(fs::is_empty(dir));
}

}  // namespace
