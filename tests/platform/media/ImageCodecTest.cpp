/*
 * Checks the image codec: PNG and JPEG encoding, decoding to RGBA, scaling, thumbnails, size
 * lookup and the probe for whole pictures. Inputs are built in memory, either by the codec's own
 * encoders or directly with libjpeg and libpng for kinds those encoders are not used for here:
 * grey, palette and interlaced files. Damaged files are made by patching or cutting valid ones at
 * known offsets. Lossless results are compared exactly where nothing is resampled; JPEG and
 * averaged pixels are compared within a small tolerance.
 */
#include "platform/media/ImageCodec.h"

#include "platform/testing/MainLoopTest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <jpeglib.h>
#include <png.h>

namespace platform::media {
namespace {

Bitmap solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
    Bitmap bm{w, h, {}};
    for (int i = 0; i < w * h; ++i) bm.rgba.insert(bm.rgba.end(), {r, g, b, a});
    return bm;
}

// A picture with structure in both directions, so that a decoder that swaps rows or channels
// shows it.
Bitmap pattern(int w, int h) {
    // Widening the first factor makes the whole product size_t, so it is not computed in int.
    Bitmap bm{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &bm.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            // Red runs from 0 at the left to 255 at the right, green likewise from top to bottom.
            // At width 17, x = 8 gives 8 * 255 / 16 = 127. The max() avoids dividing by zero when
            // a side is one pixel.
            p[0] = static_cast<std::uint8_t>(x * 255 / std::max(1, w - 1));
            p[1] = static_cast<std::uint8_t>(y * 255 / std::max(1, h - 1));
            p[2] = 40;
            // The left half is opaque and the right half half-transparent, so a lost or misplaced
            // alpha channel shows too.
            p[3] = static_cast<std::uint8_t>(x < w / 2 ? 255 : 128);
        }
    }
    return bm;
}

// Points into the bitmap's own buffer, so the result is good only while that bitmap lives and its
// buffer is not resized. The coordinates are not checked.
const std::uint8_t* pixel(const Bitmap& bm, int x, int y) {
    return &bm.rgba[(static_cast<std::size_t>(y) * bm.width + x) * 4];
}

// Compares as many channels as `want` lists, starting at p[0].
void expectNear(const std::uint8_t* p, std::initializer_list<int> want, int tolerance) {
    int i = 0;
    for (int v : want) {
        EXPECT_NEAR(p[i], v, tolerance) << "channel " << i;
        ++i;
    }
}

std::string greyJpeg(int w, int h, std::uint8_t level) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    // libjpeg's standard handler ends the process on a fatal error, so no return codes are checked
    // below.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer lets libjpeg allocate the memory; it then belongs to the caller,
    // who releases it with free().
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = w;
    cinfo.image_height = h;
    cinfo.input_components = 1;
    cinfo.in_color_space = JCS_GRAYSCALE;
    // Must follow the colour space, from which libjpeg picks its defaults, and come before
    // compression starts.
    jpeg_set_defaults(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(w, level);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // The buffer pointer and size are final only after jpeg_finish_compress(). The bytes are
    // copied out before the buffer is freed.
    std::string out(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return out;
}

std::string palettePng() {
    // Two colours, 4x1, through libpng's colour-map writer.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 4;
    image.height = 1;
    image.format = PNG_FORMAT_RGBA_COLORMAP;
    image.colormap_entries = 2;
    // Two RGBA entries: opaque red and fully transparent blue. The indexes below paint red, blue,
    // blue, red.
    const std::uint8_t colormap[] = {255, 0, 0, 255, 0, 0, 255, 0};
    const std::uint8_t indexes[] = {0, 1, 1, 0};
    png_alloc_size_t size = 0;
    // With no memory to write to, this call only reports the size needed; the second call writes
    // the file. The string is then cut to the size really written.
    png_image_write_to_memory(&image, nullptr, &size, 0, indexes, 0, colormap);
    std::string out(size, '\0');
    png_image_write_to_memory(&image, out.data(), &size, 0, indexes, 0, colormap);
    out.resize(size);
    return out;
}

// An Adam7-interlaced PNG, which libpng's simplified writer cannot make.
std::string interlacedPng(const Bitmap& b) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng hands over its output in pieces; each is appended to the string passed as the io
    // pointer.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), n);
        },
        nullptr);
    png_set_IHDR(png, info, b.width, b.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_bytep> rows;
    // libpng takes non-const row pointers even for writing. The cast is sound because the identity
    // transform leaves the rows unchanged.
    for (int y = 0; y < b.height; ++y) rows.push_back(const_cast<png_bytep>(pixel(b, 0, y)));
    // Only the pointers are handed over, so `rows` and the bitmap must stay alive until
    // png_write_png() returns.
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::filesystem::path writeFile(const std::filesystem::path& path, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the path is returned and read.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// The CRC that PNG chunks use, worked out bit by bit, needed to give a patched header a valid
// checksum.
std::uint32_t crc32(const std::string& data) {
    std::uint32_t crc = 0xffffffffu;
    for (unsigned char c : data) {
        crc ^= c;
        // 0u - (crc & 1u) is a mask: all ones when the low bit is set, zero otherwise. The
        // polynomial is thus applied only when a one is shifted out, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xffffffffu;
}

// Overwrites four bytes in place, highest first, as PNG stores numbers: 100000 becomes 00 01 86
// a0. The string must already reach at + 4.
void putBigEndian(std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xff);
}

// Unequal, odd sides make a swapped width and height or a wrong row length visible.
TEST(ImageCodec, PngRoundTripKeepsEveryPixelAndAlpha) {
    const Bitmap original = pattern(17, 9);
    auto png = encodePng(original);
    ASSERT_TRUE(png);
    auto decoded = decodeImage(*png);
    ASSERT_TRUE(decoded) << decoded.error().message;
    EXPECT_EQ(decoded->width, 17);
    EXPECT_EQ(decoded->height, 9);
    EXPECT_EQ(decoded->rgba, original.rgba);
}

TEST(ImageCodec, JpegRoundTripKeepsColoursAndQualityTradesSize) {
    const Bitmap original = solid(32, 24, 200, 60, 20);
    auto high = encodeJpeg(original, 1.0);
    // The size comparison needs a picture with detail, so it uses the pattern rather than the flat
    // colour.
    auto low = encodeJpeg(pattern(64, 64), 0.05);
    auto best = encodeJpeg(pattern(64, 64), 1.0);
    ASSERT_TRUE(high && low && best);
    EXPECT_LT(low->size(), best->size());

    auto decoded = decodeImage(*high);
    ASSERT_TRUE(decoded) << decoded.error().message;
    EXPECT_EQ(decoded->width, 32);
    EXPECT_EQ(decoded->height, 24);
    expectNear(pixel(*decoded, 0, 0), {200, 60, 20, 255}, 3);
    expectNear(pixel(*decoded, 31, 23), {200, 60, 20, 255}, 3);

    // Out-of-range qualities are clamped, not rejected.
    EXPECT_TRUE(encodeJpeg(original, -3.0));
    EXPECT_TRUE(encodeJpeg(original, 7.0));
}

// White at alpha 0 must come out black: colour is multiplied by alpha before the channel is
// dropped, not merely stripped of it.
TEST(ImageCodec, JpegDropsAlphaAsIfDrawnOverBlack) {
    auto jpeg = encodeJpeg(solid(8, 8, 255, 255, 255, 0), 0.9);
    ASSERT_TRUE(jpeg);
    auto decoded = decodeImage(*jpeg);
    ASSERT_TRUE(decoded);
    expectNear(pixel(*decoded, 4, 4), {0, 0, 0, 255}, 2);
}

TEST(ImageCodec, DecodesGreyJpegAndPalettePngToRgba) {
    auto grey = decodeImage(greyJpeg(6, 5, 90));
    ASSERT_TRUE(grey) << grey.error().message;
    EXPECT_EQ(grey->rgba.size(), 6u * 5u * 4u);
    expectNear(pixel(*grey, 5, 4), {90, 90, 90, 255}, 2);

    auto palette = decodeImage(palettePng());
    ASSERT_TRUE(palette) << palette.error().message;
    expectNear(pixel(*palette, 0, 0), {255, 0, 0, 255}, 0);
    // Only the alpha of the transparent entry is checked; the colour beneath it is left open.
    EXPECT_EQ(pixel(*palette, 1, 0)[3], 0);
}

TEST(ImageCodec, DamagedInputIsAnErrorNeverACrash) {
    const std::string png = *encodePng(pattern(20, 20));
    const std::string jpeg = *encodeJpeg(pattern(20, 20), 0.8);

    std::string badCrc = png;
    badCrc[png.size() / 2] ^= 0x5a;  // inside the image data chunk
    std::string hugePng = png;       // IHDR claims 100000 x 100000, with a valid CRC
    // An 8-byte signature, a 4-byte length and the 4-byte type put IHDR's data at 16: width at 16,
    // height at 20. The data is 13 bytes, so the checksum sits at 29 and covers type and data, 17
    // bytes from 12. With it valid, the decoder has to refuse the size itself.
    putBigEndian(hugePng, 16, 100000);
    putBigEndian(hugePng, 20, 100000);
    putBigEndian(hugePng, 29, crc32(hugePng.substr(12, 17)));
    std::string hugeJpeg = jpeg;     // SOF0 frame of 60000 x 60000
    const auto sof = hugeJpeg.find("\xff\xc0");
    ASSERT_NE(sof, std::string::npos);
    // After the two marker bytes come a 2-byte length and one byte of precision, so height is at 5
    // and 6 and width at 7 and 8. 60000 is 0xea60, high byte first.
    hugeJpeg[sof + 5] = hugeJpeg[sof + 7] = static_cast<char>(0xea);
    hugeJpeg[sof + 6] = hugeJpeg[sof + 8] = static_cast<char>(0x60);

    struct Case {
        const char* name;
        std::string bytes;
        // Unsupported means the opening bytes match no known format. InvalidArgument means the
        // format was recognised but its content was refused.
        ErrorCode code;
    };
    const Case cases[] = {
        {"empty", "", ErrorCode::Unsupported},
        {"text", "GIF89a not an image we take", ErrorCode::Unsupported},
        {"png signature only", png.substr(0, 8), ErrorCode::InvalidArgument},
        {"jpeg signature only", jpeg.substr(0, 3), ErrorCode::InvalidArgument},
        {"png bad crc", badCrc, ErrorCode::InvalidArgument},
        {"png too large", hugePng, ErrorCode::InvalidArgument},
        {"jpeg too large", hugeJpeg, ErrorCode::InvalidArgument},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = decodeImage(c.bytes);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().code, c.code);
    }

    // Every truncation of a valid file fails cleanly (a decoder reading past the end shows
    // under the address sanitizer).
    for (const std::string* file : {&png, &jpeg}) {
        // The cut runs from no bytes to one short of the whole, so a PNG that lacks just the last
        // checksum byte must fail as well.
        for (std::size_t cut = 0; cut < file->size(); ++cut) {
            SCOPED_TRACE(cut);
            EXPECT_FALSE(decodeImage(std::string_view(*file).substr(0, cut)));
        }
    }
}

TEST(ImageCodec, DecodeFileReportsMissingFilesAndReadsExistingOnes) {
    testing::TempDir dir;
    auto missing = decodeImageFile(dir.path() / "none.png");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, ErrorCode::NotFound);

    const auto path = dir.path() / "a.png";
    std::ofstream(path, std::ios::binary) << *encodePng(solid(3, 2, 1, 2, 3));
    auto decoded = decodeImageFile(path);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 3);
}

TEST(ImageCodec, EncodersRefuseMalformedBitmaps) {
    // Ten bytes where 4 x 4 RGBA needs 64: an encoder that trusted width and height would read
    // past the end.
    Bitmap shortBuffer{4, 4, std::vector<std::uint8_t>(10)};
    EXPECT_FALSE(encodePng(shortBuffer));
    EXPECT_FALSE(encodeJpeg(shortBuffer, 0.5));
    EXPECT_FALSE(encodePng(Bitmap{}));
}

TEST(ImageCodec, ScalingInterpolatesAveragesAndKeepsEdgesClean) {
    // Upscaling a black/white pair gives a ramp between them.
    Bitmap pair{2, 1, {0, 0, 0, 255, 255, 255, 255, 255}};
    Bitmap ramp = scaleBitmap(pair, 8, 1);
    ASSERT_EQ(ramp.width, 8);
    EXPECT_EQ(pixel(ramp, 0, 0)[0], 0);
    EXPECT_EQ(pixel(ramp, 7, 0)[0], 255);
    // The two middle pixels must differ, which picking the nearest source pixel would also give,
    // but in rising order from black to white.
    EXPECT_LT(pixel(ramp, 3, 0)[0], pixel(ramp, 4, 0)[0]);

    // A fine checkerboard reduced a lot is grey, not whichever squares the samples hit.
    Bitmap checker{64, 64, {}};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const std::uint8_t v = ((x + y) % 2) ? 255 : 0;
            checker.rgba.insert(checker.rgba.end(), {v, v, v, 255});
        }
    Bitmap small = scaleBitmap(checker, 4, 4);
    // Each result pixel stands for a 16 x 16 block, half black and half white, averaging 127.5.
    expectNear(pixel(small, 1, 2), {128, 128, 128, 255}, 3);

    // The colour of transparent pixels must not bleed into a visible neighbour.
    Bitmap edge{2, 1, {255, 0, 0, 255, 0, 255, 0, 0}};
    Bitmap wide = scaleBitmap(edge, 6, 1);
    for (int x = 0; x < 6; ++x) {
        if (pixel(wide, x, 0)[3] > 0) {
            EXPECT_EQ(pixel(wide, x, 0)[1], 0) << x;
        }
    }

    // A zero side or an empty source gives an empty bitmap rather than an error.
    EXPECT_TRUE(scaleBitmap(pair, 0, 4).empty());
    EXPECT_TRUE(scaleBitmap(Bitmap{}, 4, 4).empty());
}

TEST(ImageCodec, ThumbnailsComeAtTheSizeShownFromEveryKindOfPicture) {
    testing::TempDir dir;
    const Bitmap photo = pattern(640, 480);
    const Bitmap pngPicture = pattern(300, 200);
    struct Case {
        const char* name;
        std::string bytes;
        int side;
        // Found by dividing the sides by a whole number. For the grey JPEG, 48 / 20 allows a
        // division by 2, giving 32 x 24, since 3 would leave the shorter side at 16, below the 20
        // asked for. A picture already smaller than asked, such as the 4 x 1 palette one, is not
        // enlarged.
        PixelSize expected;
        const Bitmap* source;   // to compare colours with, when the file is lossless
    };
    const Case cases[] = {
        // libjpeg scales 640 x 480 by 1/8 while decoding; the 300 x 200 PNG's rows and columns are
        // averaged in fives: the shorter side at least the one asked for, less than twice it.
        {"jpeg", *encodeJpeg(photo, 0.95), 60, {80, 60}, nullptr},
        {"jpeg at its own size", *encodeJpeg(photo, 0.95), 480, {640, 480}, nullptr},
        {"grey jpeg", greyJpeg(64, 48, 90), 20, {32, 24}, nullptr},
        {"png", *encodePng(pngPicture), 40, {60, 40}, &pngPicture},
        {"interlaced png", interlacedPng(pngPicture), 40, {60, 40}, &pngPicture},
        {"palette png smaller than asked", palettePng(), 10, {4, 1}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case is written under the same name, with no extension, so the format has to be
        // found from the content.
        auto thumbnail = decodeImageFileThumbnail(writeFile(dir.path() / "picture", c.bytes), c.side);
        ASSERT_TRUE(thumbnail) << thumbnail.error().message;
        EXPECT_EQ(thumbnail->width, c.expected.width);
        EXPECT_EQ(thumbnail->height, c.expected.height);
        ASSERT_EQ(thumbnail->rgba.size(), static_cast<std::size_t>(thumbnail->width) * thumbnail->height * 4);
        if (!c.source) continue;
        // Each pixel is the average of its block of the source: the gradients land where they
        // were, and the half-transparent half stays half transparent.
        const int k = c.source->width / thumbnail->width;
        for (auto [x, y] : {std::pair{0, 0}, std::pair{thumbnail->width - 1, thumbnail->height - 1}, std::pair{10, 25}}) {
            const std::uint8_t* source = pixel(*c.source, x * k + k / 2, y * k + k / 2);
            expectNear(pixel(*thumbnail, x, y), {source[0], source[1], source[2], source[3]}, 2);
        }
    }
    // Only what is being decoded is ever held: an error for what is no whole picture.
    const std::string jpeg = *encodeJpeg(photo, 0.8);
    const std::string png = *encodePng(pngPicture);
    for (const auto& [name, bytes] : {std::pair{"jpeg cut short", jpeg.substr(0, jpeg.size() / 2)},
                                      std::pair{"png cut short", png.substr(0, png.size() - 20)},
                                      std::pair{"text", std::string("not a picture")}}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(decodeImageFileThumbnail(writeFile(dir.path() / "damaged", bytes), 40));
    }
    auto missing = decodeImageFileThumbnail(dir.path() / "none.jpg", 40);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, ErrorCode::NotFound);
}

TEST(ImageCodec, SizesComeFromHeadersAndOnlyWholePicturesPassTheProbe) {
    testing::TempDir dir;
    const std::string png = *encodePng(pattern(30, 20));
    const std::string jpeg = *encodeJpeg(pattern(40, 30), 0.8);
    // A large block before the frame's size (an embedded colour profile, a preview): stepped over.
    std::string bigHeader = jpeg;
    std::string app2 = "\xff\xe2";
    // A segment's length counts its own two bytes, hence the payload of 0xfff0 - 2. With the
    // marker each block is 65522 bytes, and the two together push the frame header more than
    // 131000 bytes into the file.
    app2 += static_cast<char>(0xff);
    app2 += static_cast<char>(0xf0);
    app2 += std::string(0xfff0 - 2, 'p');
    // Offset 2 is just behind the JPEG's start marker, ahead of every other segment.
    bigHeader.insert(2, app2 + app2);
    std::string hugeJpeg = jpeg;   // a frame of 60000 x 60000
    const auto sof = hugeJpeg.find("\xff\xc0");
    ASSERT_NE(sof, std::string::npos);
    hugeJpeg[sof + 5] = hugeJpeg[sof + 7] = static_cast<char>(0xea);
    hugeJpeg[sof + 6] = hugeJpeg[sof + 8] = static_cast<char>(0x60);

    EXPECT_FALSE(imageSize("not a picture"));
    // Ten bytes carry the signature but end before the frame header, so there is no size to
    // report.
    EXPECT_FALSE(imageSize(jpeg.substr(0, 10)));
    struct Case {
        const char* name;
        std::string bytes;
        // Empty when no size can be read. A size alone does not mean the picture is whole: cut
        // files and the 60000 x 60000 frame still report theirs, yet fail the probe.
        std::optional<PixelSize> size;   // from the header
        bool whole;                      // passes the probe
    };
    const Case cases[] = {
        {"png", png, PixelSize{30, 20}, true},
        {"jpeg", jpeg, PixelSize{40, 30}, true},
        {"jpeg with a large header", bigHeader, PixelSize{40, 30}, true},
        {"jpeg with bytes after its end", jpeg + "trailing data of another program", PixelSize{40, 30}, true},
        {"png cut short", png.substr(0, png.size() - 12), PixelSize{30, 20}, false},
        {"jpeg cut short", jpeg.substr(0, jpeg.size() * 2 / 3), PixelSize{40, 30}, false},
        {"jpeg too large to decode", hugeJpeg, PixelSize{60000, 60000}, false},
        {"text named as a picture", "这不是照片", std::nullopt, false},
        {"empty", "", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = writeFile(dir.path() / "picture.jpg", c.bytes);
        // The lookup in memory and the one from disk must give the same answer for each case.
        for (const auto& size : {imageSize(c.bytes), imageFileSize(file)}) {
            ASSERT_EQ(size.has_value(), c.size.has_value());
            if (!size) continue;
            EXPECT_EQ(size->width, c.size->width);
            EXPECT_EQ(size->height, c.size->height);
        }
        // The name ends in .jpg even for the PNG, so the probe has to judge by content.
        EXPECT_EQ(probeImageFile(file).has_value(), c.whole);
    }
    EXPECT_FALSE(probeImageFile(dir.path() / "none.jpg"));
}

}  // namespace
}  // namespace platform::media
