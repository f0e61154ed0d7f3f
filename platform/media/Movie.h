#pragma once

#include "platform/foundation/Result.h"
#include "platform/media/AudioWav.h"
#include "platform/media/ImageCodec.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace platform::media {

// What a movie file holds, as its container says.
struct MovieInfo {
    double duration = 0;        // seconds
    int width = 0;              // pixels of the picture (0 without video)
    int height = 0;
    double frameRate = 0;       // frames a second
    bool hasVideo = false;
    bool hasAudio = false;
    std::string videoCodec;     // "h264", "mpeg4", ...
    std::string audioCodec;     // "aac", ...
    std::string format;         // the container's names ("mov,mp4,m4a,3gp,3g2,mj2")
};

// One picture of a movie and when it shows (seconds from the start).
struct MovieFrame {
    double time = 0;
    Bitmap image;
};

// Reads a movie file (MPEG-4, QuickTime and what else the system's codecs know): its
// pictures in order, decoded to RGBA, and its sound in one piece. Opening reads the header, so
// a missing, damaged or soundless-and-pictureless file is an error at once. One thread at a
// time.
class MovieReader {
public:
    [[nodiscard]] static Result<std::unique_ptr<MovieReader>> open(const std::filesystem::path& file);
    ~MovieReader();
    MovieReader(const MovieReader&) = delete;
    MovieReader& operator=(const MovieReader&) = delete;

    const MovieInfo& info() const;
    // The next picture, or none at the end (or when the rest cannot be decoded).
    std::optional<MovieFrame> nextFrame();
    // Back to the first picture.
    void rewind();
    // The whole sound track as 16-bit PCM at its own rate, mixed to at most two channels;
    // empty for a movie without sound.
    [[nodiscard]] Result<AudioClip> readAudio();

private:
    struct Impl;
    explicit MovieReader(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Writes `source` again as an MPEG-4 file at `target`: H.264 pictures (MPEG-4 Part 2 where the
// system has no H.264 encoder) at the source's size and rate, AAC sound, and the index at the
// front so that the file can play while it downloads. Blocks until the file is written; the file
// appears at `target` whole or not at all (it is written beside it under another name first).
// Any thread.
[[nodiscard]] Result<void> exportMpeg4(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace platform::media
