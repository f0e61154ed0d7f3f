#pragma once

#include <optional>
#include <string>

namespace platform::ui {

// The general pasteboard: one text, for copy and paste within the process (the host may
// mirror it to the desktop clipboard). Main thread.
class Pasteboard {
public:
    static Pasteboard& general();
    const std::optional<std::string>& string() const { return text_; }
    void setString(std::string text) { text_ = std::move(text); }
    void clear() { text_.reset(); }

private:
    Pasteboard() = default;
    std::optional<std::string> text_;
};

}  // namespace platform::ui
