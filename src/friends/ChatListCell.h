#pragma once

#include "core/NvEmojiLabel.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// The row of one instant-messaging conversation in the messages tab's list: the peer's avatar
// (the cell style's own image view, from its address, else the placeholder picture), the name
// (the style's own title label), the last message with its emoji drawn as pictures, its time and
// a red badge with the unread count over the avatar's top right corner, above a thin separator.
// The name shows as soon as it is set; the other values on the row's next layout pass. 60 points
// high. Main thread.
class ChatListCell : public platform::ui::TableViewCell {
public:
    static constexpr double kHeight = 60;

    ChatListCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);

    // Every row of the list is 60 high.
    static double tableViewHeightForRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) {
        return kHeight;
    }

    // The avatar's address: a remote one, a file:// address or a local file's path; an empty one
    // keeps the placeholder.
    void setImageURL(std::string url) { imageURL_ = std::move(url); setNeedsLayout(); }
    void setPlaceholderImage(std::shared_ptr<const platform::ui::Image> image) { placeholderImage_ = std::move(image); setNeedsLayout(); }
    void setName(const std::string& name);
    void setDetailMsg(std::string text) { detailMsg_ = std::move(text); setNeedsLayout(); }
    void setTime(std::string time) { time_ = std::move(time); setNeedsLayout(); }
    void setUnreadCount(int count) { unreadCount_ = count; setNeedsLayout(); }

    const std::string& imageURL() const { return imageURL_; }
    const std::shared_ptr<const platform::ui::Image>& placeholderImage() const { return placeholderImage_; }
    const std::string& name() const { return name_; }
    const std::string& detailMsg() const { return detailMsg_; }
    const std::string& time() const { return time_; }
    int unreadCount() const { return unreadCount_; }

    platform::ui::ImageView* avatarView() { return imageView(); }
    platform::ui::Label* nameLabel() { return textLabel(); }
    const std::shared_ptr<NvEmojiLabel>& detailLabel() const { return detailLabel_; }
    const std::shared_ptr<platform::ui::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<platform::ui::Label>& unreadLabel() const { return unreadLabel_; }
    const std::shared_ptr<platform::ui::View>& lineView() const { return lineView_; }

    // The badge's font for a count: 13 points up to 9, 12 up to 98, 10 from 99 on.
    static double badgeFontSize(int count);

    void layoutSubviews() override;
    void setSelected(bool selected, bool animated) override;
    void setHighlighted(bool highlighted, bool animated) override;

private:
    void showUnreadCount();
    void keepBadgeRed();

    std::string imageURL_;
    std::shared_ptr<const platform::ui::Image> placeholderImage_;
    std::string name_;
    std::string detailMsg_;
    std::string time_;
    int unreadCount_ = 0;
    // What the avatar was last loaded from, so that a layout pass reloads only a change.
    std::string loadedURL_;
    std::shared_ptr<const platform::ui::Image> loadedPlaceholder_;
    bool avatarLoaded_ = false;

    std::shared_ptr<NvEmojiLabel> detailLabel_;
    std::shared_ptr<platform::ui::Label> timeLabel_;
    std::shared_ptr<platform::ui::Label> unreadLabel_;
    std::shared_ptr<platform::ui::View> lineView_;
};
