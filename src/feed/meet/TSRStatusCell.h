#pragma once

#include "feed/meet/TSRPhotosView.h"
#include "feed/meet/TSRStatusFrame.h"
#include "feed/meet/TSRStatusToolbar.h"

#include "core/NvEmojiLabel.h"

#include "platform/foundation/WeakRef.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>

class TSRStatusCell;

// The feed segment, told of taps on a row: the avatar and the delete button with the cell, the
// like and comment buttons with the status. Main thread.
class TSRStatusCellDelegate {
public:
    virtual ~TSRStatusCellDelegate() = default;
    virtual void iconTap(TSRStatusCell& cell) = 0;
    virtual void attitudeBtnClick(const std::shared_ptr<TSRCircleOfFriendMessageElement>& status) = 0;
    virtual void commentBtnClick(const std::shared_ptr<TSRCircleOfFriendMessageElement>& status) = 0;
    virtual void deleteBtnClick(TSRStatusCell& cell) = 0;
};

// A row of the feed: the author's avatar (with the VIP badge), name and relative time, the
// delete button on the user's own statuses, the text with its emoji, the picture grid and the
// like and comment bar, placed at the rectangles of its TSRStatusFrame. Reused for any status:
// each setStatusFrame() replaces everything shown. It changes no data. Main thread.
class TSRStatusCell : public platform::ui::TableViewCell, public TSRStatusToolbarDelegate {
public:
    static constexpr const char* kReuseIdentifier = "status";

    TSRStatusCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);
    // A cell of the table's reuse pool, else a new one.
    static std::shared_ptr<TSRStatusCell> cellWithTableView(platform::ui::TableView& table);

    const std::shared_ptr<TSRStatusFrame>& statusFrame() const { return statusFrame_; }
    void setStatusFrame(std::shared_ptr<TSRStatusFrame> frame);
    void setDelegate(platform::WeakRef<TSRStatusCellDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::optional<std::string>& userId() const { return userId_; }
    const std::optional<std::string>& messageId() const { return messageId_; }
    platform::ui::ImageView* iconView() const { return iconView_.get(); }
    platform::ui::Label* nameLabel() const { return nameLabel_.get(); }
    platform::ui::Label* timeLabel() const { return timeLabel_.get(); }
    NvEmojiLabel* contentLabel() const { return contentLabel_.get(); }
    platform::ui::Button* deleteBtn() const { return deleteBtn_.get(); }
    platform::ui::ImageView* vipView() const { return vipView_.get(); }
    TSRPhotosView* photosView() const { return photosView_.get(); }
    TSRStatusToolbar* statusToolbar() const { return statusToolbar_.get(); }

    // The small VIP badge of a state ("1" to "5"); empty for none.
    static std::string vipBadgeName(const std::optional<std::string>& vipState);

    void attitudeBtnClick(TSRStatusToolbar& toolbar) override;
    void commentBtnClick(TSRStatusToolbar& toolbar) override;

private:
    void setupOriginalData();

    std::shared_ptr<TSRStatusFrame> statusFrame_;
    platform::WeakRef<TSRStatusCellDelegate> delegate_;
    std::optional<std::string> userId_;
    std::optional<std::string> messageId_;
    std::shared_ptr<platform::ui::ImageView> topView_;
    std::shared_ptr<platform::ui::ImageView> iconView_;
    std::shared_ptr<platform::ui::Label> nameLabel_;
    std::shared_ptr<platform::ui::Label> timeLabel_;
    std::shared_ptr<NvEmojiLabel> contentLabel_;
    std::shared_ptr<platform::ui::Button> deleteBtn_;
    std::shared_ptr<platform::ui::ImageView> vipView_;
    std::shared_ptr<TSRPhotosView> photosView_;
    std::shared_ptr<TSRStatusToolbar> statusToolbar_;
};
