#include "platform/media/ImageCodec.h"

#include <png.h>
#include <zlib.h>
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
#include <optional>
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

// Where a decoder puts its rows (straight RGBA, top to bottom): rowAt(y) is the buffer for row y
// and rowDone(y) follows once it is filled.
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void begin(int width, int height) = 0;
    virtual std::uint8_t* rowAt(int y) = 0;
    virtual void rowDone(int y) = 0;
};

// The whole picture.
class BitmapSink final : public RowSink {
public:
    void begin(int width, int height) override {
        out.width = width;
        out.height = height;
        out.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    }
    std::uint8_t* rowAt(int y) override { return out.rgba.data() + static_cast<std::size_t>(y) * out.width * 4; }
    void rowDone(int) override {}

    Bitmap out;
};

// The picture reduced by a whole factor as its rows come: each pixel the average of a square
// block (colours weighted by their alpha, so that what is transparent does not bleed into its
// edges), the rows and columns left over at the far edges dropped. Keeps one row of sums.
class ReducingSink final : public RowSink {
public:
    // Reduces so that the shorter side keeps at least `side` pixels.
    explicit ReducingSink(int side) : side_(side) {}

    void begin(int width, int height) override {
        factor_ = std::max(1, std::min(width, height) / std::max(1, side_));
        width_ = width;
        out.width = std::max(1, width / factor_);
        out.height = std::max(1, height / factor_);
        out.rgba.assign(static_cast<std::size_t>(out.width) * out.height * 4, 0);
        row_.resize(static_cast<std::size_t>(width) * 4);
        sums_.assign(static_cast<std::size_t>(out.width) * 4, 0);
    }
    std::uint8_t* rowAt(int) override { return row_.data(); }
    void rowDone(int y) override {
        const int outY = y / factor_;
        if (outY >= out.height) return;
        const int used = std::min(width_, out.width * factor_);
        for (int x = 0; x < used; ++x) {
            const std::uint8_t* p = &row_[static_cast<std::size_t>(x) * 4];
            std::uint64_t* sum = &sums_[static_cast<std::size_t>(x / factor_) * 4];
            sum[0] += p[0] * p[3];
            sum[1] += p[1] * p[3];
            sum[2] += p[2] * p[3];
            sum[3] += p[3];
        }
        if ((y + 1) % factor_ != 0) return;
        const std::uint64_t block = static_cast<std::uint64_t>(factor_) * factor_;
        std::uint8_t* dest = &out.rgba[static_cast<std::size_t>(outY) * out.width * 4];
        for (int x = 0; x < out.width; ++x) {
            std::uint64_t* sum = &sums_[static_cast<std::size_t>(x) * 4];
            const std::uint64_t alpha = sum[3];
            for (int c = 0; c < 3; ++c) dest[x * 4 + c] = static_cast<std::uint8_t>(alpha ? (sum[c] + alpha / 2) / alpha : 0);
            dest[x * 4 + 3] = static_cast<std::uint8_t>((alpha + block / 2) / block);
            std::fill(sum, sum + 4, 0);
        }
    }

    Bitmap out;

private:
    int side_;
    int factor_ = 1;
    int width_ = 0;
    std::vector<std::uint8_t> row_;
    std::vector<std::uint64_t> sums_;
};

struct JpegDecodeState {
    jpeg_decompress_struct cinfo;
    JpegError err;
    std::vector<std::uint8_t> cmykRow;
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

// The smallest of libjpeg's scalings (n/8) that keeps the shorter side at least `side` pixels
// (it rounds up); none below 8/8.
unsigned jpegScale(unsigned shorterSide, int side) {
    for (unsigned n = 1; n < 8; ++n)
        if ((static_cast<std::uint64_t>(shorterSide) * n + 7) / 8 >= static_cast<std::uint64_t>(side)) return n;
    return 8;
}

// Decodes the JPEG whose source `setSource` gives libjpeg into `sink`, scaled while decoding so
// that its shorter side keeps at least `side` pixels (0: at full size).
template <class SetSource>
Result<void> decodeJpeg(SetSource setSource, int side, RowSink& sink) {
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
    setSource(&s->cinfo);
    jpeg_read_header(&s->cinfo, TRUE);
    if (s->err.truncated) return damaged("jpeg: truncated header");
    if (!sizeAllowed(s->cinfo.image_width, s->cinfo.image_height)) {
        return damaged("jpeg: image too large");
    }
    const bool cmyk = s->cinfo.jpeg_color_space == JCS_CMYK || s->cinfo.jpeg_color_space == JCS_YCCK;
    s->cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    if (side > 0) {
        s->cinfo.scale_num = jpegScale(std::min(s->cinfo.image_width, s->cinfo.image_height), side);
        s->cinfo.scale_denom = 8;
    }
    jpeg_start_decompress(&s->cinfo);
    const int width = static_cast<int>(s->cinfo.output_width);
    sink.begin(width, static_cast<int>(s->cinfo.output_height));
    if (cmyk) s->cmykRow.resize(static_cast<std::size_t>(width) * 4);
    while (s->cinfo.output_scanline < s->cinfo.output_height) {
        const int y = static_cast<int>(s->cinfo.output_scanline);
        std::uint8_t* dest = sink.rowAt(y);
        JSAMPROW rowPointer = cmyk ? s->cmykRow.data() : dest;
        if (jpeg_read_scanlines(&s->cinfo, &rowPointer, 1) != 1) return damaged("jpeg: no scanline");
        if (s->err.truncated) return damaged("jpeg: truncated data");
        if (cmyk) cmykToRgba(s->cmykRow.data(), dest, width, s->cinfo.saw_Adobe_marker);
        sink.rowDone(y);
    }
    jpeg_finish_decompress(&s->cinfo);
    if (s->err.truncated) return damaged("jpeg: truncated data");
    return {};
}

Result<Bitmap> decodeJpeg(std::string_view bytes) {
    BitmapSink sink;
    auto decoded = decodeJpeg(
        [&](j_decompress_ptr cinfo) {
            jpeg_mem_src(cinfo, reinterpret_cast<const unsigned char*>(bytes.data()),
                         static_cast<unsigned long>(bytes.size()));
        },
        0, sink);
    if (!decoded) return decoded.error();
    return std::move(sink.out);
}

// ---- PNG read row by row (libpng's full interface, which reports errors by longjmp, handled as
// libjpeg's are), for pictures reduced as they are read.

struct PngReadState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::FILE* file = nullptr;
    std::jmp_buf jump;
    std::string message;

    ~PngReadState() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (file) std::fclose(file);
    }
};

extern "C" void pngReadError(png_structp png, png_const_charp message) {
    auto* s = static_cast<PngReadState*>(png_get_error_ptr(png));
    s->message = message ? message : "damaged";
    std::longjmp(s->jump, 1);
}

extern "C" void pngReadWarning(png_structp, png_const_charp) {}

// Reads the PNG file into `sink` row by row, as straight RGBA. An interlaced picture comes in
// several passes over the whole picture, which no row-by-row reader can reduce: `interlaced`
// is set and nothing is read.
Result<void> readPngRows(const std::filesystem::path& path, RowSink& sink, bool& interlaced) {
    auto state = std::make_unique<PngReadState>();
    PngReadState* s = state.get();
    s->file = std::fopen(path.c_str(), "rb");
    if (!s->file) return Error(ErrorCode::IoError, "cannot open " + path.string());
    s->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, s, pngReadError, pngReadWarning);
    if (!s->png) return Error(ErrorCode::Unknown, "png: no memory");
    s->info = png_create_info_struct(s->png);
    if (!s->info) return Error(ErrorCode::Unknown, "png: no memory");
    if (setjmp(s->jump)) return damaged("png: " + s->message);
    png_init_io(s->png, s->file);
    png_read_info(s->png, s->info);
    const png_uint_32 width = png_get_image_width(s->png, s->info);
    const png_uint_32 height = png_get_image_height(s->png, s->info);
    if (!sizeAllowed(width, height)) return damaged("png: image too large");
    interlaced = png_get_interlace_type(s->png, s->info) != PNG_INTERLACE_NONE;
    if (interlaced) return {};
    // Whatever the colour type and depth: 8-bit RGBA.
    png_set_expand(s->png);
    png_set_strip_16(s->png);
    png_set_gray_to_rgb(s->png);
    png_set_add_alpha(s->png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(s->png, s->info);
    if (png_get_rowbytes(s->png, s->info) != static_cast<std::size_t>(width) * 4) return damaged("png: unexpected layout");
    sink.begin(static_cast<int>(width), static_cast<int>(height));
    for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(s->png, sink.rowAt(static_cast<int>(y)), nullptr);
        sink.rowDone(static_cast<int>(y));
    }
    // Up to the end chunk, so that a file cut after its pixels is found damaged too.
    png_read_end(s->png, nullptr);
    return {};
}

// A whole picture reduced in the same way.
Bitmap reduced(const Bitmap& bitmap, int side) {
    ReducingSink sink(side);
    sink.begin(bitmap.width, bitmap.height);
    for (int y = 0; y < bitmap.height; ++y) {
        std::memcpy(sink.rowAt(y), bitmap.rgba.data() + static_cast<std::size_t>(y) * bitmap.width * 4,
                    static_cast<std::size_t>(bitmap.width) * 4);
        sink.rowDone(y);
    }
    return std::move(sink.out);
}

// ---- Sizes from headers.

// Reads pieces of a file at any offset: up to `n` bytes at `at`, fewer at the end.
struct FileReader {
    explicit FileReader(const std::filesystem::path& path) : file(std::fopen(path.c_str(), "rb"), &std::fclose) {}
    std::string operator()(std::uint64_t at, std::size_t n) {
        std::string piece(n, '\0');
        if (fseeko(file.get(), static_cast<off_t>(at), SEEK_SET) != 0) return {};
        piece.resize(std::fread(piece.data(), 1, n, file.get()));
        return piece;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file;
};

// Each step of a walk over a JPEG's segments moves at least one byte; a header needs a few
// dozen. The cap bounds what damaged data can cost.
constexpr int kMaxHeaderSteps = 1 << 16;

// The size in the header `read(at, n)` gives (up to n bytes at offset `at`, fewer at the end).
template <class Read>
std::optional<PixelSize> headerSize(Read&& read) {
    auto u8 = [](const std::string& b, std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(b[i])); };
    const std::string head = read(0, 24);
    if (head.size() >= 24 && startsWith(head, kPngSignature, sizeof kPngSignature) && head.compare(12, 4, "IHDR") == 0) {
        const int w = static_cast<int>((u8(head, 16) << 24) | (u8(head, 17) << 16) | (u8(head, 18) << 8) | u8(head, 19));
        const int h = static_cast<int>((u8(head, 20) << 24) | (u8(head, 21) << 16) | (u8(head, 22) << 8) | u8(head, 23));
        if (w > 0 && h > 0) return PixelSize{w, h};
        return std::nullopt;
    }
    if (head.size() < 4 || u8(head, 0) != 0xFF || u8(head, 1) != 0xD8) return std::nullopt;
    std::uint64_t at = 2;
    for (int step = 0; step < kMaxHeaderSteps; ++step) {
        const std::string b = read(at, 10);
        if (b.size() < 10) return std::nullopt;
        if (u8(b, 0) != 0xFF) {
            ++at;
            continue;
        }
        const unsigned marker = u8(b, 1);
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        const unsigned length = (u8(b, 2) << 8) | u8(b, 3);
        const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            const int h = static_cast<int>((u8(b, 5) << 8) | u8(b, 6));
            const int w = static_cast<int>((u8(b, 7) << 8) | u8(b, 8));
            if (w > 0 && h > 0) return PixelSize{w, h};
            return std::nullopt;
        }
        if (length < 2) return std::nullopt;
        at += 2 + length;
    }
    return std::nullopt;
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

std::optional<PixelSize> imageSize(std::string_view bytes) {
    return headerSize([&](std::uint64_t at, std::size_t n) {
        return at < bytes.size() ? std::string(bytes.substr(static_cast<std::size_t>(at), n)) : std::string();
    });
}

std::optional<PixelSize> imageFileSize(const std::filesystem::path& path) {
    FileReader read(path);
    if (!read.file) return std::nullopt;
    return headerSize(read);
}

Result<PixelSize> probeImageFile(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    FileReader readAt(path);
    std::FILE* in = readAt.file.get();
    if (!in) return Error(ErrorCode::IoError, "cannot open " + name);
    auto size = headerSize(readAt);
    if (!size) return Error(ErrorCode::Unsupported, "not a PNG or JPEG picture: " + name);
    if (!sizeAllowed(static_cast<std::uint32_t>(size->width), static_cast<std::uint32_t>(size->height)))
        return damaged("too large to decode: " + name);
    // Whole to its end: a PNG's chunks are stepped over up to the end chunk; a JPEG that does not
    // end with its end marker (cut short, or with something after it) is decoded at the smallest
    // scaling to tell which.
    if (readAt(0, 1) == "\x89") {
        std::uint64_t at = sizeof kPngSignature;
        for (;;) {
            const std::string chunk = readAt(at, 8);
            if (chunk.size() < 8) return damaged("cut short: " + name);
            if (chunk.compare(4, 4, "IEND") == 0) return *size;
            const auto* p = reinterpret_cast<const unsigned char*>(chunk.data());
            at += 12 + ((std::uint64_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3]);
        }
    }
    if (fseeko(in, -2, SEEK_END) == 0 && std::fgetc(in) == 0xFF && std::fgetc(in) == 0xD9) return *size;
    std::rewind(in);
    ReducingSink sink(1);
    auto decoded = decodeJpeg([&](j_decompress_ptr cinfo) { jpeg_stdio_src(cinfo, in); }, 1, sink);
    if (!decoded) return damaged(name + ": " + decoded.error().message);
    return *size;
}

Result<Bitmap> decodeImageFileThumbnail(const std::filesystem::path& path, int side) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return Error(ErrorCode::NotFound, "no image file at " + path.string());
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!in) return Error(ErrorCode::IoError, "cannot open " + path.string());
    unsigned char signature[sizeof kPngSignature] = {};
    const std::size_t got = std::fread(signature, 1, sizeof signature, in.get());
    const std::string_view head(reinterpret_cast<const char*>(signature), got);
    ReducingSink sink(side);
    if (startsWith(head, kJpegSignature, sizeof kJpegSignature)) {
        std::rewind(in.get());
        auto decoded = decodeJpeg([&](j_decompress_ptr cinfo) { jpeg_stdio_src(cinfo, in.get()); }, side, sink);
        if (!decoded) return decoded.error();
        return std::move(sink.out);
    }
    if (!startsWith(head, kPngSignature, sizeof kPngSignature)) return Error(ErrorCode::Unsupported, "not a PNG or JPEG image");
    in.reset();
    bool interlaced = false;
    auto read = readPngRows(path, sink, interlaced);
    if (!read) return read.error();
    if (!interlaced) return std::move(sink.out);
    auto whole = decodeImageFile(path);
    if (!whole) return whole.error();
    return reduced(*whole, side);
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

namespace {

// ---- PNG written fast: rows as they are, no alpha when everything is opaque (a screen is), at
// zlib's fastest level, through libpng's full interface (the simplified one picks its own
// filters and level). About a third of the work of the compact form for a screen, and a file
// a little larger.

struct PngWriteState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::jmp_buf jump;
    std::string message;
    std::string out;

    ~PngWriteState() {
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    }
};

extern "C" void pngWriteError(png_structp png, png_const_charp message) {
    auto* s = static_cast<PngWriteState*>(png_get_error_ptr(png));
    s->message = message ? message : "cannot write";
    std::longjmp(s->jump, 1);
}

extern "C" void pngWriteData(png_structp png, png_bytep data, png_size_t length) {
    static_cast<PngWriteState*>(png_get_io_ptr(png))->out.append(reinterpret_cast<const char*>(data), length);
}

extern "C" void pngFlush(png_structp) {}

Result<std::string> encodePngFast(const Bitmap& bitmap) {
    auto state = std::make_unique<PngWriteState>();
    PngWriteState* s = state.get();
    s->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, s, pngWriteError, pngReadWarning);
    if (!s->png) return Error(ErrorCode::Unknown, "png: no memory");
    s->info = png_create_info_struct(s->png);
    if (!s->info) return Error(ErrorCode::Unknown, "png: no memory");
    if (setjmp(s->jump)) return Error(ErrorCode::Unknown, "png: " + s->message);
    bool opaque = true;
    for (std::size_t i = 3; i < bitmap.rgba.size() && opaque; i += 4) opaque = bitmap.rgba[i] == 255;
    png_set_write_fn(s->png, s, pngWriteData, pngFlush);
    png_set_IHDR(s->png, s->info, static_cast<png_uint_32>(bitmap.width), static_cast<png_uint_32>(bitmap.height), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(s->png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(s->png, Z_BEST_SPEED);
    png_write_info(s->png, s->info);
    // The rows stay RGBA: libpng leaves out the fourth byte of each pixel.
    if (opaque) png_set_filler(s->png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < bitmap.height; ++y)
        png_write_row(s->png, bitmap.rgba.data() + static_cast<std::size_t>(y) * bitmap.width * 4);
    png_write_end(s->png, nullptr);
    return std::move(s->out);
}

}  // namespace

Result<std::string> encodePng(const Bitmap& bitmap, PngEncoding encoding) {
    if (!validBitmap(bitmap)) return Error(ErrorCode::InvalidArgument, "png: empty or malformed bitmap");
    if (encoding == PngEncoding::Fast) return encodePngFast(bitmap);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(bitmap.width);
    image.height = static_cast<png_uint_32>(bitmap.height);
    image.format = PNG_FORMAT_RGBA;
    // Encoded once into room for half the pixels' bytes, which a picture worth writing as PNG
    // takes; again into the room it says it needs when it needs more.
    std::string out(bitmap.rgba.size() / 2 + 4096, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        png_alloc_size_t size = out.size();
        if (png_image_write_to_memory(&image, out.data(), &size, 0, bitmap.rgba.data(), 0, nullptr)) {
            out.resize(size);
            return out;
        }
        if (size <= out.size()) break;   // failed for another reason than room
        out.assign(size, '\0');
        png_image_free(&image);
        image.warning_or_error = 0;
    }
    return Error(ErrorCode::Unknown, std::string("png: ") + image.message);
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
