#pragma once

#include <memory>
#include <optional>
#include <string>

namespace platform::ui {

// Where the general pasteboard keeps its text when not in the process itself: the desktop's
// clipboard, which a window host installs so that copy and paste reach the other programs.
class PasteboardStore {
public:
    virtual ~PasteboardStore() = default;
    virtual std::optional<std::string> string() const = 0;
    virtual void setString(const std::string& text) = 0;
};

// The general pasteboard: one text, copied by "复制" and pasted by the edit menu's "粘贴" and
// the paste key. It keeps the text in the process (headless runs, tests) unless a store is
// installed. Main thread.
class Pasteboard {
public:
    static Pasteboard& general();
    std::optional<std::string> string() const;
    void setString(std::string text);
    // Forgets the text and any store.
    void clear();
    // The store the text goes to from now on (nullptr: the process again).
    void setStore(std::shared_ptr<PasteboardStore> store) { store_ = std::move(store); }

private:
    Pasteboard() = default;
    std::optional<std::string> text_;
    std::shared_ptr<PasteboardStore> store_;
};

}  // namespace platform::ui
