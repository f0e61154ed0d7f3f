#pragma once

#include "core/NvEmojiLabel.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// A conversation row of the messages tab: the peer's avatar (from its address, else the
// placeholder picture), the name, the last message (its custom emoji drawn as pictures), its
// time and the unread count as a red badge. 60 points high. Main thread.
class TSRConversationListCell : public platform::ui::TableViewCell {
public:
    static constexpr double kHeight = 60;

    TSRConversationListCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);

    void setName(const std::string& name);
    void setPlaceholderImage(std::shared_ptr<const platform::ui::Image> image);
    // Loaded over the placeholder; an empty address keeps the placeholder.
    void setImageURL(const std::string& url);
    void setDetailMsg(const std::string& text);
    void setTime(const std::string& time);
    void setUnreadCount(int count);

    const std::shared_ptr<platform::ui::ImageView>& avatarView() const { return avatarView_; }
    const std::shared_ptr<platform::ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<NvEmojiLabel>& detailLabel() const { return detailLabel_; }
    const std::shared_ptr<platform::ui::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<platform::ui::Label>& unreadLabel() const { return unreadLabel_; }
    int unreadCount() const { return unreadCount_; }

private:
    std::shared_ptr<const platform::ui::Image> placeholder_;
    std::shared_ptr<platform::ui::ImageView> avatarView_;
    std::shared_ptr<platform::ui::Label> nameLabel_;
    std::shared_ptr<NvEmojiLabel> detailLabel_;
    std::shared_ptr<platform::ui::Label> timeLabel_;
    std::shared_ptr<platform::ui::Label> unreadLabel_;
    int unreadCount_ = 0;
};
