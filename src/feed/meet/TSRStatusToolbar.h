#pragma once

#include "feed/meet/TSRCircleOfFriendMessageElement.h"

#include "platform/foundation/WeakRef.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

#include <memory>
#include <string>
#include <vector>

class TSRStatusToolbar;

// Told of taps on a feed row's like and comment buttons. Main thread.
class TSRStatusToolbarDelegate {
public:
    virtual ~TSRStatusToolbarDelegate() = default;
    virtual void attitudeBtnClick(TSRStatusToolbar& toolbar) = 0;
    virtual void commentBtnClick(TSRStatusToolbar& toolbar) = 0;
};

// The bar at the foot of a feed row: the like button ("赞", filled heart when the user likes
// the status) and the comment button ("评论"), each titled with its count, halves of the bar
// with a divider between them. Main thread.
class TSRStatusToolbar : public platform::ui::ImageView {
public:
    explicit TSRStatusToolbar(const platform::ui::Rect& frame = {});

    const std::shared_ptr<TSRCircleOfFriendMessageElement>& messageElement() const { return messageElement_; }
    // Sets the titles: comments counted from the status's comment list; likes from its likers,
    // plus the user when the user likes it and is not yet among them.
    void setMessageElement(std::shared_ptr<TSRCircleOfFriendMessageElement> element);
    void setDelegate(platform::WeakRef<TSRStatusToolbarDelegate> delegate) { delegate_ = std::move(delegate); }

    platform::ui::Button* attitudeBtn() const { return attitudeBtn_.get(); }
    platform::ui::Button* commentBtn() const { return commentBtn_.get(); }

    // A count as a button shows it: the base title for 0, the number up to 9999, and from
    // 10000 on the number of ten-thousands with one decimal and "万" (".0" left out).
    static std::string countTitle(std::size_t count, const std::string& base);

    void layoutSubviews() override;

private:
    std::shared_ptr<platform::ui::Button> setupBtnWithTitle(const std::string& title, const std::string& image,
                                                            const std::string& bgImage);
    void setupDivider();

    std::shared_ptr<TSRCircleOfFriendMessageElement> messageElement_;
    platform::WeakRef<TSRStatusToolbarDelegate> delegate_;
    std::vector<std::shared_ptr<platform::ui::Button>> btns_;
    std::vector<std::shared_ptr<platform::ui::ImageView>> dividers_;
    std::shared_ptr<platform::ui::Button> attitudeBtn_;
    std::shared_ptr<platform::ui::Button> commentBtn_;
};
