#pragma once

#include "core/TSRUserElement.h"

#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

// What a tab root shows until its own feature is built: a grey line in the middle of the view.
// Main thread.
inline void addPlaceholderNote(platform::ui::View& view, const std::string& text) {
    auto label = std::make_shared<platform::ui::Label>(
        platform::ui::Rect(0, view.bounds().height() / 2 - 40, view.bounds().width(), 20));
    label->setText(text);
    label->setTextAlignment(platform::ui::TextAlignment::Center);
    label->setTextColor(platform::ui::Color::lightGray());
    label->setFont(platform::ui::Font::systemFont(14));
    label->setAutoresizingMask(platform::ui::Autoresizing::FlexibleWidth | platform::ui::Autoresizing::FlexibleMargins);
    view.addSubview(label);
}

// The name a stand-in screen about a user is titled with: the note, else the nickname, else
// `fallback`.
inline std::string placeholderDisplayName(const TSRUserElement* user, const std::string& fallback) {
    if (user) {
        if (user->userNote && !user->userNote->empty()) return *user->userNote;
        if (user->userNickName && !user->userNickName->empty()) return *user->userNickName;
    }
    return fallback;
}

// A screen of a subsystem not built yet, opened through TSRNavigation: white, titled, with a
// short note in the middle (by default, that it is coming). The application's wiring makes one
// for each such destination, so the real screen replaces it in one place. An opener may set
// another title before it is shown. Main thread.
class PlaceholderViewController : public platform::ui::ViewController {
public:
    explicit PlaceholderViewController(std::string title) : note_(title + "即将开放") { setTitle(std::move(title)); }
    PlaceholderViewController(std::string title, std::string note) : note_(std::move(note)) { setTitle(std::move(title)); }

    const std::string& note() const { return note_; }
    void viewDidLoad() override {
        ViewController::viewDidLoad();
        view()->setBackgroundColor(platform::ui::Color::white());
        addPlaceholderNote(*view(), note_);
    }

private:
    std::string note_;
};
