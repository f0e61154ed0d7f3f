/*
 * Builds an emoji grid whose cells come from dividing the current frame into equal columns and
 * rows, with the send button laid over the last row. The constructor copies the tag and image
 * lists, and loadFacialView pairs them by index and stores that index as each button's tag. A tap
 * hands the tag back to the delegate, so the list position is the only link between a picture and
 * its emoji.
 */
#include "chat/FacialView.h"

#include "core/TSRLocalizedString.h"
#include "core/TSRStringTools.h"

#include "platform/ui/Image.h"

using platform::ui::Button;
using platform::ui::Color;
using platform::ui::ControlEvent;
using platform::ui::Rect;

FacialView::FacialView(const Rect& frame)
    : View(frame), emojiTags_(TSRStringTools::getAllEmojiTags()), emojiImages_(TSRStringTools::getAllEmojiImages()) {}

void FacialView::loadFacialView(int, platform::ui::Size) {
    const double cellWidth = frame().width() / kColumns;
    const double cellHeight = frame().height() / kRows;

    // For a 320 by 200 frame the cells are 40 by 40, which puts this button at (250, 165), sized
    // 50 by 30.
    sendButton_ = std::make_shared<Button>(
        Rect(6 * cellWidth + 10, 4 * cellHeight + 5, cellWidth + 10, cellHeight - 10));
    sendButton_->setTitle(TSRLocalizedString::localized("send"));
    sendButton_->setBackgroundColor(Color::rgb255(10, 82, 104));
    sendButton_->setAccessibilityIdentifier("sendButton");
    sendButton_->addTarget(this, &FacialView::sendAction, ControlEvent::TouchUpInside);
    addSubview(sendButton_);

    const int count = static_cast<int>(emojiImages_.size());
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const int index = kColumns * row + column;
            // Ends the whole layout, not just the row, once the images run out: 30 images fill
            // rows 0 to 2 and six cells of row 3.
            if (index >= count) return;
            auto button = std::make_shared<Button>(Rect(column * cellWidth + (cellWidth - kEmojiSide) / 2,
                                                        row * cellHeight + (cellHeight - kEmojiSide) / 2,
                                                        kEmojiSide, kEmojiSide));
            button->setBackgroundColor(Color::clear());
            button->setBackgroundImage(emojiImages_[index]);
            button->setTag(index);
            // The two lists are read separately, so an image without a matching tag gets an empty
            // label instead of an out-of-range read.
            button->setAccessibilityLabel(index < static_cast<int>(emojiTags_.size()) ? emojiTags_[index] : std::string());
            button->addTarget(this, &FacialView::selected, ControlEvent::TouchUpInside);
            addSubview(button);
        }
    }
}

void FacialView::selected(Button& sender) {
    // The delegate is held weakly, so a tap after it has gone is dropped.
    auto delegate = delegate_.lock();
    if (!delegate) return;
    if (sender.tag() == kDeleteButtonTag) {
        delegate->deleteSelected(std::nullopt);
        return;
    }
    delegate->selectedFacialView(sender.tag());
}

void FacialView::sendAction(Button&) {
    if (auto delegate = delegate_.lock()) delegate->sendFace();
}
