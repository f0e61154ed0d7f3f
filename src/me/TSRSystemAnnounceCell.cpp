/*
 * Builds an announcement card's views once and refits them for each announcement shown. initLayout
 * leaves the note and the text view without a height; updateContentDisplayWithAnnounceElement
 * fills in the texts and sizes both from textHeight. The static height functions need no cell, so
 * a row's height can be asked for before its card exists. Measuring and drawing share one font and
 * one text width, which keeps the row and its card equally high.
 */
#include "me/TSRSystemAnnounceCell.h"

#include "core/TSRTimeTools.h"

#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasurer.h"

#include <cmath>

using platform::ui::Color;
using platform::ui::Rect;

namespace {

// Serves both the measuring and the text view; a different font in either place would make the
// computed height miss the drawn lines.
platform::ui::Font announceTextFont() { return platform::ui::Font::systemFont(17); }
// The 60 matches the text view's frame, which lies 30 points in from each screen edge: on a screen
// 375 wide the view is 315 wide, and the line padding comes off that. A screen too narrow gives 0,
// not a negative width.
double announceTextWidth(double screenWidth) {
    // The text view lays its lines out within its width less its line padding on both sides.
    return std::max(0.0, screenWidth - 60 - 2 * platform::ui::TextView::kLinePadding);
}

// The text view keeps 5 points above and below its text, so a view of the text's height plus
// 10 shows every line.
constexpr double kTextInset = 5;

}  // namespace

TSRSystemAnnounceCell::TSRSystemAnnounceCell(platform::ui::TableViewCellStyle style,
                                             const std::string& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier) {
    initLayout();
}

void TSRSystemAnnounceCell::initLayout() {
    const double w = platform::ui::Screen::main().bounds().width();
    auto line = std::make_shared<platform::ui::View>(Rect(0, 0, w, 1));
    line->setBackgroundColor(Color::rgb(232.0 / 255, 232.9 / 255, 232.0 / 255));

    headImg_ = std::make_shared<platform::ui::ImageView>(Rect(10, 10, 70, 70));
    headImg_->setImage(platform::ui::Image::named("me_set_about"));
    headImg_->layer()->setCornerRadius(3);
    headImg_->setClipsToBounds(true);

    titleLabel_ = std::make_shared<platform::ui::Label>(Rect(80, 15, w - 109, 45));
    titleLabel_->setText("【系统公告】");
    titleLabel_->setFont(platform::ui::Font::systemFont(17));
    titleLabel_->setNumberOfLines(2);
    titleLabel_->setLineBreakMode(platform::ui::LineBreakMode::WordWrap);

    timeLabel_ = std::make_shared<platform::ui::Label>(Rect(80, 55, w - 109, 20));
    timeLabel_->setFont(platform::ui::Font::systemFont(13));
    timeLabel_->setTextColor(Color::rgb(169.0 / 255, 171.9 / 255, 171.0 / 255));

    // Has no size until an announcement is set, since the note's height follows its text.
    contentBgImageView_ = std::make_shared<platform::ui::ImageView>(Rect(26, 100, 0, 0));
    // Without the picture the note stays blank and the text still shows. Tiling repeats the
    // picture's middle as the note grows instead of stretching it.
    if (auto note = platform::ui::Image::named("me_set_announce.png")) {
        contentBgImageView_->setImage(note->resizable({60, 60, 0, 60}, platform::ui::Image::ResizingMode::Tile));
    }

    pinImageView_ = std::make_shared<platform::ui::ImageView>(Rect(w - 35, 95, 27, 42));
    pinImageView_->setImage(platform::ui::Image::named("me_set_announceIcon.png"));

    contentTextView_ = std::make_shared<platform::ui::TextView>(Rect(45, 122, w - 142, 0));
    contentTextView_->setUserInteractionEnabled(false);
    contentTextView_->setEditable(false);
    contentTextView_->setTextAlignment(platform::ui::TextAlignment::Left);
    contentTextView_->setFont(announceTextFont());
    contentTextView_->setTextColor(Color::black());
    contentTextView_->setBackgroundColor(Color::clear());
    // The side insets must stay 0: announceTextWidth takes off only the line padding, so an inset
    // here would wrap lines earlier than measured and cut off the end of a long text.
    contentTextView_->setTextContainerInset({kTextInset, 0, kTextInset, 0});
    contentTextView_->setAccessibilityIdentifier("contentTextView");

    // Later views are drawn over earlier ones, so the note has to come before the pin and the
    // text.
    for (const auto& v : std::initializer_list<std::shared_ptr<platform::ui::View>>{
             line, headImg_, titleLabel_, timeLabel_, contentBgImageView_, pinImageView_, contentTextView_}) {
        contentView()->addSubview(v);
    }
    setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    setClipsToBounds(true);
}

// The height is rounded up, 40.6 to 41 for example, so that the last line is not clipped by a
// fraction of a point.
double TSRSystemAnnounceCell::textHeight(const std::string& text, double screenWidth) {
    if (text.empty()) return 0;
    // Measured as the text view lays it out and without a height limit, no line is left out.
    return std::ceil(platform::ui::measureText(text, announceTextFont(), {announceTextWidth(screenWidth), 0}).height);
}

// The 160 is made up of 100 above the note, the 50 by which the note is higher than its text, and
// 10 below it. It has to change together with the frames set in
// updateContentDisplayWithAnnounceElement.
double TSRSystemAnnounceCell::cardHeight(const TSRAnnouncement& announcement, double screenWidth) {
    return textHeight(announcement.announcementDetail, screenWidth) + 160;
}

// Shares the 160 with cardHeight, so only the guess at the text's height can make the two differ.
double TSRSystemAnnounceCell::estimatedCardHeight(const TSRAnnouncement& announcement, double screenWidth) {
    return std::ceil(platform::ui::estimateTextHeight(announcement.announcementDetail, announceTextFont(),
                                                      announceTextWidth(screenWidth))) +
           160;
}

void TSRSystemAnnounceCell::updateContentDisplayWithAnnounceElement(const TSRAnnouncement& announcement) {
    const double w = platform::ui::Screen::main().bounds().width();
    titleLabel_->setText("【系统公告】" + announcement.announcementTitle);
    timeLabel_->setText("发布时间：" + TSRTimeTools::getStandardDateStrFromTimeStampStr(announcement.announcementTime));
    contentTextView_->setText(announcement.announcementDetail);
    // Measured at the main screen's width; cardHeight agrees with the result only when it is given
    // that same width.
    const double h = textHeight(announcement.announcementDetail, w);
    // With h = 41 the text view is 51 high, the note 91 and the cell 91 + 110 = 201, which is
    // cardHeight's 41 + 160.
    contentTextView_->setFrame(Rect(30, 110, w - 60, h + 10));
    contentBgImageView_->setFrame(Rect(20, 100, w - 40, h + 50));
    const Rect f = frame();
    setFrame(Rect(f.x(), f.y(), f.width(), contentBgImageView_->frame().height() + 110));
}
