#include "platform/media/ImageCodec.h"

#include <png.h>
// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <system_error>

namespace platform::media {

namespace {

// Anything larger is refused before a pixel buffer is allocated: a few bytes of header must not
// make us reserve gigabytes.
constexpr std::uint32_t kMaxSide = 16384;
constexpr std::uint64_t kMaxPixels = 64ull * 1024 * 1024;

constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr unsigned char kJpegSignature[] = {0xff, 0xd8, 0xff};

bool startsWith(std::string_view bytes, const unsigned char* sig, std::size_t n) {
    return bytes.size() >= n && std::memcmp(bytes.data(), sig, n) == 0;
}

bool sizeAllowed(std::uint64_t width, std::uint64_t height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           width * height <= kMaxPixels;
}

Error damaged(std::string what) { return Error(ErrorCode::InvalidArgument, std::move(what)); }

// ---- PNG (libpng's simplified interface reports errors through the image, never longjmps
// into our frames).

// libpng stops reading once it has the pixels, so a file cut after its image data would pass.
// Walking the chunk lengths up to IEND finds such a cut without decoding anything.
bool pngHasEnd(std::string_view bytes) {
    std::size_t at = sizeof kPngSignature;
    while (bytes.size() - at >= 12) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        const std::uint64_t length = (std::uint64_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
        if (std::memcmp(p + 4, "IEND", 4) == 0) return true;
        if (length > bytes.size() - at - 12) return false;
        at += 12 + length;
    }
    return false;
}

Result<Bitmap> decodePng(std::string_view bytes) {
    if (!pngHasEnd(bytes)) return damaged("png: truncated");
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        return damaged(std::string("png: ") + image.message);
    }
    if (!sizeAllowed(image.width, image.height)) {
        png_image_free(&image);
        return damaged("png: image too large");
    }
    image.format = PNG_FORMAT_RGBA;
    Bitmap out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        std::string message = image.message;
        png_image_free(&image);
        return damaged("png: " + message);
    }
    png_image_free(&image);
    return out;
}

bool validBitmap(const Bitmap& bitmap) {
    return !bitmap.empty() &&
           bitmap.rgba.size() == static_cast<std::size_t>(bitmap.width) * bitmap.height * 4;
}

// ---- JPEG. libjpeg reports errors by calling error_exit, which must not return; we longjmp
// back to the setjmp in the calling function. Everything that changes after setjmp lives in
// the heap-allocated state, so no local is left indeterminate by the jump.

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    bool truncated = false;
    char message[JMSG_LENGTH_MAX] = {};
};

extern "C" void jpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

extern "C" void jpegEmitMessage(j_common_ptr cinfo, int level) {
    // A missing end of data is only a warning to libjpeg, which then pads the picture with
    // grey; for us a truncated file is damaged.
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) {
        reinterpret_cast<JpegError*>(cinfo->err)->truncated = true;
    }
}

extern "C" void jpegOutputMessage(j_common_ptr) {}

struct JpegDecodeState {
    jpeg_decompress_struct cinfo;
    JpegError err;
    Bitmap out;
    std::vector<std::uint8_t> row;
    bool created = false;

    ~JpegDecodeState() {
        if (created) jpeg_destroy_decompress(&cinfo);
    }
};

void cmykToRgba(const std::uint8_t* cmyk, std::uint8_t* rgba, int width, bool inverted) {
    for (int x = 0; x < width; ++x) {
        int c = cmyk[x * 4], m = cmyk[x * 4 + 1], y = cmyk[x * 4 + 2], k = cmyk[x * 4 + 3];
        if (!inverted) {
            c = 255 - c; m = 255 - m; y = 255 - y; k = 255 - k;
        }
        // Inverted (Adobe) CMYK stores 255 - ink, so the colour is simply the product.
        rgba[x * 4] = static_cast<std::uint8_t>(c * k / 255);
        rgba[x * 4 + 1] = static_cast<std::uint8_t>(m * k / 255);
        rgba[x * 4 + 2] = static_cast<std::uint8_t>(y * k / 255);
        rgba[x * 4 + 3] = 255;
    }
}

Result<Bitmap> decodeJpeg(std::string_view bytes) {
    auto state = std::make_unique<JpegDecodeState>();
    JpegDecodeState* s = state.get();
    s->cinfo.err = jpeg_std_error(&s->err.mgr);
    s->err.mgr.error_exit = jpegErrorExit;
    s->err.mgr.emit_message = jpegEmitMessage;
    s->err.mgr.output_message = jpegOutputMessage;
    if (setjmp(s->err.jump)) {
        return damaged(std::string("jpeg: ") + s->err.message);
    }
    jpeg_create_decompress(&s->cinfo);
    s->created = true;
    jpeg_mem_src(&s->cinfo, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&s->cinfo, TRUE);
    if (s->err.truncated) return damaged("jpeg: truncated header");
    if (!sizeAllowed(s->cinfo.image_width, s->cinfo.image_height)) {
        return damaged("jpeg: image too large");
    }
    const bool cmyk = s->cinfo.jpeg_color_space == JCS_CMYK || s->cinfo.jpeg_color_space == JCS_YCCK;
    s->cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&s->cinfo);
    const int width = static_cast<int>(s->cinfo.output_width);
    const int height = static_cast<int>(s->cinfo.output_height);
    s->out.width = width;
    s->out.height = height;
    s->out.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    s->row.resize(static_cast<std::size_t>(width) * 4);
    while (s->cinfo.output_scanline < s->cinfo.output_height) {
        std::uint8_t* dest = s->out.rgba.data() + static_cast<std::size_t>(s->cinfo.output_scanline) * width * 4;
        JSAMPROW rowPointer = cmyk ? s->row.data() : dest;
        if (jpeg_read_scanlines(&s->cinfo, &rowPointer, 1) != 1) return damaged("jpeg: no scanline");
        if (s->err.truncated) return damaged("jpeg: truncated data");
        if (cmyk) cmykToRgba(s->row.data(), dest, width, s->cinfo.saw_Adobe_marker);
    }
    jpeg_finish_decompress(&s->cinfo);
    if (s->err.truncated) return damaged("jpeg: truncated data");
    return std::move(s->out);
}

struct JpegEncodeState {
    jpeg_compress_struct cinfo;
    JpegError err;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<std::uint8_t> row;
    bool created = false;

    ~JpegEncodeState() {
        if (created) jpeg_destroy_compress(&cinfo);
        std::free(buffer);
    }
};

}  // namespace

Result<Bitmap> decodeImage(std::string_view bytes) {
    if (startsWith(bytes, kPngSignature, sizeof kPngSignature)) return decodePng(bytes);
    if (startsWith(bytes, kJpegSignature, sizeof kJpegSignature)) return decodeJpeg(bytes);
    return Error(ErrorCode::Unsupported, "not a PNG or JPEG image");
}

Result<Bitmap> decodeImageFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return Error(ErrorCode::NotFound, "no image file at " + path.string());
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return Error(ErrorCode::IoError, "cannot open " + path.string());
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return Error(ErrorCode::IoError, "cannot read " + path.string());
    return decodeImage(bytes);
}

Result<std::string> encodeJpeg(const Bitmap& bitmap, double quality) {
    if (!validBitmap(bitmap)) return Error(ErrorCode::InvalidArgument, "jpeg: empty or malformed bitmap");
    if (!std::isfinite(quality)) quality = 1.0;
    const int q = std::clamp(static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100.0)), 1, 100);

    auto state = std::make_unique<JpegEncodeState>();
    JpegEncodeState* s = state.get();
    s->cinfo.err = jpeg_std_error(&s->err.mgr);
    s->err.mgr.error_exit = jpegErrorExit;
    s->err.mgr.emit_message = jpegEmitMessage;
    s->err.mgr.output_message = jpegOutputMessage;
    if (setjmp(s->err.jump)) {
        return Error(ErrorCode::Unknown, std::string("jpeg: ") + s->err.message);
    }
    jpeg_create_compress(&s->cinfo);
    s->created = true;
    jpeg_mem_dest(&s->cinfo, &s->buffer, &s->size);
    s->cinfo.image_width = static_cast<JDIMENSION>(bitmap.width);
    s->cinfo.image_height = static_cast<JDIMENSION>(bitmap.height);
    s->cinfo.input_components = 3;
    s->cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&s->cinfo);
    jpeg_set_quality(&s->cinfo, q, TRUE);
    jpeg_start_compress(&s->cinfo, TRUE);
    s->row.resize(static_cast<std::size_t>(bitmap.width) * 3);
    const std::uint8_t* src = bitmap.rgba.data();
    while (s->cinfo.next_scanline < s->cinfo.image_height) {
        const std::uint8_t* p = src + static_cast<std::size_t>(s->cinfo.next_scanline) * bitmap.width * 4;
        // JPEG has no alpha: what is transparent comes out as if drawn over black, as the
        // platform's premultiplied images do when they drop their alpha.
        for (int x = 0; x < bitmap.width; ++x) {
            const unsigned a = p[x * 4 + 3];
            for (int c = 0; c < 3; ++c) {
                s->row[x * 3 + c] = static_cast<std::uint8_t>((p[x * 4 + c] * a + 127) / 255);
            }
        }
        JSAMPROW rowPointer = s->row.data();
        jpeg_write_scanlines(&s->cinfo, &rowPointer, 1);
    }
    jpeg_finish_compress(&s->cinfo);
    return std::string(reinterpret_cast<const char*>(s->buffer), s->size);
}

Result<std::string> encodePng(const Bitmap& bitmap) {
    if (!validBitmap(bitmap)) return Error(ErrorCode::InvalidArgument, "png: empty or malformed bitmap");
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(bitmap.width);
    image.height = static_cast<png_uint_32>(bitmap.height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, bitmap.rgba.data(), 0, nullptr)) {
        return Error(ErrorCode::Unknown, std::string("png: ") + image.message);
    }
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, bitmap.rgba.data(), 0, nullptr)) {
        return Error(ErrorCode::Unknown, std::string("png: ") + image.message);
    }
    out.resize(size);
    return out;
}

namespace {

// Premultiplied 16.16-free working copy: interpolating straight colours would let the colour
// of fully transparent pixels bleed into the edges of what is visible.
struct Premultiplied {
    int width = 0;
    int height = 0;
    std::vector<float> px;  // r, g, b, a; colours premultiplied
};

Premultiplied premultiply(const Bitmap& b) {
    Premultiplied p{b.width, b.height, std::vector<float>(b.rgba.size())};
    for (std::size_t i = 0; i < b.rgba.size(); i += 4) {
        const float a = b.rgba[i + 3] / 255.0f;
        p.px[i] = b.rgba[i] * a;
        p.px[i + 1] = b.rgba[i + 1] * a;
        p.px[i + 2] = b.rgba[i + 2] * a;
        p.px[i + 3] = b.rgba[i + 3];
    }
    return p;
}

// Halves one or both sides by averaging 2x2 blocks (an odd last column/row folds into its
// neighbour), so that a large reduction does not skip most of the source.
Premultiplied halve(const Premultiplied& s, bool halveX, bool halveY) {
    Premultiplied d;
    d.width = halveX ? s.width / 2 : s.width;
    d.height = halveY ? s.height / 2 : s.height;
    d.px.assign(static_cast<std::size_t>(d.width) * d.height * 4, 0.0f);
    for (int y = 0; y < d.height; ++y) {
        const int y0 = halveY ? y * 2 : y;
        const int y1 = halveY ? std::min(y0 + 1, s.height - 1) : y0;
        for (int x = 0; x < d.width; ++x) {
            const int x0 = halveX ? x * 2 : x;
            const int x1 = halveX ? std::min(x0 + 1, s.width - 1) : x0;
            for (int c = 0; c < 4; ++c) {
                const float sum = s.px[(static_cast<std::size_t>(y0) * s.width + x0) * 4 + c] +
                                  s.px[(static_cast<std::size_t>(y0) * s.width + x1) * 4 + c] +
                                  s.px[(static_cast<std::size_t>(y1) * s.width + x0) * 4 + c] +
                                  s.px[(static_cast<std::size_t>(y1) * s.width + x1) * 4 + c];
                d.px[(static_cast<std::size_t>(y) * d.width + x) * 4 + c] = sum / 4.0f;
            }
        }
    }
    return d;
}

// premultiply() then halve() in one pass over the bitmap, with the same arithmetic, so that a
// large photo never needs its whole premultiplied copy (four floats a pixel).
Premultiplied premultiplyHalved(const Bitmap& b, bool halveX, bool halveY) {
    Premultiplied d;
    d.width = halveX ? b.width / 2 : b.width;
    d.height = halveY ? b.height / 2 : b.height;
    d.px.assign(static_cast<std::size_t>(d.width) * d.height * 4, 0.0f);
    auto at = [&](int x, int y, float out[4]) {
        const std::uint8_t* p = b.rgba.data() + (static_cast<std::size_t>(y) * b.width + x) * 4;
        const float a = p[3] / 255.0f;
        out[0] = p[0] * a;
        out[1] = p[1] * a;
        out[2] = p[2] * a;
        out[3] = p[3];
    };
    float q[4][4];
    for (int y = 0; y < d.height; ++y) {
        const int y0 = halveY ? y * 2 : y;
        const int y1 = halveY ? std::min(y0 + 1, b.height - 1) : y0;
        for (int x = 0; x < d.width; ++x) {
            const int x0 = halveX ? x * 2 : x;
            const int x1 = halveX ? std::min(x0 + 1, b.width - 1) : x0;
            at(x0, y0, q[0]);
            at(x1, y0, q[1]);
            at(x0, y1, q[2]);
            at(x1, y1, q[3]);
            float* o = &d.px[(static_cast<std::size_t>(y) * d.width + x) * 4];
            for (int c = 0; c < 4; ++c) o[c] = (q[0][c] + q[1][c] + q[2][c] + q[3][c]) / 4.0f;
        }
    }
    return d;
}

}  // namespace

Bitmap scaleBitmap(const Bitmap& bitmap, int width, int height) {
    if (width <= 0 || height <= 0 || !validBitmap(bitmap)) return Bitmap{};
    if (width == bitmap.width && height == bitmap.height) return bitmap;

    const bool halveX = bitmap.width >= width * 2;
    const bool halveY = bitmap.height >= height * 2;
    Premultiplied src = halveX || halveY ? premultiplyHalved(bitmap, halveX, halveY) : premultiply(bitmap);
    while (src.width >= width * 2 || src.height >= height * 2) {
        src = halve(src, src.width >= width * 2, src.height >= height * 2);
    }

    Bitmap out;
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    const float sx = static_cast<float>(src.width) / width;
    const float sy = static_cast<float>(src.height) / height;
    for (int y = 0; y < height; ++y) {
        // Sample at pixel centres so that both edges of the image map onto each other.
        const float fy = std::clamp((y + 0.5f) * sy - 0.5f, 0.0f, static_cast<float>(src.height - 1));
        const int y0 = static_cast<int>(fy);
        const int y1 = std::min(y0 + 1, src.height - 1);
        const float wy = fy - y0;
        for (int x = 0; x < width; ++x) {
            const float fx = std::clamp((x + 0.5f) * sx - 0.5f, 0.0f, static_cast<float>(src.width - 1));
            const int x0 = static_cast<int>(fx);
            const int x1 = std::min(x0 + 1, src.width - 1);
            const float wx = fx - x0;
            float v[4];
            for (int c = 0; c < 4; ++c) {
                auto at = [&](int px, int py) {
                    return src.px[(static_cast<std::size_t>(py) * src.width + px) * 4 + c];
                };
                const float top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * wx;
                const float bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * wx;
                v[c] = top + (bottom - top) * wy;
            }
            std::uint8_t* d = out.rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            const float a = v[3];
            d[3] = static_cast<std::uint8_t>(std::clamp(std::lround(a), 0l, 255l));
            for (int c = 0; c < 3; ++c) {
                const float straight = a > 0.0f ? v[c] * 255.0f / a : 0.0f;
                d[c] = static_cast<std::uint8_t>(std::clamp(std::lround(straight), 0l, 255l));
            }
        }
    }
    return out;
}

}  // namespace platform::media
