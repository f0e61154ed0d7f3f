// The orchard tab's list of unread orchard messages and the blinking dot that announces new
// ones. The screen builds the button that opens the list but places it nowhere.

#include "orchard/home/ParkViewController.h"

#include "orchard/home/OrchardRules.h"
#include "orchard/home/OrchardViews.h"
#include "orchard/home/TSRChatInfoTableViewCell.h"
#include "orchard/service/TSRSquareDao.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Font.h"

using platform::ui::Color;
using platform::ui::Rect;

namespace {

constexpr const char* kMessageCell = "messageCell";
constexpr double kBlinkInterval = 0.2;
constexpr double kBlinkSeconds = 0.4;

}  // namespace

void ParkViewController::messageShow() {
    TSRSquareDao::resetNotReadedMsgNumber();
    platform::NotificationCenter::defaultCenter().post("newSquareMsgNotification");
    createAlertbg("square_garden_message");
    view()->addSubview(firstView_);
    notReadInfo_ = TSRSquareDao::getAllNotReadedGuoyuanUserChatInfo();
    const double W = this->W(), H = this->H();
    if (!notReadInfo_.empty()) {
        notReadInfoTableView_ = std::make_shared<platform::ui::TableView>(Rect((W - 290) / 1.5 + 20, H / 2.3, 230, 120));
        notReadInfoTableView_->setBackgroundColor(Color::clear());
        notReadInfoTableView_->setAccessibilityIdentifier("notReadInfoTableView");
        notReadInfoTableView_->setDelegate(this);
        notReadInfoTableView_->setDataSource(this);
        firstView_->addSubview(notReadInfoTableView_);
    } else {
        firstView_->addSubview(OrchardViews::label({W / 2 - 35, H / 2.3, 230, 120}, "暂无公告!",
                                                   platform::ui::Font::boldSystemFont(16), Color::orange()));
    }
    if (messageRemainTimer_) messageRemainTimer_->invalidate();
    redPointImageView_->setAlpha(0);
}

void ParkViewController::newSquareMsgNotificationAction() {
    if (messageRemainTimer_) {
        messageRemainTimer_->invalidate();
        messageRemainTimer_.reset();
    }
    std::weak_ptr<ParkViewController> weak = self();
    messageRemainTimer_ = platform::Timer::scheduled(kBlinkInterval, true, [weak](platform::Timer&) {
        if (auto me = weak.lock()) me->messageRemainMoveRightOrLeft();
    });
}

void ParkViewController::messageRemainMoveRightOrLeft() {
    auto dot = redPointImageView_;
    platform::ui::View::animate(
        kBlinkSeconds, [dot] { dot->setAlpha(1); },
        [dot](bool) { platform::ui::View::animate(kBlinkSeconds, [dot] { dot->setAlpha(0); }); });
}

std::shared_ptr<platform::ui::TableViewCell> ParkViewController::messageCell(platform::ui::TableView& tableView,
                                                                             const platform::ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<TSRChatInfoTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kMessageCell));
    if (!cell) cell = std::make_shared<TSRChatInfoTableViewCell>(platform::ui::TableViewCellStyle::Default, kMessageCell);
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= notReadInfo_.size() || !notReadInfo_[row]) return cell;
    const auto& m = *notReadInfo_[row];
    cell->contentLabel()->setText(OrchardRules::messageContentText(m.messageType, m.messageContent));
    cell->timeLabel()->setText(OrchardRules::messageTimeText(m.messagePubTime));
    tableView.setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    // Marked read each time the row shows; again changes nothing more.
    TSRSquareDao::updateUserChatInfoToReadedStatusWithChatId(m.chatId);
    return cell;
}
