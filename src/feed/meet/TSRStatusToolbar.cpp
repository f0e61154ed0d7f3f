/*
 * Builds the two-button bar under a feed row and fills it from a status. The constructor creates
 * the buttons and the divider once; layoutSubviews() shares the width among them on each pass, and
 * setMessageElement() rewrites the titles and the like icon. Taps go to the weakly held delegate
 * together with the toolbar itself, through which the receiver can reach the status.
 */
#include "feed/meet/TSRStatusToolbar.h"

#include "core/ImageQv.h"
#include "core/TSRSystemInfoTool.h"

#include <fmt/format.h>

#include <algorithm>

TSRStatusToolbar::TSRStatusToolbar(const platform::ui::Rect& frame) : ImageView(frame) {
    setUserInteractionEnabled(true);
    setImage(ImageQv::resizedImageWithName("timeline_card_bottom_background"));
    setHighlightedImage(ImageQv::resizedImageWithName("timeline_card_bottom_background_highlighted"));
    attitudeBtn_ = setupBtnWithTitle("赞", "meet_icon_unlike", "timeline_card_rightbottom_highlighted");
    attitudeBtn_->setAccessibilityIdentifier("attitudeBtn");
    commentBtn_ = setupBtnWithTitle("评论", "meet_icon_comment", "timeline_card_middlebottom_highlighted");
    commentBtn_->setAccessibilityIdentifier("commentBtn");
    // The delegate is locked at the moment of the tap: one that has gone makes the tap do nothing,
    // and one set after construction is still found.
    attitudeBtn_->addAction(
        [this](platform::ui::Control&) {
            if (auto d = delegate_.lock()) d->attitudeBtnClick(*this);
        },
        platform::ui::ControlEvent::TouchUpInside);
    commentBtn_->addAction(
        [this](platform::ui::Control&) {
            if (auto d = delegate_.lock()) d->commentBtnClick(*this);
        },
        platform::ui::ControlEvent::TouchUpInside);
    setupDivider();
}

// The order of the calls decides the place in the bar: btns_ is laid out from left to right, so
// the like button, made first, stands left.
std::shared_ptr<platform::ui::Button> TSRStatusToolbar::setupBtnWithTitle(const std::string& title,
                                                                          const std::string& image,
                                                                          const std::string& bgImage) {
    auto btn = std::make_shared<platform::ui::Button>();
    btn->setImage(ImageQv::imageWithName(image));
    btn->setTitle(title);
    btn->setTitleColor(platform::ui::Color::grey(0.5));
    btn->titleLabel()->setFont(platform::ui::Font::systemFont(13));
    btn->setTitleEdgeInsets({0, 5, 0, 0});
    btn->setAdjustsImageWhenHighlighted(false);
    btn->setBackgroundImage(ImageQv::resizedImageWithName(bgImage), platform::ui::ControlState::Highlighted);
    addSubview(btn);
    btns_.push_back(btn);
    return btn;
}

void TSRStatusToolbar::setupDivider() {
    auto divider = std::make_shared<platform::ui::ImageView>(ImageQv::imageWithName("timeline_card_bottom_line"));
    addSubview(divider);
    dividers_.push_back(divider);
}

void TSRStatusToolbar::layoutSubviews() {
    ImageView::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    const auto buttons = static_cast<double>(btns_.size());
    // Each divider takes 2 points before the rest is split: a bar 320 wide with two buttons and
    // one divider gives (320 - 2) / 2 = 159, so the buttons start at 0 and 161 and the divider
    // fills 159 to 161.
    const double width = (w - static_cast<double>(dividers_.size()) * 2) / buttons;
    for (std::size_t i = 0; i < btns_.size(); ++i) {
        btns_[i]->setFrame({static_cast<double>(i) * (width + 2), 0, width, h});
    }
    for (std::size_t j = 0; j < dividers_.size() && j < btns_.size(); ++j) {
        dividers_[j]->setFrame({btns_[j]->frame().maxX(), 0, 2, h});
    }
}

// 12345 gives "1.2万"; 20000 gives "2.0万", which the loop cuts to "2万". With one decimal, ".0" can
// stand only at the end of the number, so no other digits are lost.
std::string TSRStatusToolbar::countTitle(std::size_t count, const std::string& base) {
    if (count == 0) return base;
    if (count < 10000) return std::to_string(count);
    std::string text = fmt::format("{:.1f}万", static_cast<double>(count) / 10000.0);
    for (auto pos = text.find(".0"); pos != std::string::npos; pos = text.find(".0")) text.erase(pos, 2);
    return text;
}

// The element is dereferenced at once and must not be null.
void TSRStatusToolbar::setMessageElement(std::shared_ptr<TSRCircleOfFriendMessageElement> element) {
    messageElement_ = std::move(element);
    const auto& s = *messageElement_;
    commentBtn_->setTitle(countTitle(s.commentCount(), "评论"));
    std::size_t likes = s.likeUserList.size();
    if (s.likeState == "1") {
        // The user's own like counts once: the likers of a later refresh already hold it.
        const std::string me = TSRSystemInfoTool::getUserId();
        // Null likers are skipped. Three likers without the user give 4; with the user among them
        // the count stays at 3.
        const bool listed = std::any_of(s.likeUserList.begin(), s.likeUserList.end(),
                                        [&](const auto& u) { return u && u->userId == me; });
        if (!listed) ++likes;
        attitudeBtn_->setImage(ImageQv::imageWithName("meet_icon_like"));
        attitudeBtn_->setTitle(countTitle(likes, "赞"));
    } else if (s.likeState == "0") {
        attitudeBtn_->setImage(ImageQv::imageWithName("meet_icon_unlike"));
        attitudeBtn_->setTitle(countTitle(likes, "赞"));
    }
}
