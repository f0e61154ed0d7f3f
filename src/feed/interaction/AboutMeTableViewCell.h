#pragma once

#include "feed/interaction/AboutMeFrame.h"

#include "core/NvEmojiLabel.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

// One about-me row: who acted, a heart for a like or the comment's text, when, and at the
// right the status's cover picture, or its text where it has no picture. Main thread.
class AboutMeTableViewCell : public platform::ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "aboutMe";

    AboutMeTableViewCell(platform::ui::TableViewCellStyle style, const std::string& reuseIdentifier);
    static std::shared_ptr<AboutMeTableViewCell> cellWithTableView(platform::ui::TableView& table);

    const std::shared_ptr<AboutMeFrame>& aboutMeFrame() const { return aboutMeFrame_; }
    void setAboutMeFrame(std::shared_ptr<AboutMeFrame> frame);

    platform::ui::ImageView* iconView() const { return iconView_.get(); }
    platform::ui::Label* nameLabel() const { return nameLabel_.get(); }
    NvEmojiLabel* contentLabel() const { return contentLabel_.get(); }
    platform::ui::Label* timeLabel() const { return timeLabel_.get(); }
    platform::ui::ImageView* coverPic() const { return coverPic_.get(); }
    NvEmojiLabel* doMsgLabel() const { return doMsgLabel_.get(); }

private:
    void setupStatusSubviews();
    void setupOriginalData();

    std::shared_ptr<AboutMeFrame> aboutMeFrame_;
    std::shared_ptr<platform::ui::ImageView> iconView_;
    std::shared_ptr<platform::ui::Label> nameLabel_;
    std::shared_ptr<NvEmojiLabel> contentLabel_;
    std::shared_ptr<platform::ui::Label> timeLabel_;
    std::shared_ptr<platform::ui::ImageView> coverPic_;
    std::shared_ptr<NvEmojiLabel> doMsgLabel_;
};
