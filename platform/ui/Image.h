#pragma once

#include "platform/foundation/Result.h"
#include "platform/media/ImageCodec.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::ui {

class GraphicsContext;
class RecordingContext;

// An immutable picture with a size in points and a scale, as the platform's image objects:
// a resource looked up by name, a file, decoded pixels, a plain colour or a drawing made in
// code. Stretchable and resizable variants share the source and add cap insets. Pixels are
// decoded lazily, when something needs them (the renderer, an encoder). Main thread for the
// named cache; an image itself may be read from any thread once made.
class Image : public std::enable_shared_from_this<Image> {
public:
    enum class Kind { File, Bitmap, Color, Drawing, Placeholder };
    enum class ResizingMode { Tile, Stretch };
    enum class RenderingMode { Automatic, AlwaysOriginal, AlwaysTemplate };
    enum class Orientation { Up, Down, Left, Right, UpMirrored, DownMirrored, LeftMirrored, RightMirrored };

    // The resource image of that name under the bundle's images folder (or the bundle root),
    // with or without its ".png"/".jpg" ending; "@2x" (then "@3x") files are preferred, at
    // their scale. The same object each time for one name. nullptr when there is no such
    // resource; a resource that cannot be decoded gives a placeholder carrying the name.
    static std::shared_ptr<Image> named(const std::string& name);
    static bool existsNamed(const std::string& name);
    // The image named `name` + `suffix` (such as "_os7"; before the extension when `name` has
    // one) when there is one, else `name`'s. A variant that is absent is not missing: only a
    // `name` that is absent too is logged.
    static std::shared_ptr<Image> namedPreferringVariant(const std::string& name, const std::string& suffix);
    // A file anywhere; the scale comes from an "@2x"/"@3x" name unless given. nullptr when
    // the file is missing or cannot be decoded.
    static std::shared_ptr<Image> fromFile(const std::filesystem::path& path, double scale = 0);
    static std::shared_ptr<Image> fromData(std::string_view bytes, double scale = 1);
    // Decoded pixels; `name` says where they came from (the address of a picture loaded from one).
    static std::shared_ptr<Image> fromBitmap(media::Bitmap bitmap, double scale = 1,
                                             Orientation orientation = Orientation::Up, std::string name = {});
    // A plain colour, 1 x 1 point unless a size is given.
    static std::shared_ptr<Image> withColor(const Color& color, Size size = {1, 1});
    // An image drawn in code (the platform's bitmap image context): `draw` runs once, now,
    // on a context whose user space is `size` points; the drawing is kept and rasterised when
    // pixels are needed.
    static std::shared_ptr<Image> drawn(Size size, double scale, const std::function<void(GraphicsContext&)>& draw);
    // What stands in for an image that exists by name but cannot be shown.
    static std::shared_ptr<Image> placeholder(const std::string& name, Size size = {40, 40});
    // Forgets the named cache and the resource index (tests that switch resource folders).
    static void clearCache();

    // Turns a drawing into pixels; installed by the renderer. Without one (as after
    // ProcessState::resetAll()), drawn images have no pixels (bitmap() is empty).
    using Rasterizer = std::function<media::Bitmap(const RecordingContext& drawing, Size size, double scale)>;
    static void setRasterizer(Rasterizer rasterizer);

    Kind kind() const;
    const std::string& name() const;
    Size size() const;           // points, after orientation
    double scale() const;
    Orientation orientation() const;
    bool isPlaceholder() const;
    const std::filesystem::path& path() const;
    std::optional<Color> fillColor() const;
    const RecordingContext* drawing() const;

    // Cap insets in points (all zero for a plain image).
    const EdgeInsets& capInsets() const { return capInsets_; }
    ResizingMode resizingMode() const { return resizingMode_; }
    int leftCapWidth() const { return leftCapWidth_; }
    int topCapHeight() const { return topCapHeight_; }
    bool isResizable() const { return capInsets_ != EdgeInsets{} || stretchAll_; }
    // The platform's stretchableImage: the cap keeps its size, the one-point column (row)
    // after it stretches; a cap of 0 scales that direction whole.
    std::shared_ptr<Image> stretchable(int leftCapWidth, int topCapHeight) const;
    std::shared_ptr<Image> resizable(const EdgeInsets& insets, ResizingMode mode = ResizingMode::Tile) const;
    RenderingMode renderingMode() const { return renderingMode_; }
    std::shared_ptr<Image> withRenderingMode(RenderingMode mode) const;

    // Decoded pixels at the image's scale (empty when they cannot be had).
    const media::Bitmap& bitmap() const;
    [[nodiscard]] Result<std::string> jpegData(double quality) const;
    [[nodiscard]] Result<std::string> pngData() const;

    struct Source;
    explicit Image(std::shared_ptr<Source> source);

private:
    std::shared_ptr<Source> source_;
    EdgeInsets capInsets_;
    ResizingMode resizingMode_ = ResizingMode::Tile;
    int leftCapWidth_ = 0;
    int topCapHeight_ = 0;
    bool stretchAll_ = false;
    RenderingMode renderingMode_ = RenderingMode::Automatic;
};

struct Image::Source {
    Kind kind = Kind::Placeholder;
    std::string name;
    std::filesystem::path path;
    std::string bytes;                         // encoded data given in memory
    Size pixelSize;
    double scale = 1;
    Orientation orientation = Orientation::Up;
    std::optional<Color> color;
    std::shared_ptr<RecordingContext> drawing;
    mutable bool decoded = false;
    mutable media::Bitmap bitmap;
};

inline Image::Kind Image::kind() const { return source_->kind; }
inline const std::string& Image::name() const { return source_->name; }
inline double Image::scale() const { return source_->scale; }
inline Image::Orientation Image::orientation() const { return source_->orientation; }
inline bool Image::isPlaceholder() const { return source_->kind == Kind::Placeholder; }
inline const std::filesystem::path& Image::path() const { return source_->path; }
inline std::optional<Color> Image::fillColor() const { return source_->color; }
inline const RecordingContext* Image::drawing() const { return source_->drawing.get(); }

}  // namespace platform::ui
