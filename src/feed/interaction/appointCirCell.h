#pragma once

#include "feed/interaction/TSRAppointStatusFrame.h"
#include "feed/meet/TSRPhotosView.h"

#include "core/NvEmojiLabel.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

// One row of a user's timeline: a grey date box with the day over the month ("07" over
// "03月"), the status text with emoji, @-names and #-topics, and the pictures below it. Every
// frame comes from the row's layout; filling a row measures nothing. Main thread.
class appointCirCell : public platform::ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "status";

    appointCirCell(platform::ui::TableViewCellStyle style, const std::string& reuseIdentifier);
    static std::shared_ptr<appointCirCell> cellWithTableView(platform::ui::TableView& table);

    const std::shared_ptr<TSRAppointStatusFrame>& statusFrame() const { return statusFrame_; }
    void setStatusFrame(std::shared_ptr<TSRAppointStatusFrame> frame);

    platform::ui::ImageView* topView() const { return topView_.get(); }
    platform::ui::ImageView* iconView() const { return iconView_.get(); }
    TSRPhotosView* photosView() const { return photosView_.get(); }
    platform::ui::Label* day() const { return day_.get(); }
    platform::ui::Label* month() const { return month_.get(); }
    NvEmojiLabel* contentLabel() const { return contentLabel_.get(); }

private:
    void setupStatusSubviews();
    void setupOriginalData();

    std::shared_ptr<TSRAppointStatusFrame> statusFrame_;
    std::shared_ptr<platform::ui::ImageView> topView_;
    std::shared_ptr<platform::ui::ImageView> iconView_;
    std::shared_ptr<TSRPhotosView> photosView_;
    std::shared_ptr<platform::ui::Label> day_;
    std::shared_ptr<platform::ui::Label> month_;
    std::shared_ptr<NvEmojiLabel> contentLabel_;
};
