/*
 * Reads and writes go to the installed store if there is one, else to text_, which keeps its old
 * value meanwhile and shows again once the store is removed.
 */
#include "platform/ui/Pasteboard.h"

#include "platform/foundation/ProcessState.h"

namespace platform::ui {

Pasteboard& Pasteboard::general() {
    static Pasteboard& kept = ProcessState::keep("ui.pasteboard", new Pasteboard, [](Pasteboard& p) { p.clear(); });
    return kept;
}

std::optional<std::string> Pasteboard::string() const { return store_ ? store_->string() : text_; }

void Pasteboard::setString(std::string text) {
    if (store_) store_->setString(text);
    else text_ = std::move(text);
}

void Pasteboard::clear() {
    text_.reset();
    store_.reset();
}

}  // namespace platform::ui
