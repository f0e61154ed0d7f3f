/*
 * Finds, makes and decodes images. Factory functions fill a Source with a kind, a pixel size and a
 * scale, and an Image wraps it together with its own caps and rendering mode. Lookup by name goes
 * through a process-wide registry: first the cache of images already made, then an index of the
 * resource folder that is built on first use. File-based sources usually need only their header
 * read at creation, and bitmap() produces the pixels on the first request and keeps them in the
 * Source, where variants of one image share them.
 */
#include "platform/ui/Image.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessState.h"
#include "platform/ui/GraphicsContext.h"

#include <cstdio>
#include <memory>

#include <system_error>
#include <unordered_map>

namespace platform::ui {

namespace fs = std::filesystem;

namespace {

// Valid for one root only: index() compares the stored root with the current resource path and
// scans again when they differ.
struct ResourceIndex {
    fs::path root;
    // name without scale suffix and extension -> files found, best first after sorting
    std::unordered_map<std::string, std::vector<fs::path>> files;
};

// State shared by the whole process. Missing names have their own map because named() caches only
// images, yet should log each absent name once.
struct Registry {
    std::unordered_map<std::string, std::shared_ptr<Image>> named;
    std::unordered_map<std::string, bool> missingLogged;
    std::optional<ResourceIndex> index;
    Image::Rasterizer rasterizer;
};

// The static reference is bound once, so the reset function assigns an empty Registry into the
// same object instead of replacing it. A reset also drops the rasterizer.
Registry& registry() {
    static Registry& kept = ProcessState::keep("ui.images", new Registry, [](Registry& r) { r = Registry{}; });
    return kept;
}

// The index and the name parsing share this test, so a dot inside a name does no harm: "v1.2" has
// the extension ".2", is not cut, and still matches the file "v1.2.png".
bool isImageExtension(const std::string& ext) {
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".PNG" || ext == ".JPG";
}

// "a@2x.png" -> ("a", 2); "a.png" -> ("a", 1)
std::pair<std::string, double> splitScale(const std::string& stem) {
    for (auto [suffix, scale] : {std::pair{"@2x", 2.0}, std::pair{"@3x", 3.0}}) {
        std::string s = suffix;
        // The stem must be longer than the suffix, so a file called just "@2x.png" keeps "@2x" as
        // its name at scale 1 and no empty name enters the index.
        if (stem.size() > s.size() && stem.compare(stem.size() - s.size(), s.size(), s) == 0)
            return {stem.substr(0, stem.size() - s.size()), scale};
    }
    return {stem, 1.0};
}

double scaleOfPath(const fs::path& p) { return splitScale(p.stem().string()).second; }

// Returns the index for the current resource root, scanning the disk only when there is none or
// the root has changed. The reference points into the registry, so it must not be used after
// clearCache() or a later rescan.
const ResourceIndex& index() {
    auto& reg = registry();
    fs::path root = paths::resources();
    if (reg.index && reg.index->root == root) return *reg.index;
    ResourceIndex idx;
    idx.root = root;
    auto add = [&](const fs::path& file) {
        if (!isImageExtension(file.extension().string())) return;
        auto [name, scale] = splitScale(file.stem().string());
        idx.files[name].push_back(file);
    };
    // The error_code overloads keep a missing folder or a failed step from throwing. A scan that
    // fails midway just ends, and the files found up to then stay in the index.
    std::error_code ec;
    fs::path images = root / "images";
    if (fs::is_directory(images, ec)) {
        for (auto it = fs::recursive_directory_iterator(images, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->is_regular_file(ec)) add(it->path());
    }
    // This pass does not descend: files under images/ were collected above, and a second recursive
    // walk would list them twice.
    if (fs::is_directory(root, ec)) {
        for (auto it = fs::directory_iterator(root, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
            if (it->is_regular_file(ec)) add(it->path());
    }
    // Prefer @2x, then @3x, then plain; PNG before JPEG; images/ before the root.
    for (auto& [name, list] : idx.files) {
        std::sort(list.begin(), list.end(), [&](const fs::path& a, const fs::path& b) {
            // Lower is better. Scale weighs 4, file type 2 and folder 1, so a later criterion
            // can't outweigh an earlier one. A @2x PNG scores 0 in images/ and 1 in the root, a
            // @2x JPEG in images/ 2, a @3x PNG there 4 and a plain one 8.
            auto rank = [&](const fs::path& p) {
                double s = scaleOfPath(p);
                int r = s == 2 ? 0 : s == 3 ? 1 : 2;
                r = r * 4 + (p.extension() == ".png" ? 0 : 1) * 2;
                r += p.parent_path() == root ? 1 : 0;
                return r;
            };
            int ra = rank(a), rb = rank(b);
            // Equal ranks fall back to path order, so the choice doesn't depend on the order in
            // which the directory was read.
            return ra != rb ? ra < rb : a < b;
        });
    }
    reg.index = std::move(idx);
    return *reg.index;
}

bool sniffFile(const fs::path& p, int& w, int& h) {
    // A list of pictures sniffs many files in a row: only their headers are read.
    if (auto size = media::imageFileSize(p)) {
        w = size->width;
        h = size->height;
        return true;
    }
    // When the header gives no size, the whole file is decoded just to measure it. These pixels
    // are dropped, and bitmap() decodes again if they are needed.
    auto bmp = media::decodeImageFile(p);
    if (!bmp) return false;
    w = bmp->width;
    h = bmp->height;
    return true;
}

std::shared_ptr<Image> imageFromPath(const fs::path& p, double scale, const std::string& name) {
    int w = 0, h = 0;
    if (!sniffFile(p, w, h)) return nullptr;
    auto src = std::make_shared<Image::Source>();
    src->kind = Image::Kind::File;
    src->name = name;
    src->path = p;
    src->pixelSize = {double(w), double(h)};
    src->scale = scale > 0 ? scale : scaleOfPath(p);
    return std::make_shared<Image>(src);
}

}  // namespace

Image::Image(std::shared_ptr<Source> source) : source_(std::move(source)) {}

// The cache key is the string exactly as requested, so "a" and "a.png" are separate entries and
// give separate objects even when they lead to the same file.
std::shared_ptr<Image> Image::named(const std::string& requested) {
    auto& reg = registry();
    if (requested.empty()) return nullptr;
    if (auto it = reg.named.find(requested); it != reg.named.end()) return it->second;
    std::string name = requested;
    std::string wantedExt;
    fs::path asPath(requested);
    if (isImageExtension(asPath.extension().string())) {
        wantedExt = asPath.extension().string();
        name = requested.substr(0, requested.size() - wantedExt.size());
    }
    // A scale suffix in the request is dropped as well: "a@3x" looks up "a" and gets the
    // best-ranked file, which may be the @2x one.
    name = splitScale(name).first;
    const auto& idx = index();
    auto it = idx.files.find(name);
    if (it == idx.files.end()) {
        if (!reg.missingLogged[requested]) {
            reg.missingLogged[requested] = true;
            logLine("ui", "no image named \"" + requested + "\"");
        }
        return nullptr;
    }
    // front() is valid because an index entry comes into being only when a file is pushed into it.
    const fs::path* chosen = &it->second.front();
    // The list is sorted, so the first match is the best file of that type. If none has the wanted
    // extension, the best file overall stays chosen: "a.jpg" can return "a.png".
    if (!wantedExt.empty())
        for (const auto& p : it->second)
            if (p.extension() == wantedExt) { chosen = &p; break; }
    auto image = imageFromPath(*chosen, 0, requested);
    if (!image) {
        logLine("ui", "image \"" + requested + "\" cannot be decoded");
        image = placeholder(requested);
    }
    // The placeholder is cached too, so a broken file is tried and logged once, not on each
    // lookup.
    reg.named[requested] = image;
    return image;
}

std::shared_ptr<Image> Image::namedPreferringVariant(const std::string& name, const std::string& suffix) {
    std::string base = name;
    std::string ext;
    fs::path asPath(name);
    if (isImageExtension(asPath.extension().string())) {
        ext = asPath.extension().string();
        base = name.substr(0, name.size() - ext.size());
    }
    // Checking first avoids the "no image named" log line that named() would write for an absent
    // variant. "icon.png" with "_os7" is tried as "icon_os7.png".
    if (existsNamed(base + suffix + ext)) return named(base + suffix + ext);
    return named(name);
}

// Ignores the extension as named() does, so "a.jpg" counts as existing when only "a.png" is there.
// It looks at the index alone and neither opens the file nor logs.
bool Image::existsNamed(const std::string& requested) {
    std::string name = requested;
    fs::path asPath(requested);
    if (isImageExtension(asPath.extension().string()))
        name = requested.substr(0, requested.size() - asPath.extension().string().size());
    return index().files.count(splitScale(name).first) > 0;
}

std::shared_ptr<Image> Image::fromFile(const fs::path& path, double scale) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return nullptr;
    return imageFromPath(path, scale, path.filename().string());
}

// With a readable header only a copy of the encoded bytes is kept, and decoding waits for
// bitmap(). Otherwise the data is decoded now, and nullptr is returned if that fails too.
std::shared_ptr<Image> Image::fromData(std::string_view bytes, double scale) {
    const auto size = media::imageSize(bytes);
    if (!size) {
        auto bmp = media::decodeImage(bytes);
        if (!bmp) return nullptr;
        return fromBitmap(std::move(*bmp), scale);
    }
    auto src = std::make_shared<Source>();
    src->kind = Kind::File;
    src->bytes = std::string(bytes);
    src->pixelSize = {double(size->width), double(size->height)};
    src->scale = scale > 0 ? scale : 1;
    return std::make_shared<Image>(src);
}

std::shared_ptr<Image> Image::fromBitmap(media::Bitmap bitmap, double scale, Orientation orientation, std::string name) {
    if (bitmap.empty()) return nullptr;
    auto src = std::make_shared<Source>();
    src->kind = Kind::Bitmap;
    src->name = std::move(name);
    // The dimensions must be read before the bitmap is moved into the source below.
    src->pixelSize = {double(bitmap.width), double(bitmap.height)};
    src->scale = scale > 0 ? scale : 1;
    src->orientation = orientation;
    src->bitmap = std::move(bitmap);
    // Marks the pixels as present, so bitmap() returns them without looking at the kind.
    src->decoded = true;
    return std::make_shared<Image>(src);
}

std::shared_ptr<Image> Image::withColor(const Color& color, Size size) {
    auto src = std::make_shared<Source>();
    src->kind = Kind::Color;
    src->color = color;
    src->pixelSize = size;
    src->scale = 1;
    return std::make_shared<Image>(src);
}

std::shared_ptr<Image> Image::drawn(Size size, double scale, const std::function<void(GraphicsContext&)>& draw) {
    auto src = std::make_shared<Source>();
    src->kind = Kind::Drawing;
    src->scale = scale > 0 ? scale : 1;
    // The caller gives points, the source stores pixels: 10 x 10 points at scale 2 is kept as 20 x
    // 20, and size() divides it back to 10 x 10.
    src->pixelSize = {size.width * src->scale, size.height * src->scale};
    src->drawing = std::make_shared<RecordingContext>();
    if (draw) draw(*src->drawing);
    return std::make_shared<Image>(src);
}

std::shared_ptr<Image> Image::placeholder(const std::string& name, Size size) {
    auto src = std::make_shared<Source>();
    src->kind = Kind::Placeholder;
    src->name = name;
    src->pixelSize = size;
    src->scale = 1;
    return std::make_shared<Image>(src);
}

// The cache and the index go together: named() asks the cache first, so images from the old folder
// would still be found if only the index were dropped. The rasterizer stays installed.
void Image::clearCache() {
    auto& reg = registry();
    reg.named.clear();
    reg.missingLogged.clear();
    reg.index.reset();
}

void Image::setRasterizer(Rasterizer rasterizer) { registry().rasterizer = std::move(rasterizer); }

// Turning by a quarter swaps the sides: 100 x 50 pixels at scale 2 is 50 x 25 points upright and
// 25 x 50 with Left or Right.
Size Image::size() const {
    Size s{source_->pixelSize.width / source_->scale, source_->pixelSize.height / source_->scale};
    switch (source_->orientation) {
    case Orientation::Left: case Orientation::Right: case Orientation::LeftMirrored: case Orientation::RightMirrored:
        return {s.height, s.width};
    default:
        return s;
    }
}

std::shared_ptr<Image> Image::stretchable(int leftCapWidth, int topCapHeight) const {
    auto img = std::make_shared<Image>(*this);
    Size s = size();
    img->leftCapWidth_ = std::max(0, leftCapWidth);
    img->topCapHeight_ = std::max(0, topCapHeight);
    // The far insets leave exactly one point to stretch: at height 21 with a top cap of 10, the
    // bottom inset is 21 - 10 - 1 = 10. A cap of 0 gives 0 on both sides.
    img->capInsets_ = EdgeInsets{double(img->topCapHeight_), double(img->leftCapWidth_),
                                 img->topCapHeight_ > 0 ? std::max(0.0, s.height - img->topCapHeight_ - 1) : 0,
                                 img->leftCapWidth_ > 0 ? std::max(0.0, s.width - img->leftCapWidth_ - 1) : 0};
    img->resizingMode_ = ResizingMode::Stretch;
    // Keeps isResizable() true when both caps are 0 and the insets alone would look like those of
    // a plain image.
    img->stretchAll_ = true;
    return img;
}

std::shared_ptr<Image> Image::resizable(const EdgeInsets& insets, ResizingMode mode) const {
    auto img = std::make_shared<Image>(*this);
    img->capInsets_ = insets;
    img->resizingMode_ = mode;
    // The integer caps mirror the insets with the fraction cut off, so 4.5 reads back as 4;
    // capInsets() keeps the exact value.
    img->leftCapWidth_ = static_cast<int>(insets.left);
    img->topCapHeight_ = static_cast<int>(insets.top);
    img->stretchAll_ = false;
    return img;
}

std::shared_ptr<Image> Image::withRenderingMode(RenderingMode mode) const {
    auto img = std::make_shared<Image>(*this);
    img->renderingMode_ = mode;
    return img;
}

const media::Bitmap& Image::bitmap() const {
    auto& s = *source_;
    if (s.decoded) return s.bitmap;
    // Set before the work, so the outcome is final even when it is empty: a broken file is decoded
    // and logged once, and a drawing first asked for without a rasterizer stays empty.
    s.decoded = true;
    switch (s.kind) {
    case Kind::File: {
        // Images from fromData() carry bytes and no path, those from disk a path and no bytes.
        auto r = s.bytes.empty() ? media::decodeImageFile(s.path) : media::decodeImage(s.bytes);
        if (r) s.bitmap = std::move(*r);
        else logLine("ui", "cannot decode image \"" + s.name + "\": " + r.error().message);
        break;
    }
    case Kind::Color: {
        // Fractions are cut off and each side is at least one pixel, so a zero-sized colour image
        // still has a pixel to show or encode.
        int w = std::max(1, static_cast<int>(s.pixelSize.width)), h = std::max(1, static_cast<int>(s.pixelSize.height));
        s.bitmap.width = w;
        s.bitmap.height = h;
        s.bitmap.rgba.resize(static_cast<std::size_t>(w) * h * 4);
        auto ch = [](double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
        const Color& c = *s.color;
        for (std::size_t i = 0; i < s.bitmap.rgba.size(); i += 4) {
            s.bitmap.rgba[i] = ch(c.redComponent());
            s.bitmap.rgba[i + 1] = ch(c.greenComponent());
            s.bitmap.rgba[i + 2] = ch(c.blueComponent());
            s.bitmap.rgba[i + 3] = ch(c.alpha());
        }
        break;
    }
    case Kind::Drawing:
        // The rasterizer takes the size in points plus the scale, so the stored pixel size is
        // divided back first.
        if (registry().rasterizer && s.drawing)
            s.bitmap = registry().rasterizer(*s.drawing, {s.pixelSize.width / s.scale, s.pixelSize.height / s.scale}, s.scale);
        break;
    case Kind::Bitmap:
    case Kind::Placeholder:
        break;
    }
    return s.bitmap;
}

// Decodes the image if that has not happened yet. Placeholders, failed decodes and drawings
// without a rasterizer have no pixels and end in the Unsupported error.
Result<std::string> Image::jpegData(double quality) const {
    const auto& b = bitmap();
    if (b.empty()) return Error(ErrorCode::Unsupported, "image has no pixels");
    return media::encodeJpeg(b, quality);
}

Result<std::string> Image::pngData() const {
    const auto& b = bitmap();
    if (b.empty()) return Error(ErrorCode::Unsupported, "image has no pixels");
    return media::encodePng(b);
}

}  // namespace platform::ui
