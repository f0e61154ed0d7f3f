/*
 * Keeps one text or one image for the whole process, each setter dropping the other kind before it
 * announces the change.
 */
#include "platform/services/Pasteboard.h"

#include "platform/foundation/ProcessState.h"

namespace platform::services {

Pasteboard& Pasteboard::general() {
    static Pasteboard& kept =
        ProcessState::keep("services.pasteboard", new Pasteboard, [](Pasteboard& p) { p = Pasteboard(); });
    return kept;
}

void Pasteboard::setString(std::string text) {
    string_ = std::move(text);
    image_.reset();
    changed();
}

void Pasteboard::setImage(media::Bitmap image) {
    image_ = std::move(image);
    string_.reset();
    changed();
}

void Pasteboard::clear() {
    string_.reset();
    image_.reset();
    changed();
}

void Pasteboard::changed() {
    // Raised before onChange runs, so that the listener already reads the new count.
    ++changeCount_;
    if (onChange) onChange(*this);
}

}  // namespace platform::services
