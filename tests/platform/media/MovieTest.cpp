/*
 * Checks reading a movie and exporting one as MPEG-4 against a single known clip, whose size,
 * rate, codecs and length the expectations repeat as literals. A reader is opened, its info
 * compared, its pictures drained until nextFrame gives nothing, and its sound fetched apart from
 * them in one call. Files that are no movie go through the same two entry points, with a look at
 * what is left on disk. An export is judged mainly by opening it again with the reader.
 */
#include "platform/media/Movie.h"

#include "platform/testing/MainLoopTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace platform::media {
namespace {

// The scenarios' clip: two seconds of a test pattern, 160 x 120 at 15 frames a second, H.264,
// and a 440 Hz tone, AAC at 22050 Hz, mono.
std::filesystem::path clip() {
    // Without TSR_SOURCE_DIR the path is relative to the working folder, which then has to be the
    // root of the checkout.
    const char* checkout = std::getenv("TSR_SOURCE_DIR");
    return std::filesystem::path(checkout ? checkout : ".") / "tests/e2e/scenarios/media/clip.mp4";
}

class MovieTest : public testing::MainLoopTest {};

TEST_F(MovieTest, AMovieIsReadPictureByPictureAndItsSoundInOnePiece) {
    auto reader = MovieReader::open(clip());
    ASSERT_TRUE(reader) << reader.error().message;
    const MovieInfo& info = (*reader)->info();
    EXPECT_NEAR(info.duration, 2.0, 0.1);
    EXPECT_EQ(info.width, 160);
    EXPECT_EQ(info.height, 120);
    EXPECT_NEAR(info.frameRate, 15, 0.01);
    EXPECT_EQ(info.videoCodec, "h264");
    EXPECT_EQ(info.audioCodec, "aac");
    std::vector<double> times;
    while (auto frame = (*reader)->nextFrame()) {
        ASSERT_EQ(frame->image.width, 160);
        // Four bytes a pixel and no padding at the end of a row: 160 * 120 * 4 = 76800.
        ASSERT_EQ(frame->image.rgba.size(), 160u * 120u * 4u);
        times.push_back(frame->time);
    }
    ASSERT_EQ(times.size(), 30u);
    // Picture 29 is due at 29 / 15 = 1.933 s. The tolerance is far below the 0.067 s between two
    // pictures, so a skipped or repeated one shows.
    for (std::size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], i / 15.0, 0.01) << i;
    // Back to the start, the first picture again.
    (*reader)->rewind();
    auto first = (*reader)->nextFrame();
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->time, 0, 0.01);

    // Asked for after the pictures were drained, rewound and one read again: the sound must be
    // whole wherever the pictures stand.
    auto sound = (*reader)->readAudio();
    ASSERT_TRUE(sound) << sound.error().message;
    EXPECT_EQ(sound->sampleRate, 22050);
    EXPECT_EQ(sound->channels, 1);
    EXPECT_NEAR(sound->duration(), 2.0, 0.1);
    // The tone is there, not silence.
    int loud = 0;
    for (auto s : sound->samples) loud += std::abs(s) > 1000;
    // Two seconds at 22050 Hz are about 44100 samples, so this asks for only a small share of them
    // to be loud.
    EXPECT_GT(loud, 1000);
}

TEST_F(MovieTest, WhatIsNoMovieIsAnErrorAtOnce) {
    std::ofstream(home() / "notes.mp4") << "not a movie at all";
    const struct {
        const char* name;
        std::filesystem::path file;
        ErrorCode code;
    } cases[] = {
        {"missing", home() / "gone.mp4", ErrorCode::NotFound},
        {"not a movie", home() / "notes.mp4", ErrorCode::InvalidArgument},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto reader = MovieReader::open(c.file);
        ASSERT_FALSE(reader);
        EXPECT_EQ(reader.error().code, c.code);
        // Both cases share one target, so a file left by the first would also fail the second.
        EXPECT_FALSE(exportMpeg4(c.file, home() / "out.mp4"));
        EXPECT_FALSE(std::filesystem::exists(home() / "out.mp4"));
    }
    // Nothing half written is left beside the target.
    for (const auto& entry : std::filesystem::directory_iterator(home()))
        EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
}

// The export is an MPEG-4 file of the same pictures and sound that reads back.
TEST_F(MovieTest, AnExportIsAnMpeg4FileOfTheSamePicturesAndSound) {
    const auto target = home() / "video.mp4";
    ASSERT_TRUE(exportMpeg4(clip(), target));
    std::ifstream in(target, std::ios::binary);
    // An MP4 file opens with a box: four bytes of length, then its type, so "ftyp" stands at bytes
    // 4 to 7.
    std::string head(12, '\0');
    in.read(head.data(), 12);
    EXPECT_EQ(head.substr(4, 4), "ftyp");
    auto reader = MovieReader::open(target);
    ASSERT_TRUE(reader) << reader.error().message;
    const MovieInfo& info = (*reader)->info();
    EXPECT_NE(info.format.find("mp4"), std::string::npos);
    EXPECT_TRUE(info.videoCodec == "h264" || info.videoCodec == "mpeg4") << info.videoCodec;
    EXPECT_EQ(info.audioCodec, "aac");
    EXPECT_EQ(info.width, 160);
    EXPECT_EQ(info.height, 120);
    // The length may differ a little more than in the clip itself, but the count of pictures below
    // is exact.
    EXPECT_NEAR(info.duration, 2.0, 0.15);
    int frames = 0;
    while ((*reader)->nextFrame()) ++frames;
    EXPECT_EQ(frames, 30);
    auto sound = (*reader)->readAudio();
    ASSERT_TRUE(sound);
    EXPECT_NEAR(sound->duration(), 2.0, 0.15);
}

}  // namespace
}  // namespace platform::media
