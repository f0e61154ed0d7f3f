#pragma once

#include "platform/ui/AttributedString.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Path.h"
#include "platform/ui/TextMeasurer.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform::ui {

class Image;

// How a view fits its content (an image) into its bounds.
enum class ContentMode {
    ScaleToFill, ScaleAspectFit, ScaleAspectFill, Redraw, Center, Top, Bottom, Left, Right,
    TopLeft, TopRight, BottomLeft, BottomRight,
};

// Where `content` of that size lands in `bounds` under `mode`.
Rect contentRect(ContentMode mode, Size content, const Rect& bounds);

// Colours at locations from 0 to 1.
struct Gradient {
    std::vector<Color> colors;
    std::vector<double> locations;   // empty: evenly spread
};

// Text to lay out inside a rectangle: the rectangle's top-left is the first line's top-left,
// lines wrap at its width, and lines beyond `numberOfLines` (0: any) or below its height are
// not drawn. Attributes in `text` override font and colour per range.
struct TextDrawing {
    AttributedString text;
    Font font;
    Color color = Color::black();
    TextAlignment alignment = TextAlignment::Left;
    LineBreakMode lineBreak = LineBreakMode::WordWrap;
    int numberOfLines = 0;
    double lineSpacing = 0;
    bool hasShadow = false;
    Color shadowColor;
    Size shadowOffset;
};

// Where views draw their content (the platform's drawRect: context) and what drawn images
// are made with. Coordinates are points in the current user space. The renderer implements it
// with Cairo; RecordingContext records it for tests and for images drawn in code. The
// primitives are virtual; the rest are conveniences over them. One thread at a time.
class GraphicsContext {
public:
    virtual ~GraphicsContext() = default;

    virtual void save() = 0;
    virtual void restore() = 0;
    virtual void concat(const AffineTransform& t) = 0;
    virtual void clip(const Path& path) = 0;
    // Multiplies the opacity of what is drawn from now on (until restore()).
    virtual void setAlpha(double alpha) = 0;

    virtual void fill(const Path& path, const Color& color) = 0;
    virtual void stroke(const Path& path, const Color& color, double lineWidth,
                        const std::vector<double>& dash = {}) = 0;
    // Draws the whole image into `rect`, honouring its cap insets (stretched or tiled middle).
    virtual void drawImage(const Image& image, const Rect& rect) = 0;
    // Draws the image as a mask filled with `tint` (template images: tab and bar icons). A
    // context that cannot mask draws the image as it is.
    virtual void drawImageTinted(const Image& image, const Rect& rect, const Color& tint) { drawImage(image, rect); }
    virtual void drawText(const TextDrawing& text, const Rect& rect) = 0;
    // Fill the current clip with the gradient.
    virtual void drawLinearGradient(const Gradient& g, Point start, Point end) = 0;
    virtual void drawRadialGradient(const Gradient& g, Point startCenter, double startRadius,
                                    Point endCenter, double endRadius) = 0;
    // Makes the rectangle fully transparent.
    virtual void clearRect(const Rect& rect) = 0;

    // Conveniences.
    void translate(double x, double y) { concat(AffineTransform::translation(x, y)); }
    void scale(double sx, double sy) { concat(AffineTransform::scale(sx, sy)); }
    void rotate(double radians) { concat(AffineTransform::rotation(radians)); }
    void fillRect(const Rect& r, const Color& c) { fill(Path::rect(r), c); }
    void strokeRect(const Rect& r, const Color& c, double lineWidth) { stroke(Path::rect(r), c, lineWidth); }
    void fillEllipse(const Rect& r, const Color& c) { fill(Path::ellipse(r), c); }
    void clipToRect(const Rect& r) { clip(Path::rect(r)); }
    void strokeLine(Point a, Point b, const Color& c, double lineWidth);
    // Fits the image into `bounds` under `mode`, clipping what falls outside.
    void drawImage(const Image& image, const Rect& bounds, ContentMode mode);
    // One run of text in a font and colour, from the rectangle's top-left.
    void drawText(const std::string& text, const Rect& rect, const Font& font, const Color& color,
                  TextAlignment alignment = TextAlignment::Left,
                  LineBreakMode mode = LineBreakMode::WordWrap);
};

// A GraphicsContext that records what is drawn, as a list of commands with the transform,
// clip and alpha in effect flattened into each. Tests read it; drawn images keep it and let the
// renderer replay it.
class RecordingContext final : public GraphicsContext {
public:
    enum class Kind { Fill, Stroke, Image, Text, LinearGradient, RadialGradient, Clear };
    struct Command {
        Kind kind;
        AffineTransform transform;   // user space to the recording's space
        std::vector<Path> clips;     // in the recording's space
        double alpha = 1;
        Path path;                   // Fill, Stroke
        Color color;                 // Fill, Stroke
        double lineWidth = 0;
        std::vector<double> dash;
        std::shared_ptr<const Image> image;   // Image (kept alive)
        std::optional<Color> tint;   // Image drawn as a mask in this colour
        Rect rect;                   // Image, Text, Clear (user space)
        TextDrawing text;
        Gradient gradient;
        Point p0, p1;
        double r0 = 0, r1 = 0;
    };

    void save() override;
    void restore() override;
    void concat(const AffineTransform& t) override;
    void clip(const Path& path) override;
    void setAlpha(double alpha) override;
    void fill(const Path& path, const Color& color) override;
    void stroke(const Path& path, const Color& color, double lineWidth, const std::vector<double>& dash) override;
    void drawImage(const Image& image, const Rect& rect) override;
    void drawImageTinted(const Image& image, const Rect& rect, const Color& tint) override;
    void drawText(const TextDrawing& text, const Rect& rect) override;
    void drawLinearGradient(const Gradient& g, Point start, Point end) override;
    void drawRadialGradient(const Gradient& g, Point c0, double r0, Point c1, double r1) override;
    void clearRect(const Rect& rect) override;
    using GraphicsContext::drawImage;
    using GraphicsContext::drawText;

    const std::vector<Command>& commands() const { return commands_; }
    // Replays the recording onto another context.
    void replay(GraphicsContext& target) const;
    // Texts drawn, in order (tests).
    std::vector<std::string> texts() const;

private:
    struct State {
        AffineTransform transform;
        std::vector<Path> clips;
        double alpha = 1;
    };
    Command make(Kind kind) const;

    std::vector<Command> commands_;
    State state_;
    std::vector<State> stack_;
};

}  // namespace platform::ui
