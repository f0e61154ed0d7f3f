/*
 * Builds a row's subviews once and refills them each time a frame is set, which lets the table
 * reuse cells. The rectangles come ready from the frame, except the heart's, which is fixed here.
 * Two views share the place at the right, and filling a row shows one and hides the other. Because
 * a reused cell still carries its last row's state, both sides of each choice set colour, emoji
 * handling or visibility again.
 */
#include "feed/interaction/AboutMeTableViewCell.h"

#include "core/ImageQv.h"
#include "core/RemoteImageShowing.h"

#include "platform/ui/Layer.h"

using platform::ui::Rect;

AboutMeTableViewCell::AboutMeTableViewCell(platform::ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier) {
    setupStatusSubviews();
}

// Takes a waiting cell from the table if there is one of this type; a null or differently typed
// result fails the cast, and a new cell is made under the same identifier so that it can be reused
// later.
std::shared_ptr<AboutMeTableViewCell> AboutMeTableViewCell::cellWithTableView(platform::ui::TableView& table) {
    if (auto reused = std::dynamic_pointer_cast<AboutMeTableViewCell>(table.dequeueReusableCellWithIdentifier(kReuseIdentifier)))
        return reused;
    return std::make_shared<AboutMeTableViewCell>(platform::ui::TableViewCellStyle::Subtitle, kReuseIdentifier);
}

void AboutMeTableViewCell::setupStatusSubviews() {
    iconView_ = std::make_shared<platform::ui::ImageView>();
    iconView_->layer()->setCornerRadius(7);
    iconView_->setClipsToBounds(true);
    nameLabel_ = std::make_shared<platform::ui::Label>();
    nameLabel_->setFont(platform::ui::Font::systemFont(16));
    contentLabel_ = std::make_shared<NvEmojiLabel>();
    contentLabel_->setIsNeedAtAndPoundSign(true);
    contentLabel_->setNumberOfLines(0);
    contentLabel_->setLineBreakMode(platform::ui::LineBreakMode::CharWrap);
    contentLabel_->setBackgroundColor(platform::ui::Color::clear());
    contentLabel_->setTextColor(platform::ui::Color::lightGray());
    contentLabel_->setUserInteractionEnabled(false);
    contentLabel_->setMultipleTouchEnabled(false);
    // This has to stay the font that AboutMeFrame measures with, or the text would no longer fit
    // the rectangle computed for it.
    contentLabel_->setFont(platform::ui::Font::named("GeezaPro", 16));
    contentLabel_->setAccessibilityIdentifier("aboutMeContent");
    // Lines as close as the layout measured them.
    contentLabel_->setLineSpacing(0);
    timeLabel_ = std::make_shared<platform::ui::Label>();
    timeLabel_->setFont(platform::ui::Font::systemFont(12));
    timeLabel_->setAccessibilityIdentifier("aboutMeTime");
    timeLabel_->setTextColor(platform::ui::Color::rgb(192 / 255.0, 192 / 255.0, 192 / 255.0));
    coverPic_ = std::make_shared<platform::ui::ImageView>();
    doMsgLabel_ = std::make_shared<NvEmojiLabel>();
    doMsgLabel_->setFont(platform::ui::Font::systemFont(14));
    doMsgLabel_->setNumberOfLines(4);
    doMsgLabel_->setLineBreakMode(platform::ui::LineBreakMode::CharWrap);
    doMsgLabel_->setTextColor(platform::ui::Color::lightGray());
    doMsgLabel_->setUserInteractionEnabled(false);
    doMsgLabel_->setMultipleTouchEnabled(false);
    doMsgLabel_->setIsNeedAtAndPoundSign(true);
    for (const auto& v : std::initializer_list<std::shared_ptr<platform::ui::View>>{
             iconView_, nameLabel_, contentLabel_, timeLabel_, coverPic_, doMsgLabel_})
        contentView()->addSubview(v);
}

void AboutMeTableViewCell::setAboutMeFrame(std::shared_ptr<AboutMeFrame> frame) {
    aboutMeFrame_ = std::move(frame);
    setupOriginalData();
}

// Needs a frame that already holds an entry, as both pointers are dereferenced without a check.
void AboutMeTableViewCell::setupOriginalData() {
    const auto& f = *aboutMeFrame_;
    const auto& e = *f.commentElement();
    RemoteImageShowing::showInImageView(*iconView_, e.userAvatar, ImageQv::imageWithName("avatar_default"));
    nameLabel_->setText(e.userNickName.value_or(""));
    if (AboutMeFrame::isLike(e)) {
        // Red, as the heart shows where it is drawn in colour.
        contentLabel_->setTextColor(platform::ui::Color::rgb255(230, 40, 60));
        contentLabel_->setDisableEmoji(true);
        contentLabel_->setEmojiText(AboutMeFrame::kLikeText);
        // The left edge, 70, is the one the frame computes for texts; the time below still stands
        // by the heart's measured height, not by this 30.
        contentLabel_->setFrame(Rect(70, 25, 30, 30));
    } else {
        contentLabel_->setTextColor(platform::ui::Color::lightGray());
        contentLabel_->setDisableEmoji(false);
        contentLabel_->setEmojiText(e.commentContent.value_or(""));
        contentLabel_->setFrame(f.contentLabelF());
    }
    timeLabel_->setText(e.commentTime());
    // A missing address and an empty one both count as no picture.
    if (!e.coverPic.value_or("").empty()) {
        RemoteImageShowing::showInImageView(*coverPic_, e.coverPic, ImageQv::imageWithName("avatar_default"));
        coverPic_->setHidden(false);
        doMsgLabel_->setHidden(true);
    } else {
        coverPic_->setHidden(true);
        doMsgLabel_->setHidden(false);
        // The text takes the cover's 60 by 60 square, which is why its label is limited to four
        // lines.
        doMsgLabel_->setFrame(f.coverViewF());
        doMsgLabel_->setEmojiText(e.domessage.value_or(""));
    }
    iconView_->setFrame(f.iconViewF());
    nameLabel_->setFrame(f.nameLabelF());
    timeLabel_->setFrame(f.timeLabelF());
    coverPic_->setFrame(f.coverViewF());
}
