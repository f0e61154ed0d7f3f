/*
 * Builds a feed row whose layout is chosen once, by the feedCellType passed to the constructor.
 * Type 0 has a framed picture between the text and the buttons; type 1 has the same parts without
 * the picture. The views are created and styled first, then given frames, and added to the cell
 * last, since several frames are computed from ones already set.
 */
#include "unreached/TSRFriendCirCell.h"

#include "platform/ui/Screen.h"

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

TSRFriendCirCell::TSRFriendCirCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier,
                                   int feedCellType)
    : platform::ui::TableViewCell(style, std::move(reuseIdentifier)) {
    const Color nameColor = Color::rgb(50.0 / 255, 102.0 / 255, 147.0 / 255);
    const Color textColor = Color::grey(0.4);
    const Color countColor = nameColor.withAlpha(0.7);
    const Color dateColor = Color::grey(0.7);
    const Font nameFont = Font::named("Optima-ExtraBlack", 17);
    const Font textFont = Font::named("Optima-Regular", 13);
    const Font smallFont = Font::named("Optima-Regular", 12);

    profileImageView_ = std::make_shared<platform::ui::ImageView>();
    profileImageView_->layer()->setCornerRadius(10);
    nameLabel_ = std::make_shared<platform::ui::Label>();
    nameLabel_->setTextColor(nameColor);
    nameLabel_->setFont(nameFont);
    updateLabel_ = std::make_shared<platform::ui::Label>();
    updateLabel_->setTextColor(textColor);
    // Zero lifts the limit on lines, so the text wraps until it fills the height set by the frame.
    updateLabel_->setNumberOfLines(0);
    updateLabel_->setLineBreakMode(platform::ui::LineBreakMode::CharWrap);
    updateLabel_->setFont(textFont);
    dateLabel_ = std::make_shared<platform::ui::Label>();
    dateLabel_->setTextAlignment(platform::ui::TextAlignment::Right);
    dateLabel_->setTextColor(dateColor);
    dateLabel_->setFont(smallFont);
    commentCountLabel_ = std::make_shared<platform::ui::Label>();
    commentCountLabel_->setTextColor(countColor);
    commentCountLabel_->setFont(smallFont);
    likeCountLabel_ = std::make_shared<platform::ui::Label>();
    likeCountLabel_->setTextColor(countColor);
    likeCountLabel_->setFont(smallFont);
    goodBtn_ = std::make_shared<platform::ui::Button>();
    goodBtn_->setTitle(std::string("赞"));
    goodBtn_->setTitleColor(Color::white());
    goodBtn_->setBackgroundColor(Color::orange());
    goodBtn_->titleLabel()->setFont(smallFont);
    commentBtn_ = std::make_shared<platform::ui::Button>();
    commentBtn_->setTitle(std::string("评论"));
    commentBtn_->setTitleColor(Color::white());
    commentBtn_->setBackgroundColor(Color::black());
    commentBtn_->titleLabel()->setFont(smallFont);

    const double w = platform::ui::Screen::main().bounds().width();
    // Other types get no frames here, so their avatar, name, text and buttons keep the ones they
    // were created with.
    if (feedCellType == 0 || feedCellType == 1) {
        profileImageView_->setFrame(Rect(20, 11, 40, 40));
        nameLabel_->setFrame(Rect(68, profileImageView_->frame().y(), 216, 21));
        // Starts at the name's x of 68 and is 80 narrower than the screen, leaving 12 points at
        // the right: at 320 it runs from 68 to 308.
        updateLabel_->setFrame(Rect(nameLabel_->frame().x(), 32, w - 80, 60));
        // The buttons go below the last block above them. For type 1 that is the text, which ends
        // at 32 + 60 = 92; for type 0 it is the picture frame, which ends at 96 + 106 = 202.
        commentBtn_->setFrame(Rect(w / 1.65, feedCellType == 1 ? 93 : 215, 65, 21));
        const Rect comment = commentBtn_->frame();
        // Takes its row and size from the comment button, so moving that one moves both.
        goodBtn_->setFrame(Rect(comment.maxX() + 2, comment.y(), comment.width(), comment.height()));
    }
    if (feedCellType == 0) {
        picImageContainer_ = std::make_shared<platform::ui::View>(Rect(nameLabel_->frame().x(), 96, 237, 106));
        picImageContainer_->setBackgroundColor(Color::white());
        picImageContainer_->layer()->setBorderColor(Color::grey(0.8, 0.6));
        picImageContainer_->layer()->setBorderWidth(1);
        picImageContainer_->layer()->setCornerRadius(2);
        // Leaves a 4-point margin on each side of the container: 4 + 229 + 4 = 237 across and 4 +
        // 98 + 4 = 106 down.
        picImageView_ = std::make_shared<platform::ui::ImageView>(Rect(4, 4, 229, 98));
        picImageView_->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
        // Aspect fill can make the picture larger than its view; clipping cuts off the excess and
        // lets the rounded corners show.
        picImageView_->setClipsToBounds(true);
        picImageView_->layer()->setCornerRadius(2);
        picImageContainer_->addSubview(picImageView_);
    }
    // The count labels are never placed: the date takes its place and size from them.
    const Rect likes = likeCountLabel_->frame();
    const Rect comments = commentCountLabel_->frame();
    dateLabel_->setFrame(Rect(likes.maxX() + 5, profileImageView_->frame().y(), comments.width(), comments.height()));

    // Null for every type but 0. Added first, it lies beneath the views that follow.
    if (picImageContainer_) addSubview(picImageContainer_);
    addSubview(profileImageView_);
    addSubview(nameLabel_);
    addSubview(updateLabel_);
    addSubview(commentBtn_);
    addSubview(goodBtn_);
    addSubview(dateLabel_);
    setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
}
