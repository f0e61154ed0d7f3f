#pragma once

#include <memory>
#include <string>

namespace platform::ui {

class Image;

// A colour as the platform's colour objects hold it: components 0-1 kept exactly as given
// (fractions such as 102.9/255 survive), in the RGB or the grey colour space, or a pattern
// image tiled over the area. Value type; any thread.
class Color {
public:
    enum class Space { Rgb, Grey, Pattern };

    Color() = default;  // clear
    static Color rgb(double r, double g, double b, double a = 1) { return Color(r, g, b, a, Space::Rgb); }
    // Components 0-255 (the helpers screens use everywhere).
    static Color rgb255(double r, double g, double b, double a = 1) { return rgb(r / 255, g / 255, b / 255, a); }
    static Color grey(double white, double a = 1) { return Color(white, white, white, a, Space::Grey); }
    // Tiles `image`; the renderer scales nothing.
    static Color pattern(std::shared_ptr<const Image> image);

    static Color clear() { return grey(0, 0); }
    static Color black() { return grey(0); }
    static Color white() { return grey(1); }
    static Color darkGray() { return grey(1.0 / 3); }
    static Color gray() { return grey(0.5); }
    static Color lightGray() { return grey(2.0 / 3); }
    static Color red() { return rgb(1, 0, 0); }
    static Color green() { return rgb(0, 1, 0); }
    static Color blue() { return rgb(0, 0, 1); }
    static Color cyan() { return rgb(0, 1, 1); }
    static Color yellow() { return rgb(1, 1, 0); }
    static Color magenta() { return rgb(1, 0, 1); }
    static Color orange() { return rgb(1, 0.5, 0); }
    static Color purple() { return rgb(0.5, 0, 0.5); }
    static Color brown() { return rgb(0.6, 0.4, 0.2); }
    static Color groupTableViewBackground() { return rgb(0.937, 0.937, 0.957); }
    // The default tint of the platform's controls (system blue).
    static Color systemTint() { return rgb(0, 122.0 / 255, 1); }

    double redComponent() const { return r_; }
    double greenComponent() const { return g_; }
    double blueComponent() const { return b_; }
    double alpha() const { return a_; }
    Space space() const { return space_; }
    const std::shared_ptr<const Image>& patternImage() const { return pattern_; }
    bool isClear() const { return space_ != Space::Pattern && a_ <= 0; }

    Color withAlpha(double a) const { Color c = *this; c.a_ = a; return c; }

    friend bool operator==(const Color& x, const Color& y) {
        return x.space_ == y.space_ && x.r_ == y.r_ && x.g_ == y.g_ && x.b_ == y.b_ && x.a_ == y.a_ &&
               x.pattern_ == y.pattern_;
    }
    std::string toString() const;

private:
    Color(double r, double g, double b, double a, Space s) : r_(r), g_(g), b_(b), a_(a), space_(s) {}

    double r_ = 0, g_ = 0, b_ = 0, a_ = 0;
    Space space_ = Space::Grey;
    std::shared_ptr<const Image> pattern_;
};

}  // namespace platform::ui
