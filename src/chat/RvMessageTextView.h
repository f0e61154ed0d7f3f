#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/TextView.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::ui {
class Image;
}

// The multi-line input of the chat's input bar and of the other input bars: a text view in
// the system font 16 that shows a grey placeholder while it is empty (and no input method
// composes in it), takes the 30 custom
// emoji as inline pictures at the caret, and gives its text back with each picture as its
// tag ("[em:1:]"). The emoji lists are read once, when the view is made. Main thread.
class RvMessageTextView : public platform::ui::TextView {
public:
    static constexpr double kFontSize = 16;
    // Where the placeholder is drawn, from the view's top-left corner.
    static constexpr double kPlaceHolderX = 10;
    static constexpr double kPlaceHolderY = 7;

    explicit RvMessageTextView(const platform::ui::Rect& frame = {});

    const std::string& placeHolder() const { return placeHolder_; }
    // A placeholder longer than a line (maxCharactersPerLine) keeps its first 8 fewer
    // characters, trimmed, followed by "...".
    void setPlaceHolder(const std::string& placeHolder);
    const platform::ui::Color& placeHolderTextColor() const { return placeHolderTextColor_; }
    void setPlaceHolderTextColor(const platform::ui::Color& color);

    // "[em:1:]" to "[em:30:]", and their images in the same order.
    const std::vector<std::string>& emojiTags() const { return emojiTags_; }
    const std::vector<std::shared_ptr<platform::ui::Image>>& emojiImages() const { return emojiImages_; }

    // Puts the emoji with that index (0 for "[em:1:]") before the selection, which moves one
    // place on and keeps its length; the text's font is set again. Nobody hears of it as an
    // edit: the caller handles the change. An index outside the lists does nothing.
    void insertEmoji(int index);
    // The text with each custom emoji as its tag: what the input bar sends.
    std::string showPlainText() const;
    // The whole text in the system font 16.
    void resetTextStyle();

    // Characters per line of the placeholder and of numberOfLinesForMessage: 33 on a phone,
    // which is what the client runs as.
    static int maxCharactersPerLine();
    // The lines a message of that many characters takes: its length divided by
    // maxCharactersPerLine(), whole part, plus one.
    static int numberOfLinesForMessage(const std::string& text);

    void drawRect(platform::ui::GraphicsContext& context, const platform::ui::Rect& rect) override;
    // The text (and composition), or the placeholder while the view is empty.
    std::vector<std::string> visibleTexts() const override;

private:
    std::string placeHolder_;
    platform::ui::Color placeHolderTextColor_ = platform::ui::Color::lightGray();
    std::vector<std::string> emojiTags_;
    std::vector<std::shared_ptr<platform::ui::Image>> emojiImages_;
};
