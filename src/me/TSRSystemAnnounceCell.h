#pragma once

#include "me/TSRAnnouncement.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextView.h"

#include <memory>
#include <string>

// One announcement as a card: the announcer's picture, "【系统公告】<title>" on at most two
// lines, "发布时间：<date>" and, on a pinned note below, the whole text, however long: the card
// grows with it (cardHeight). The cell draws no selection and clips to its bounds. Main thread.
class TSRSystemAnnounceCell final : public platform::ui::TableViewCell {
public:
    TSRSystemAnnounceCell(platform::ui::TableViewCellStyle style, const std::string& reuseIdentifier);

    // Fills the card from `announcement` and sets the cell's height to cardHeight().
    void updateContentDisplayWithAnnounceElement(const TSRAnnouncement& announcement);

    // The height of the whole text in the card's text view on a screen `screenWidth` wide
    // (0 for an empty text), and the card's height: that plus 160.
    static double textHeight(const std::string& text, double screenWidth);
    static double cardHeight(const TSRAnnouncement& announcement, double screenWidth);
    // cardHeight() with the text's lines guessed rather than measured: the row's estimate until
    // it comes on screen.
    static double estimatedCardHeight(const TSRAnnouncement& announcement, double screenWidth);

    const std::shared_ptr<platform::ui::ImageView>& headImg() const { return headImg_; }
    const std::shared_ptr<platform::ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::ui::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<platform::ui::ImageView>& contentBgImageView() const { return contentBgImageView_; }
    const std::shared_ptr<platform::ui::ImageView>& pinImageView() const { return pinImageView_; }
    const std::shared_ptr<platform::ui::TextView>& contentTextView() const { return contentTextView_; }

private:
    void initLayout();

    std::shared_ptr<platform::ui::ImageView> headImg_;
    std::shared_ptr<platform::ui::Label> titleLabel_;
    std::shared_ptr<platform::ui::Label> timeLabel_;
    std::shared_ptr<platform::ui::ImageView> contentBgImageView_;
    std::shared_ptr<platform::ui::ImageView> pinImageView_;
    std::shared_ptr<platform::ui::TextView> contentTextView_;
};
