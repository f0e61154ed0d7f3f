/*
 * Builds the two kinds of wish bottle rows, one with the sender's picture and name and one
 * without. Both take their time label, content label and bottom line from the same helpers and
 * fill the labels through one function, so a change to the date or content rules reaches both. The
 * frames are fixed at construction, and showBottle() only exchanges what they show.
 */
#include "orchard/wishes/TSRWishBottleTableViewCell.h"

#include "orchard/home/OrchardRules.h"

#include "core/RemoteImageShowing.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Dates.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Font.h"
#include "platform/ui/Screen.h"

using platform::ui::Color;
using platform::ui::Rect;

namespace {

double screenWidth() { return platform::ui::Screen::main().bounds().width(); }

// Ends 10 points from the screen's right edge, level with the end of the bottom line: on a width
// of 320 it runs from 242 to 310.
std::shared_ptr<platform::ui::Label> timeLabel() {
    auto label = std::make_shared<platform::ui::Label>(Rect(screenWidth() - 78, 8, 68, 20));
    label->setTextAlignment(platform::ui::TextAlignment::Right);
    label->setFont(platform::ui::Font::systemFont(12));
    label->setTextColor(Color::grey(0.5));
    return label;
}

std::shared_ptr<platform::ui::Label> contentLabel(const Rect& frame) {
    auto label = std::make_shared<platform::ui::Label>(frame);
    label->setFont(platform::ui::Font::named("GeezaPro", 15));
    label->setTextColor(Color::grey(0.5));
    label->setAccessibilityIdentifier("bottleContent");
    return label;
}

// The content label is written only when the bottle's type yields a text; otherwise it is left as
// it is.
void fill(platform::ui::Label& time, platform::ui::Label& content, const TSRWishBottleElement& bottle) {
    time.setText(WishBottleRows::dayText(bottle.pubTime));
    if (auto text = WishBottleRows::contentText(bottle)) content.setText(*text);
}

}  // namespace

namespace WishBottleRows {

// Reads the time as whole seconds since 1970 and leaves out the year. "86400" is one day on, so in
// UTC it reads "01月 02日".
std::string dayText(const std::optional<std::string>& pubTime) {
    const int seconds = platform::text::intValue(pubTime.value_or(""));
    return platform::DateFormatter::format(platform::fromUnixSeconds(seconds), "MM月 dd日");
}

// A written wish without content gives an empty text, which clears the label, while an unknown or
// missing type gives no text at all. A voice wish shows a fixed marker.
std::optional<std::string> contentText(const TSRWishBottleElement& bottle) {
    if (bottle.contentType == std::optional<std::string>("1")) return bottle.wishContent.value_or("");
    if (bottle.contentType == std::optional<std::string>("3")) return std::string("[语音]");
    return std::nullopt;
}

// Makes a new view on each call, since a view can sit in only one row. It covers y 64 to 65, so a
// row has to be at least 65 high to show it.
std::shared_ptr<platform::ui::View> bottomLine() {
    auto line = std::make_shared<platform::ui::View>(Rect(10, 64, screenWidth() - 20, 1));
    line->setBackgroundColor(OrchardRules::orange());
    return line;
}

}  // namespace WishBottleRows

TSRWishBottleTableViewCell::TSRWishBottleTableViewCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    setBackgroundColor(Color::clear());
    head_ = std::make_shared<platform::ui::ImageView>(Rect(12, 7, 51, 51));
    head_->layer()->setBorderWidth(1);
    head_->layer()->setBorderColor(Color::white());
    nickName_ = std::make_shared<platform::ui::Label>(Rect(72, 8, 100, 20));
    time_ = timeLabel();
    content_ = contentLabel({72, 36, 200, 20});
    // The element type is spelled out because the list mixes image view, labels and plain view,
    // which have only the base class in common.
    for (const auto& v : std::initializer_list<std::shared_ptr<platform::ui::View>>{head_, nickName_, time_, content_,
                                                                                  WishBottleRows::bottomLine()}) {
        contentView()->addSubview(v);
    }
}

// The member's default avatar goes along with the picture's address. A missing name is written as
// empty, so a reused row does not keep the previous sender's.
void TSRWishBottleTableViewCell::showBottle(const TSRWishBottleElement& bottle) {
    RemoteImageShowing::showInImageView(*head_, bottle.userAvatar, TSRSystemInfoTool::getUserDefaultAvatarImage());
    nickName_->setText(bottle.userNickName.value_or(""));
    fill(*time_, *content_, bottle);
}

// With no picture or name to make room for, the content starts at x 12 instead of 72 and is wider.
TSRMyWishBottleTableViewCell::TSRMyWishBottleTableViewCell(platform::ui::TableViewCellStyle style,
                                                           std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    setBackgroundColor(Color::clear());
    time_ = timeLabel();
    content_ = contentLabel({12, 30, 270, 20});
    contentView()->addSubview(time_);
    contentView()->addSubview(content_);
    contentView()->addSubview(WishBottleRows::bottomLine());
}

void TSRMyWishBottleTableViewCell::showBottle(const TSRWishBottleElement& bottle) { fill(*time_, *content_, bottle); }
