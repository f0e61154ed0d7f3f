#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// A row of the earlier feed, laid out for a status with a picture (type 0) or a text status
// (type 1): avatar, name, text, date, and the "评论" and "赞" buttons, the picture in a white
// framed container for type 0. Any other type leaves every element without a frame. Nothing
// fills it: it shows its empty layout. Main thread.
class TSRFriendCirCell : public platform::ui::TableViewCell {
public:
    // initWithStyle:reuseIdentifier:FeedCellType:
    TSRFriendCirCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier, int feedCellType);

    const std::shared_ptr<platform::ui::ImageView>& profileImageView() const { return profileImageView_; }
    const std::shared_ptr<platform::ui::ImageView>& picImageView() const { return picImageView_; }
    const std::shared_ptr<platform::ui::View>& picImageContainer() const { return picImageContainer_; }
    const std::shared_ptr<platform::ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<platform::ui::Label>& updateLabel() const { return updateLabel_; }
    const std::shared_ptr<platform::ui::Label>& dateLabel() const { return dateLabel_; }
    const std::shared_ptr<platform::ui::Label>& commentCountLabel() const { return commentCountLabel_; }
    const std::shared_ptr<platform::ui::Label>& likeCountLabel() const { return likeCountLabel_; }
    const std::shared_ptr<platform::ui::Button>& goodBtn() const { return goodBtn_; }
    const std::shared_ptr<platform::ui::Button>& commentBtn() const { return commentBtn_; }
    const std::shared_ptr<platform::ui::View>& commentView() const { return commentView_; }

private:
    std::shared_ptr<platform::ui::ImageView> profileImageView_;
    std::shared_ptr<platform::ui::ImageView> picImageView_;
    std::shared_ptr<platform::ui::View> picImageContainer_;
    std::shared_ptr<platform::ui::Label> nameLabel_;
    std::shared_ptr<platform::ui::Label> updateLabel_;
    std::shared_ptr<platform::ui::Label> dateLabel_;
    std::shared_ptr<platform::ui::Label> commentCountLabel_;
    std::shared_ptr<platform::ui::Label> likeCountLabel_;
    std::shared_ptr<platform::ui::Button> goodBtn_;
    std::shared_ptr<platform::ui::Button> commentBtn_;
    std::shared_ptr<platform::ui::View> commentView_;
};
