/*
 * Builds a row's views once and refills them for each status. setStatusFrame is the way in: it
 * keeps the frame, lets setupOriginalData copy texts, pictures and rectangles from it, then fills
 * the toolbar. Taps go the other way, from the avatar, the delete button or the toolbar to a
 * weakly held delegate. The like and comment handlers read the kept frame, so one must be set
 * before they run.
 */
#include "feed/meet/TSRStatusCell.h"

#include "core/ImageQv.h"
#include "core/RemoteImageShowing.h"
#include "platform/foundation/Text.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Layer.h"
#include "platform/ui/TextMeasurer.h"

using platform::ui::Rect;

// Tap handlers are attached here and not while filling, so reusing a cell adds no second handler.
// The parents differ: name, time and text lie in topView_, while avatar, pictures and delete
// button lie in the cell itself, and their frames are relative to those parents.
TSRStatusCell::TSRStatusCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    topView_ = std::make_shared<platform::ui::ImageView>();
    contentView()->addSubview(topView_);
    setUserInteractionEnabled(true);

    iconView_ = std::make_shared<platform::ui::ImageView>();
    iconView_->setAccessibilityIdentifier("statusIcon");
    iconView_->layer()->setCornerRadius(5);
    iconView_->setClipsToBounds(true);
    iconView_->setUserInteractionEnabled(true);
    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    tap->addAction([this](platform::ui::GestureRecognizer&) {
        // If the delegate is gone, the tap has no effect.
        if (auto d = delegate_.lock()) d->iconTap(*this);
    });
    iconView_->addGestureRecognizer(tap);
    addSubview(iconView_);

    photosView_ = std::make_shared<TSRPhotosView>();
    addSubview(photosView_);

    nameLabel_ = std::make_shared<platform::ui::Label>();
    nameLabel_->setFont(platform::ui::Font::systemFont(16));
    topView_->addSubview(nameLabel_);

    // A child of the avatar, so it moves with it and is clipped to its rounded bounds; its
    // rectangle is fixed and does not come from the status frame.
    vipView_ = std::make_shared<platform::ui::ImageView>(Rect(30, 0, 20, 20));
    iconView_->addSubview(vipView_);

    timeLabel_ = std::make_shared<platform::ui::Label>();
    timeLabel_->setFont(platform::ui::Font::systemFont(14));
    timeLabel_->setTextColor(platform::ui::Color::lightGray());
    topView_->addSubview(timeLabel_);

    deleteBtn_ = std::make_shared<platform::ui::Button>();
    deleteBtn_->setAccessibilityIdentifier("statusDelete");
    deleteBtn_->setBackgroundImage(ImageQv::imageWithName("meet_delete_icon"));
    deleteBtn_->addAction(
        [this](platform::ui::Control&) {
            if (auto d = delegate_.lock()) d->deleteBtnClick(*this);
        },
        platform::ui::ControlEvent::TouchUpInside);
    addSubview(deleteBtn_);

    contentLabel_ = std::make_shared<NvEmojiLabel>();
    contentLabel_->setLineBreakMode(platform::ui::LineBreakMode::CharWrap);
    contentLabel_->setUserInteractionEnabled(false);
    contentLabel_->setMultipleTouchEnabled(false);
    contentLabel_->setIsNeedAtAndPoundSign(true);
    contentLabel_->setNumberOfLines(0);
    // Lines as close as the frame was measured with.
    contentLabel_->setLineSpacing(0);
    contentLabel_->setFont(platform::ui::Font::systemFont(14));
    topView_->addSubview(contentLabel_);

    statusToolbar_ = std::make_shared<TSRStatusToolbar>();
    contentView()->addSubview(statusToolbar_);
    statusToolbar_->setDelegate(this);
}

std::shared_ptr<TSRStatusCell> TSRStatusCell::cellWithTableView(platform::ui::TableView& table) {
    // The cast gives null both when the pool has no cell and when the cell is of another type; a
    // new one is made in either case.
    if (auto reused = std::dynamic_pointer_cast<TSRStatusCell>(table.dequeueReusableCellWithIdentifier(kReuseIdentifier))) {
        return reused;
    }
    return std::make_shared<TSRStatusCell>(platform::ui::TableViewCellStyle::Subtitle, kReuseIdentifier);
}

// Maps a state to an image name, with "" telling callers to hide the badge. State "3" takes entry
// 2, "6_month_vip_cover_small_icon", while "0" and "6" give "".
std::string TSRStatusCell::vipBadgeName(const std::optional<std::string>& vipState) {
    static const char* const kBadges[] = {"1_month_vip_cover_small_icon", "3_month_vip_cover_small_icon",
                                          "6_month_vip_cover_small_icon", "12_month_vip_cover_small_icon",
                                          "120_month_vip_cover_small_icon"};
    const long long v = platform::text::intValue(vipState.value_or(""));
    // Only the five known states have a badge.
    return v >= 1 && v <= 5 ? kBadges[v - 1] : "";
}

// The frame and its message element must not be null, as both are dereferenced. The frame is
// stored first because setupOriginalData reads it from the member.
void TSRStatusCell::setStatusFrame(std::shared_ptr<TSRStatusFrame> frame) {
    statusFrame_ = std::move(frame);
    setupOriginalData();
    statusToolbar_->setFrame(statusFrame_->statusToolbarF());
    statusToolbar_->setMessageElement(statusFrame_->messageElement());
}

void TSRStatusCell::setupOriginalData() {
    const auto& f = *statusFrame_;
    const auto& s = *f.messageElement();
    topView_->setFrame(f.topViewF());

    RemoteImageShowing::showInImageView(*iconView_, s.userAvatar, ImageQv::imageWithName("avatar_default"));
    iconView_->setFrame(f.iconViewF());
    // Kept on the cell because the avatar and delete callbacks hand over only the cell, from which
    // the delegate can read both ids.
    userId_ = s.userId;
    messageId_ = s.messageId;

    nameLabel_->setText(s.userNickName.value_or(""));
    nameLabel_->setFrame(f.nameLabelF());

    const std::string time = s.pubTime();
    timeLabel_->setText(time);
    // The time is measured here, on each fill, as its text can change between fills. The font must
    // equal the one the constructor gives timeLabel_, or the size would not fit the text.
    const auto timeSize = platform::ui::measureText(time, platform::ui::Font::systemFont(14));
    // Ten points below the name and level with its left edge: a name ending at y = 30 puts the
    // time at y = 40.
    timeLabel_->setFrame(Rect(f.nameLabelF().x(), f.nameLabelF().maxY() + 10, timeSize.width, timeSize.height));

    deleteBtn_->setFrame(f.deleteBtnF());
    // Shown only if the status has an author id equal to the current user's; a status without one
    // hides the button.
    deleteBtn_->setHidden(!(s.userId && *s.userId == TSRSystemInfoTool::getUserId()));

    const std::string badge = vipBadgeName(s.vipState);
    // Visibility is set either way, so an earlier status's badge does not linger in a reused cell.
    vipView_->setHidden(badge.empty());
    if (!badge.empty()) vipView_->setImage(ImageQv::imageWithName(badge));

    contentLabel_->setEmojiText(s.messageContent.value_or(""));
    contentLabel_->setFrame(f.contentLabelF());

    photosView_->setHidden(s.messageContentPics.empty());
    photosView_->setFrame(f.photosViewF());
    // Called for an empty list too, which hides the picture views and drops the addresses left
    // from the previous status.
    photosView_->setPhotos(s.messageContentPics);
}

// The toolbar reports only itself, so the status is added here from the current frame, which after
// reuse is the one on show.
void TSRStatusCell::attitudeBtnClick(TSRStatusToolbar&) {
    if (auto d = delegate_.lock()) d->attitudeBtnClick(statusFrame_->messageElement());
}

void TSRStatusCell::commentBtnClick(TSRStatusToolbar&) {
    if (auto d = delegate_.lock()) d->commentBtnClick(statusFrame_->messageElement());
}
