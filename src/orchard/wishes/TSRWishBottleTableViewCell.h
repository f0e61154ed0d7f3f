#pragma once

#include "orchard/service/TSRWishBottleElement.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// The rows of the wish-bottle screen's two lists. A row shows when the bottle was hung
// ("MM月 dd日" in the device's time zone) and what it says: its text, or "[语音]" for a voice;
// an orange line marks its bottom edge. A shaken bottle's row also shows its owner's avatar and
// nickname; the own list shows those once, in its header. Main thread.
namespace WishBottleRows {

inline constexpr double kRowHeight = 65;

// "MM月 dd日" of the bottle's time (decimal seconds; anything else counts as 0).
std::string dayText(const std::optional<std::string>& pubTime);
// The content line: the text of a text bottle, "[语音]" for a voice, none for another kind
// (the line keeps what it showed).
std::optional<std::string> contentText(const TSRWishBottleElement& bottle);
// The orange line at the bottom of a row or of the own list's header.
std::shared_ptr<platform::ui::View> bottomLine();

}  // namespace WishBottleRows

// A bottle shaken down from another user's tree.
class TSRWishBottleTableViewCell : public platform::ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "Cell";

    TSRWishBottleTableViewCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);
    void showBottle(const TSRWishBottleElement& bottle);

    platform::ui::ImageView* wishBottleHeadImageVeiw() const { return head_.get(); }
    platform::ui::Label* wishBottleNickNameLabel() const { return nickName_.get(); }
    platform::ui::Label* wishBottleGetTime() const { return time_.get(); }
    platform::ui::Label* wishBottleMessageContentLabel() const { return content_.get(); }

private:
    std::shared_ptr<platform::ui::ImageView> head_;
    std::shared_ptr<platform::ui::Label> nickName_;
    std::shared_ptr<platform::ui::Label> time_;
    std::shared_ptr<platform::ui::Label> content_;
};

// One of the user's own bottles.
class TSRMyWishBottleTableViewCell : public platform::ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "myCell";

    TSRMyWishBottleTableViewCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);
    void showBottle(const TSRWishBottleElement& bottle);

    platform::ui::Label* myWishBottleGetTime() const { return time_.get(); }
    platform::ui::Label* myWishBottleMessageContentLabel() const { return content_.get(); }

private:
    std::shared_ptr<platform::ui::Label> time_;
    std::shared_ptr<platform::ui::Label> content_;
};
