/*
 * Builds a table of three rows for the settings of one chat and routes each tap to a name card, to
 * the background screen or to the delegate. targetUser_ feeds the first row, whose avatar and
 * nickname are filled in only when its cell is made, so the user has to be set before the table
 * first asks for cells. Each later appearance reloads the table, and a reused first cell then only
 * has its note looked up again. userNickNameLabel_ is kept as a member so that this refresh can
 * reach the label inside the cell.
 */
#include "chat/TSRChatOptionViewController.h"

#include "chat/TSRChatChangeChatBgViewController.h"

#include "core/RemoteImageShowing.h"
#include "core/TSRSystemInfoTool.h"
#include "core/TSRNavigation.h"
#include "friends/TSRSaroletDao.h"

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"

#include <fmt/format.h>

using platform::ui::Color;
using platform::ui::Rect;

namespace {

const Color kChatOptionLineColor = Color::rgb(0.909804, 0.913333, 0.909804);

// A line one point high across the screen's width; the caller picks the height at which it sits in
// the cell.
std::shared_ptr<platform::ui::View> chatOptionLine(double y) {
    auto line = std::make_shared<platform::ui::View>(Rect(0, y, platform::ui::Screen::main().bounds().width(), 1));
    line->setBackgroundColor(kChatOptionLineColor);
    line->setOpaque(true);
    return line;
}

}  // namespace

void TSRChatOptionViewController::viewDidLoad() {
    TSRBaseViewController2::viewDidLoad();
    setTitle("聊天设置");
    auto swipe = std::make_shared<platform::ui::SwipeGestureRecognizer>();
    swipe->setDirection(platform::ui::SwipeGestureRecognizer::Right);
    swipe->addTarget(this, &TSRChatOptionViewController::backAction);
    view()->addGestureRecognizer(swipe);

    const Rect screen = platform::ui::Screen::main().bounds();
    settingTableView_ = std::make_shared<platform::ui::TableView>(Rect(0, 0, screen.width(), screen.height()),
                                                                  platform::ui::TableViewStyle::Plain);
    settingTableView_->setDataSource(static_cast<platform::ui::TableViewDataSource*>(this));
    settingTableView_->setDelegate(static_cast<platform::ui::TableViewDelegate*>(this));
    settingTableView_->setScrollEnabled(false);
    // Separators are off because makeCell adds a line to each cell itself.
    settingTableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
    settingTableView_->setSeparatorColor(Color::white());
    settingTableView_->setAutoresizingMask(platform::ui::Autoresizing::FlexibleSize);
    settingTableView_->setContentInset({});
    settingTableView_->setSeparatorInset({});
    view()->addSubview(settingTableView_);
}

void TSRChatOptionViewController::viewWillAppear(bool animated) {
    TSRBaseViewController2::viewWillAppear(animated);
    // A note changed while another screen was on top shows up through this reload, since the first
    // row looks the note up again.
    if (settingTableView_) settingTableView_->reloadData();
}

void TSRChatOptionViewController::backAction() {
    if (auto* nav = navigationController()) nav->popViewController(true);
}

int TSRChatOptionViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, int) { return kRowCount; }

std::optional<double> TSRChatOptionViewController::tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                                                    const platform::ui::IndexPath& path) {
    // The first row holds the avatar from 20 to 81 and the name from 85 to 103, with its line on
    // the last point, at 112. These numbers and the frames in makeCell have to change together.
    return path.row == 0 ? 113 : 43;
}

std::shared_ptr<platform::ui::TableViewCell> TSRChatOptionViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
    // The rows differ in their subviews, so each has its own identifier and a cell is not reused
    // for another row.
    const std::string identifier = fmt::format("optionCell{}", path.row);
    auto cell = table.dequeueReusableCellWithIdentifier(identifier);
    // A new cell needs no further refresh, as makeCell has already applied the note to the first
    // row.
    if (!cell) return makeCell(path.row, identifier);
    if (path.row == 0) showNoteIfAny();
    return cell;
}

// Builds a row's cell from scratch. Work placed here, such as dropping the cached avatar and
// loading it again, is not repeated on a reload that finds the cell for reuse.
std::shared_ptr<platform::ui::TableViewCell> TSRChatOptionViewController::makeCell(int row, const std::string& identifier) {
    auto cell = std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCellStyle::Value1, identifier);
    cell->textLabel()->setFont(platform::ui::Font::systemFont(16));
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
    // With no peer set, a default user element takes its place, so the first row can be built
    // without testing for null at each use.
    const auto user = targetUser_ ? targetUser_ : std::make_shared<TSRUserElement>();
    switch (row) {
    case 0: {
        auto avatar = std::make_shared<platform::ui::ImageView>(Rect(11, 20, 59, 61));
        avatar->layer()->setCornerRadius(6);
        avatar->layer()->setMasksToBounds(true);
        avatar->layer()->setBorderWidth(1);
        avatar->layer()->setBorderColor(Color::white());
        // The peer may have changed the picture behind the same address: fetch it anew.
        TSRSystemInfoTool::deleteUserAvatarInCacheWithUserAvatarUrl(user->userAvatar);
        // This has to follow the deletion above; in the other order the old picture could come
        // from the cache again.
        RemoteImageShowing::showInImageView(*avatar, user->userAvatar, TSRSystemInfoTool::getUserDefaultAvatarImage());
        cell->contentView()->addSubview(avatar);
        userNickNameLabel_ = std::make_shared<platform::ui::Label>(Rect(16, 85, 100, 18));
        userNickNameLabel_->setFont(platform::ui::Font::systemFont(15));
        userNickNameLabel_->setTextColor(Color::rgb255(83, 83, 83));
        userNickNameLabel_->setTextAlignment(platform::ui::TextAlignment::Left);
        userNickNameLabel_->setBackgroundColor(Color::clear());
        // The nickname goes in first and showNoteIfAny may then replace it. Swapped, the nickname
        // would overwrite the note. The label must also exist by then, because showNoteIfAny
        // returns at once without it.
        userNickNameLabel_->setText(user->userNickName.value_or(""));
        showNoteIfAny();
        cell->contentView()->addSubview(userNickNameLabel_);
        cell->contentView()->addSubview(chatOptionLine(112));
        break;
    }
    case 1:
        cell->textLabel()->setText("聊天背景");
        cell->contentView()->addSubview(chatOptionLine(cell->frame().height() - 1));
        break;
    default:
        cell->textLabel()->setText("清空聊天记录");
        cell->contentView()->addSubview(chatOptionLine(cell->frame().height() - 1));
        break;
    }
    return cell;
}

// Puts the note over whatever the label shows. A missing or empty note changes nothing, so in a
// newly made cell the nickname remains.
void TSRChatOptionViewController::showNoteIfAny() {
    if (!userNickNameLabel_ || !targetUser_) return;
    const auto note = TSRSaroletDao::getUserNoteWithTargetUserId(targetUser_->userId);
    if (note && !note->empty()) userNickNameLabel_->setText(*note);
}

void TSRChatOptionViewController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView&,
                                                                   const platform::ui::IndexPath& path) {
    auto* nav = navigationController();
    switch (path.row) {
    case 0: {
        // The default element used for display in makeCell is not used here: without a real peer
        // the tap does nothing.
        if (!targetUser_) return;
        // A chat with oneself opens the user's own card instead of the card for other people.
        const auto screen = targetUser_->userId == TSRSystemInfoTool::getUserId()
                                ? TSRNavigation::UserScreen::OwnNameCard
                                : TSRNavigation::UserScreen::NameCard;
        TSRNavigation::pushUserScreen(*this, screen, targetUser_);
        break;
    }
    case 1:
        if (nav) nav->pushViewController(std::make_shared<TSRChatChangeChatBgViewController>(), true);
        break;
    case 2:
        // The delegate is held weakly, so it is fetched once and tested for null before it is
        // asked whether it implements the method. No confirmation is shown here; that is left to
        // the chat.
        if (auto* d = delegate_.get();
            d && d->respondsTo(TSRChatOptionViewControllerDelegate::Method::RemoveAllMessageInConversion)) {
            d->removeAllMessageInConversion();
        }
        break;
    default: break;
    }
}
