/*
 * Lays out one row and fills it in two stages. The constructor creates the controls and fixes
 * their frames, and updateCellContentsWithElement() then writes what changes between users and
 * lists, so a row can be filled again without being rebuilt.
 */
#include "unreached/TSRUserCell.h"

#include "platform/ui/Screen.h"

using platform::ui::Rect;

TSRUserCell::TSRUserCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : platform::ui::TableViewCell(style, std::move(reuseIdentifier)) {
    // The frames follow the width of the main screen, not of the cell. With w = 320 the nickname
    // runs from 70 to 200 and the right-hand labels from 210 to 310, leaving 10 points between
    // them and at the edge.
    const double w = platform::ui::Screen::main().bounds().width();
    userAvatarBtn_ = std::make_shared<platform::ui::Button>(Rect(10, 5, 50, 50));
    userAvatarBtn_->setBackgroundColor(platform::ui::Color::grey(0.9));
    userNickNamelabel_ = std::make_shared<platform::ui::Label>(Rect(70, 8, w - 190, 20));
    vipStateLabel_ = std::make_shared<platform::ui::Label>(Rect(70, 32, 100, 18));
    vipStateLabel_->setFont(platform::ui::Font::systemFont(12));
    vipStateLabel_->setTextColor(platform::ui::Color::gray());
    likeLabel_ = std::make_shared<platform::ui::Label>(Rect(w - 110, 8, 100, 20));
    likeLabel_->setFont(platform::ui::Font::systemFont(13));
    likeLabel_->setTextAlignment(platform::ui::TextAlignment::Right);
    likeTimeLabel_ = std::make_shared<platform::ui::Label>(Rect(w - 110, 32, 100, 18));
    likeTimeLabel_->setFont(platform::ui::Font::systemFont(12));
    likeTimeLabel_->setTextColor(platform::ui::Color::gray());
    likeTimeLabel_->setTextAlignment(platform::ui::TextAlignment::Right);
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (const std::shared_ptr<platform::ui::View>& v :
         {std::static_pointer_cast<platform::ui::View>(userAvatarBtn_),
          std::static_pointer_cast<platform::ui::View>(userNickNamelabel_),
          std::static_pointer_cast<platform::ui::View>(vipStateLabel_),
          std::static_pointer_cast<platform::ui::View>(likeLabel_),
          std::static_pointer_cast<platform::ui::View>(likeTimeLabel_)}) {
        contentView()->addSubview(v);
    }
}

void TSRUserCell::updateCellContentsWithElement(const TSRUserElement& element, bool likeMode) {
    userAvatarBtn_->layer()->setCornerRadius(6);
    userAvatarBtn_->setClipsToBounds(true);
    // A missing nickname is written as empty text, so a refilled row does not keep the previous
    // user's name.
    userNickNamelabel_->setText(element.userNickName.value_or(""));
    userNickNamelabel_->setFont(platform::ui::Font::named("Helvetica Neue", 14));
    userNickNamelabel_->setTextColor(platform::ui::Color::black());
    likeLabel_->setText(likeMode ? "谁赞过我" : "我赞过谁");
}
