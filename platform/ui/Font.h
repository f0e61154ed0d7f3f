#pragma once

#include <string>

namespace platform::ui {

// A font by name and point size, as screens ask for it ("Helvetica-Bold", "Arial",
// "GeezaPro", the system and bold system fonts). Any name is accepted: the renderer maps it
// to an installed font (with CJK fallback) and the text measurer to its metrics, so an
// unknown name never fails. Value type; any thread.
class Font {
public:
    static constexpr const char* kSystemName = ".System";
    static constexpr const char* kBoldSystemName = ".System-Bold";

    Font() : Font(kSystemName, 17) {}
    Font(std::string name, double pointSize) : name_(std::move(name)), pointSize_(pointSize) {}

    static Font systemFont(double size) { return Font(kSystemName, size); }
    static Font boldSystemFont(double size) { return Font(kBoldSystemName, size); }
    static Font named(std::string name, double size) { return Font(std::move(name), size); }
    // The size the platform's labels use when none is given.
    static double labelFontSize() { return 17; }

    const std::string& name() const { return name_; }
    double pointSize() const { return pointSize_; }
    Font withSize(double size) const { return Font(name_, size); }
    bool isSystem() const { return name_ == kSystemName || name_ == kBoldSystemName; }
    // From the name: "Bold", "Black", "Heavy", "ExtraBlack" or "Semibold" in it.
    bool isBold() const;
    // One line's height as the installed text measurer gives it.
    double lineHeight() const;

    friend bool operator==(const Font&, const Font&) = default;
    std::string toString() const;

private:
    std::string name_;
    double pointSize_ = 17;
};

}  // namespace platform::ui
