/*
 * Lays out one table row and switches it between a plain and a picked look, either at once or over
 * an animation. The avatar and the title sit inside middleView_, so moving that one view shifts
 * both. A fill goes through showPicked(), while buyAnimation() and notbuyAnimation() reach the
 * same two end states gradually. All three raise changes_, by which a late animation completion
 * can tell that the row has moved on.
 */
#include "feed/interaction/TSRFriendInfoCell.h"

#include "core/ImageQv.h"

using platform::ui::Rect;

namespace {

// The 40 points clear the check mark, which spans x 20 to 35; the avatar, at x 10 inside the view,
// then stands at 50.
Rect middleFrame(bool picked, double height) { return Rect(picked ? 40 : 0, 0, 220, height); }
platform::ui::Color pickedBackground() { return platform::ui::Color::pattern(ImageQv::imageWithName("cm_center_sv_bg")); }

}  // namespace

TSRFriendInfoCell::TSRFriendInfoCell(platform::ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier) {
    viewBG_ = std::make_shared<platform::ui::View>();
    addSubview(viewBG_);
    buyImageView_ = std::make_shared<platform::ui::ImageView>(Rect(20, 22, 15, 15));
    buyImageView_->setImage(ImageQv::imageWithName("35-35_67"));
    buyImageView_->setContentMode(platform::ui::ContentMode::ScaleToFill);
    addSubview(buyImageView_);
    middleView_ = std::make_shared<platform::ui::View>(middleFrame(false, frame().height()));
    middleView_->setBackgroundColor(platform::ui::Color::clear());
    addSubview(middleView_);
    avatarView_ = std::make_shared<platform::ui::ImageView>(Rect(10, 15, 30, 30));
    avatarView_->setImage(ImageQv::imageWithName("原型头像"));
    middleView_->addSubview(avatarView_);
    titleLabel_ = std::make_shared<platform::ui::Label>(Rect(45, 15, 200, 30));
    titleLabel_->setBackgroundColor(platform::ui::Color::clear());
    titleLabel_->setFont(platform::ui::Font::systemFont(18));
    middleView_->addSubview(titleLabel_);
}

void TSRFriendInfoCell::setInfoTitle(const std::string& title, const std::string&, bool buyed) {
    titleLabel_->setText(title);
    viewBG_->setFrame(Rect(0, 0, 320, 70));
    showPicked(buyed);
    setNeedsDisplay();
}

void TSRFriendInfoCell::showPicked(bool picked) {
    // Counted here too, so that a row refilled during an undo keeps the background of its new
    // fill.
    ++changes_;
    buyImageView_->setAlpha(picked ? 1 : 0);
    middleView_->setFrame(middleFrame(picked, frame().height()));
    contentView()->setBackgroundColor(picked ? pickedBackground() : platform::ui::Color::clear());
}

void TSRFriendInfoCell::buyAnimation() {
    ++changes_;
    View::beginAnimations("buy");
    View::setAnimationCurve(platform::ui::AnimationCurve::EaseInOut);
    View::setAnimationDuration(kAnimationDuration);
    middleView_->setFrame(middleFrame(true, frame().height()));
    buyImageView_->setAlpha(1);
    contentView()->setBackgroundColor(pickedBackground());
    View::commitAnimations();
}

void TSRFriendInfoCell::notbuyAnimation() {
    const int change = ++changes_;
    // The completion can outlive the row, so it locks this before touching any member. The picked
    // background stays until the slide has ended. If the undo is change 5 and a new pick makes it
    // 6, the completion leaves the background alone.
    std::weak_ptr<View> weak = sharedView();
    View::animate(
        kAnimationDuration,
        [this] {
            middleView_->setFrame(middleFrame(false, frame().height()));
            buyImageView_->setAlpha(0);
        },
        [weak, this, change](bool) {
            // Not when the row has been filled or picked again since.
            if (weak.lock() && change == changes_) contentView()->setBackgroundColor(platform::ui::Color::clear());
        });
}
