#pragma once

#include "orchard/service/TSRGardenMatureElement.h"

#include "core/TSRUserElement.h"

#include "platform/foundation/WeakRef.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// What a row of the gardens by ripeness opens: the owner's garden or the owner's name card.
class TSRGardenMatureTableViewCellDelegate {
public:
    virtual ~TSRGardenMatureTableViewCellDelegate() = default;
    virtual void goToUserGarden(std::shared_ptr<TSRUserElement> user) = 0;
    virtual void goToUserNameCard(std::shared_ptr<TSRUserElement> user) = 0;
};

// One garden of the list by ripeness: the owner's avatar (a button to the name card) with its
// VIP badge, the nickname, the ripeness line ("特萨罗(已成熟)" or "距特萨成熟还有" and the time
// left, measured against the server's time) and the button into the garden. The views are
// filled from the row on every layout, so that the time left is fresh whenever the row shows.
// Main thread.
class TSRGardenMatureTableViewCell : public platform::ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "gardenMatureCell";
    static constexpr double kRowHeight = 68;

    TSRGardenMatureTableViewCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);

    void setGardenMatureElement(std::shared_ptr<TSRGardenMatureElement> element) {
        gardenMatureElement_ = std::move(element);
        setNeedsLayout();
    }
    const std::shared_ptr<TSRGardenMatureElement>& gardenMatureElement() const { return gardenMatureElement_; }
    void setDelegate(platform::WeakRef<TSRGardenMatureTableViewCellDelegate> delegate) { delegate_ = std::move(delegate); }

    void layoutSubviews() override;
    void goToGardenAction();
    void headImgClickAction();

    platform::ui::Button* headImgBtn() const { return headImgBtn_.get(); }
    platform::ui::Label* userNickNameLabel() const { return userNickNameLabel_.get(); }
    platform::ui::ImageView* vipIcon() const { return vipIcon_.get(); }
    platform::ui::Label* maturePromptTitleLabel() const { return maturePromptTitleLabel_.get(); }
    platform::ui::Label* maturePromptTimeLabel() const { return maturePromptTimeLabel_.get(); }
    platform::ui::Button* goToGardenBtn() const { return goToGardenBtn_.get(); }

private:
    // The row's owner as a user record (id, nickname, avatar); null without a row.
    std::shared_ptr<TSRUserElement> owner() const;

    std::shared_ptr<platform::ui::Button> headImgBtn_;
    std::shared_ptr<platform::ui::Label> userNickNameLabel_;
    std::shared_ptr<platform::ui::ImageView> vipIcon_;
    std::shared_ptr<platform::ui::Label> maturePromptTitleLabel_;
    std::shared_ptr<platform::ui::Label> maturePromptTimeLabel_;
    std::shared_ptr<platform::ui::Button> goToGardenBtn_;
    std::shared_ptr<TSRGardenMatureElement> gardenMatureElement_;
    platform::WeakRef<TSRGardenMatureTableViewCellDelegate> delegate_;
};
