/*
 * Shows the commission balance, its frozen part and previews of the exchange and withdrawal
 * records, and leads on to exchanging and withdrawing. loadView builds the page with both previews
 * hidden, viewDidLoad makes the wallet request, and each appearance asks for the profile and the
 * wallet again. A good wallet reply fills the amounts, both previews and the fruit count that the
 * exchange popup is given later. The two preview tables share this object as data source and
 * delegate and are told apart by address. A withdrawal first checks the cached profile for a
 * payout account and offers to bind one if it is missing.
 */
#include "wallet/TSRWithdrawDepositViewController.h"

#include "core/ReplyCode.h"
#include "wallet/TSRBankCardViewController.h"
#include "wallet/TSRDepositListViewController.h"
#include "wallet/TSRExChangeListViewController.h"
#include "wallet/TSRRechargeViewController.h"
#include "wallet/TSRTicketListTableViewCell.h"
#include "wallet/TSRWithdrawListTableViewCell.h"
#include "wallet/WalletViews.h"

#include "core/TSRSystemInfoTool.h"
#include "core/TSRUserProfileDao.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

using platform::ui::Color;
using platform::ui::ControlEvent;
using platform::ui::Rect;

std::string TSRWithdrawDepositViewController::commissionIntroduction() {
    // Each line carries its run of blanks before the break, as the rules were always written.
    const std::pair<const char*, int> lines[] = {
        {"旗下好友使用特萨罗兑换矿券，系统会自动计算兑换率折算佣金给您提成。", 18},
        {"提成标准为:", 54},
        {"一度人脉：10%", 53},
        {"二度人脉：7%", 88},
        {"三度人脉：3%", 41},
        {"佣金比例：10矿券=1RMB", 36},
    };
    std::string text;
    for (const auto& [line, blanks] : lines) {
        // The break goes before each line except the first, so the text ends with the last line's
        // 36 blanks and no break.
        if (!text.empty()) text += '\n';
        text += line + std::string(static_cast<std::size_t>(blanks), ' ');
    }
    return text;
}

void TSRWithdrawDepositViewController::loadView() {
    TSRBaseViewController2::loadView();
    setTitle("兑换矿券");
    // Emptied before the tables are built, since their rows are counted from these two lists.
    exchangeListArray_.clear();
    withdrawalRecordArray_.clear();
    userProfileHttpRequest_ = std::make_shared<TSRUserProfileHttpRequest>();
    userProfileHttpRequest_->setDelegate(this);
    createWithdrawDepositView();
}

void TSRWithdrawDepositViewController::viewDidLoad() {
    TSRBaseViewController2::viewDidLoad();
    view()->setBackgroundColor(WalletViews::pageGrey());
    // Has to exist before loadData, which uses it unchecked here and again from viewWillAppear.
    meHttpRequest_ = std::make_shared<TSRMeHttpRequest>();
    meHttpRequest_->setDelegate(this);
    loadData();
}

void TSRWithdrawDepositViewController::viewWillAppear(bool animated) {
    TSRBaseViewController2::viewWillAppear(animated);
    // The withdrawal's test reads the payout account from the cached profile: refresh it.
    const std::string userId = TSRSystemInfoTool::getUserId();
    userProfileHttpRequest_->loadUserProfileWithUserId(userId, userId, "1");
    // Asked on each appearance, so that coming back from a pushed screen renews the amounts and
    // previews.
    loadData();
}

void TSRWithdrawDepositViewController::loadData() {
    meHttpRequest_->loadCommissionMainViewWithUid(TSRSystemInfoTool::getUserId());
}

// Builds the page at fixed heights: header 0 to 64, exchange box 94 to 208, withdrawal box 238 to
// 433, buttons 450 to 485, with a caption above each box. Nothing is laid out relative to its
// neighbour, so making one part taller means moving those below it by hand.
void TSRWithdrawDepositViewController::createWithdrawDepositView() {
    const double w = platform::ui::Screen::main().bounds().width();
    scrollView_ = std::make_shared<platform::ui::ScrollView>(view()->frame());
    scrollView_->setBackgroundColor(WalletViews::pageGrey());
    scrollView_->setAccessibilityIdentifier("walletScrollView");
    // The screen lies below the bar: the scroll view follows the view, so that the buttons at
    // the foot of its content can be scrolled into sight.
    scrollView_->setAutoresizingMask(platform::ui::Autoresizing::FlexibleHeight);
    view()->addSubview(scrollView_);
    // Only the 640 x 960 screen is too short for the buttons at the bottom.
    const auto mode = platform::ui::Screen::main().currentModeSize();
    // The mode can be absent, hence the first test. The content is made 150 higher than the
    // screen: with bounds 480 high it becomes 630, well past the buttons' foot at 485. On other
    // screens no content size is set here.
    if (mode && mode->width == 640 && mode->height == 960) {
        scrollView_->setContentSize({scrollView_->frame().width(), platform::ui::Screen::main().bounds().height() + 150});
    }
    auto& page = *scrollView_;
    auto blueLink = [](platform::ui::View& parent, const Rect& frame, const char* title) {
        return WalletViews::button(parent, frame, title, 13, WalletViews::linkBlue(), Color::clear());
    };

    auto header = std::make_shared<platform::ui::View>(Rect(0, 0, w, 64));
    header->setBackgroundColor(Color::white());
    page.addSubview(header);
    WalletViews::line(*header, Rect(0, 63, w, 1), WalletViews::lineGrey());
    auto icon = std::make_shared<platform::ui::ImageView>(Rect(10, 10, 44, 44));
    icon->setImage(platform::ui::Image::named("wallet_icon_balance"));
    header->addSubview(icon);
    // Each amount starts where its caption ends: 64 + 40 = 104 here and 64 + 69 = 133 for the
    // frozen part, so a wider caption needs its amount moved too. Both amounts stay empty until a
    // reply fills them.
    WalletViews::label(*header, Rect(64, 10, 40, 20), "佣金:", 16, WalletViews::captionGrey());
    commissionAcountLabel_ = WalletViews::label(*header, Rect(104, 10, w / 2, 20), "", 16, WalletViews::orange());
    commissionAcountLabel_->setAccessibilityIdentifier("commissionAcountLabel");
    WalletViews::label(*header, Rect(64, 34, 69, 20), "冻结佣金:", 16, WalletViews::captionGrey());
    freezeCommissionAcountLabel_ = WalletViews::label(*header, Rect(133, 34, w / 2, 20), "", 16, WalletViews::orange());
    freezeCommissionAcountLabel_->setAccessibilityIdentifier("freezeCommissionAcountLabel");
    blueLink(*header, Rect(w - 75, 39, 65, 15), "佣金介绍")
        ->addTarget(this, &TSRWithdrawDepositViewController::commissionIntroduceClickEvent, ControlEvent::TouchUpInside);

    // A preview box: its table (rows neither scroll nor select), the empty state and "更多记录".
    struct Box {
        std::shared_ptr<platform::ui::TableView> table;
        std::shared_ptr<platform::ui::ImageView> emptyImage;
        std::shared_ptr<platform::ui::Label> emptyLabel;
        std::shared_ptr<platform::ui::Button> more;
    };
    // Builds one preview and returns the parts the caller has to keep. captionY and boxY are
    // measured on the page, emptyY and moreY inside the white panel. The table and the empty state
    // overlap within the panel, so at most one of them may be visible at a time.
    auto box = [&](double captionY, const char* caption, double boxY, double height, double tableHeight, double emptyY,
                   double moreY, const char* emptyText, const char* id) {
        WalletViews::label(page, Rect(10, captionY, w / 2, 15), caption, 12, WalletViews::hintGrey());
        auto panel = std::make_shared<platform::ui::View>(Rect(0, boxY, w, height));
        panel->setBackgroundColor(Color::white());
        page.addSubview(panel);
        WalletViews::line(*panel, Rect(0, height - 1, w, 1), WalletViews::lineGrey());
        Box b;
        b.table = std::make_shared<platform::ui::TableView>(Rect(0, 0, w, tableHeight));
        b.table->setSeparatorColor(Color::clear());
        // The link below still takes taps, because it is a child of the panel and not of the
        // table, and it starts under the table's foot: 95 against 90 for exchanges, 178 against
        // 176 for withdrawals.
        b.table->setUserInteractionEnabled(false);
        b.table->setDataSource(static_cast<platform::ui::TableViewDataSource*>(this));
        b.table->setDelegate(static_cast<platform::ui::TableViewDelegate*>(this));
        b.table->setAccessibilityIdentifier(id);
        panel->addSubview(b.table);
        b.emptyImage = std::make_shared<platform::ui::ImageView>(Rect(w / 2 - 25, emptyY, 50, 50));
        b.emptyImage->setImage(platform::ui::Image::named("icon_norecord"));
        panel->addSubview(b.emptyImage);
        // The text begins 8 below the 50-high image: in the exchange box the image spans 20 to 70
        // and the text 78 to 93, inside a panel 114 high.
        b.emptyLabel = WalletViews::label(*panel, Rect(50, emptyY + 58, w - 100, 15), emptyText, 12,
                                          WalletViews::hintGrey(), platform::ui::TextAlignment::Center);
        b.more = blueLink(*panel, Rect(w - 75, moreY, 65, 15), "更多记录");
        // Nothing shows, not even the empty state, until the first reply.
        b.table->setHidden(true);
        b.emptyImage->setHidden(true);
        b.emptyLabel->setHidden(true);
        b.more->setHidden(true);
        return b;
    };
    Box exchange = box(75, "矿券兑换记录", 94, 114, 90, 20, 95, "暂时没有矿券兑换记录哦！", "oreVolumeRecordTableView");
    exchange.more->addTarget(this, &TSRWithdrawDepositViewController::moreOreVolumeRecordClickEvent,
                             ControlEvent::TouchUpInside);
    // The table callbacks recognise the exchange table by this pointer and take any other for the
    // withdrawals, so it must be set before the first reload.
    oreVolumeRecordTableView_ = exchange.table;
    noOreVolumeRecordImageView_ = exchange.emptyImage;
    noOreVolumeRecordLabel_ = exchange.emptyLabel;
    moreOreVolumeRecordBtn_ = exchange.more;
    moreOreVolumeRecordBtn_->setAccessibilityIdentifier("moreOreVolumeRecordBtn");
    Box withdrawal = box(218, "佣金提现记录", 238, 195, 176, 40, 178, "暂时没有提现记录哦！", "withdrawalRecordTableView");
    withdrawal.more->addTarget(this, &TSRWithdrawDepositViewController::moreWithdrawalRecordClickEvent,
                               ControlEvent::TouchUpInside);
    withdrawalRecordTableView_ = withdrawal.table;
    clockWithdrawalImageView_ = withdrawal.emptyImage;
    noWithdrawalRecordLabel_ = withdrawal.emptyLabel;
    moreWithdrawalRecordBtn_ = withdrawal.more;
    moreWithdrawalRecordBtn_->setAccessibilityIdentifier("moreWithdrawalRecordBtn");

    // Leaves margins of 25 and a gap of 24. With w = 320 the width is 123: the left button spans
    // 25 to 148, the right one 172 to 295.
    const double buttonWidth = w / 2 - 37;
    auto exchangeButton = WalletViews::button(page, Rect(25, 450, buttonWidth, 35), "兑换矿券", 15,
                                              WalletViews::orange(), Color::clear());
    exchangeButton->layer()->setBorderWidth(1);
    exchangeButton->layer()->setBorderColor(WalletViews::orange());
    exchangeButton->setAccessibilityIdentifier("exchangeButton");
    auto withdrawButton = WalletViews::button(page, Rect(w / 2 + 12, 450, buttonWidth, 35), "佣金提现", 15,
                                              Color::white(), WalletViews::orange());
    withdrawButton->setAccessibilityIdentifier("withdrawButton");
    for (const auto& b : {exchangeButton, withdrawButton}) {
        b->layer()->setCornerRadius(2);
        // Keeps the fill within the rounded corners.
        b->setClipsToBounds(true);
    }
    exchangeButton->addTarget(this, &TSRWithdrawDepositViewController::exchangeOreVolumClickEvent,
                              ControlEvent::TouchUpInside);
    withdrawButton->addTarget(this, &TSRWithdrawDepositViewController::commissionWithdrawalClickEvent,
                              ControlEvent::TouchUpInside);
}

// Replies ----------------------------------------------------------------------------------------

bool TSRWithdrawDepositViewController::respondsTo(TSRMeHttpRequestDelegate::Method m) const {
    using M = TSRMeHttpRequestDelegate::Method;
    // Answers yes for the wallet's two callbacks alone; another callback overridden in this class
    // would need its method added here.
    return m == M::LoadCommissionMainViewWithResultBody || m == M::LoadCommissionMainViewFailed;
}

void TSRWithdrawDepositViewController::loadCommissionMainViewWithResultBody(const nlohmann::json& body) {
    // A refusal leaves the amounts, the fruit count and the previews as they were. Before the
    // first good reply that means empty amounts and hidden boxes.
    if (!replySucceeded(body)) {
        platform::logLine("wallet", "the wallet was refused by the server");
        return;
    }
    // A missing amount shows the bare sign, not a zero: "12.5" gives "￥12.5", an absent value "￥".
    commissionAcountLabel_->setText("￥" + platform::json::text(body, "useable").value_or(""));
    freezeCommissionAcountLabel_->setText("￥" + platform::json::text(body, "freeze").value_or(""));
    // Kept for the exchange popup. A reply without the count replaces an earlier count with an
    // absent one.
    usableTessaroNumStr_ = platform::json::text(body, "extnum");
    showPreview(platform::json::array(body, "exchangeList"), TSRTicketElement::Kind::Exchange, exchangeListArray_,
                *oreVolumeRecordTableView_, *moreOreVolumeRecordBtn_, *noOreVolumeRecordImageView_,
                *noOreVolumeRecordLabel_);
    showPreview(platform::json::array(body, "depositList"), TSRTicketElement::Kind::Withdrawal,
                withdrawalRecordArray_, *withdrawalRecordTableView_, *moreWithdrawalRecordBtn_,
                *clockWithdrawalImageView_, *noWithdrawalRecordLabel_);
}

// Switches one box between its two states: table and link, or empty image and text. `records` must
// be the list that `table` is served from, because the table callbacks read the member lists and
// not this parameter; a mismatched pair would fill one box and reveal the other.
void TSRWithdrawDepositViewController::showPreview(const nlohmann::json& list, TSRTicketElement::Kind kind,
                                                   std::vector<TSRTicketElement>& records,
                                                   platform::ui::TableView& table, platform::ui::Button& more,
                                                   platform::ui::View& emptyImage, platform::ui::View& emptyLabel) {
    const bool any = !list.empty();
    // An empty list only hides the table; the records held before stay behind it until a reply
    // with entries replaces them.
    if (any) {
        // Each reply carries the preview anew, so without this the same rows would be added again
        // on each appearance.
        records.clear();
        for (const auto& entry : list) records.push_back(TSRTicketElement::fromEntry(entry, kind));
    }
    table.setHidden(!any);
    more.setHidden(!any);
    emptyImage.setHidden(any);
    emptyLabel.setHidden(any);
    // Comes after the records have changed, because the row count and the cells are both taken
    // from them.
    table.reloadData();
}

void TSRWithdrawDepositViewController::loadCommissionMainViewFailed() {
    // Only logged: the screen keeps what it last showed, and the next appearance asks again.
    platform::logLine("wallet", "the wallet could not be loaded");
}

// Previews ---------------------------------------------------------------------------------------

int TSRWithdrawDepositViewController::tableViewNumberOfRowsInSection(platform::ui::TableView& table, int) {
    // Must agree with the tests in the cell and height callbacks, or a table would count one list
    // and draw from the other.
    const auto& records = &table == oreVolumeRecordTableView_.get() ? exchangeListArray_ : withdrawalRecordArray_;
    return static_cast<int>(records.size());
}

std::shared_ptr<platform::ui::TableViewCell> TSRWithdrawDepositViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (&table == oreVolumeRecordTableView_.get()) {
        auto cell = TSRTicketListTableViewCell::cellWithTableView(table);
        // Setting the record refills the labels, so a reused cell loses what it showed before.
        // at() throws for a row past the end of the list instead of reading beyond it.
        cell->setTicketElement(exchangeListArray_.at(row));
        return cell;
    }
    auto cell = TSRWithdrawListTableViewCell::cellWithTableView(table);
    cell->setTicketElement(withdrawalRecordArray_.at(row));
    return cell;
}

std::optional<double> TSRWithdrawDepositViewController::tableViewHeightForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath&) {
    // A height is returned for both tables, chosen by the same address test as the cell's class so
    // that the two stay matched.
    return &table == oreVolumeRecordTableView_.get() ? kExchangeRowHeight : kWithdrawalRowHeight;
}

// Buttons ----------------------------------------------------------------------------------------

void TSRWithdrawDepositViewController::commissionIntroduceClickEvent() {
    // This alert reports to alertViewClickedButtonAtIndex as well, which ignores it because its
    // title differs from the one tested there.
    platform::ui::AlertView::create("佣金说明", commissionIntroduction(), this, std::string("确定"))->show();
}

void TSRWithdrawDepositViewController::moreOreVolumeRecordClickEvent() {
    // Outside a navigation stack there is nothing to push on and the tap does nothing; the other
    // pushes in this class are guarded the same way.
    if (auto* nav = navigationController()) nav->pushViewController(std::make_shared<TSRExChangeListViewController>(), true);
}

void TSRWithdrawDepositViewController::moreWithdrawalRecordClickEvent() {
    if (auto* nav = navigationController()) nav->pushViewController(std::make_shared<TSRDepositListViewController>(), true);
}

void TSRWithdrawDepositViewController::exchangeOreVolumClickEvent() {
    auto popup = std::make_shared<TSRWithdrawMineDepositView>();
    // The count comes from the last good wallet reply, with no new request at the tap; it is
    // absent if no such reply has arrived yet.
    popup->setUserUsableTessaroNumber(usableTessaroNumStr_);
    popup->setDelegate(this);
    popup->show();
}

void TSRWithdrawDepositViewController::toRechareVC() {
    // Coming back from the recharge screen runs viewWillAppear, whose wallet request renews the
    // count the next popup is given.
    if (auto* nav = navigationController()) nav->pushViewController(std::make_shared<TSRRechargeViewController>(), true);
}

void TSRWithdrawDepositViewController::commissionWithdrawalClickEvent() {
    // Read from the cache at each tap, so that an account bound since the last one is noticed once
    // the cache has it. Kept in a member because the alert's answer, which comes later, passes it
    // on.
    userElementOfMyself_ = TSRUserProfileDao::getUserBaseInfoWithUserId(TSRSystemInfoTool::getUserId());
    // Both the account and the real name must be filled: an account with an empty name counts as
    // unbound, and so does a missing profile, which the first test catches before anything is read
    // from it.
    const bool bound = userElementOfMyself_ && !userElementOfMyself_->userAlipay.value_or("").empty() &&
                       !userElementOfMyself_->alipayRealName.value_or("").empty();
    if (!bound) {
        // The title doubles as the key by which the answer is recognised, so changing this text
        // means changing the comparison in alertViewClickedButtonAtIndex too.
        platform::ui::AlertView::create("请先绑定支付宝账户", "", this, std::string("取消"), {"确定"})->show();
        return;
    }
    auto apply = std::make_shared<TSRWithdrawDepositeApplyViewController>();
    apply->setDelegate(this);
    if (auto* nav = navigationController()) nav->pushViewController(apply, true);
}

void TSRWithdrawDepositViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int buttonIndex) {
    // Index 1 is "确定", the button after "取消" at 0. Cancelling, or any button of the introduction
    // alert, ends here.
    if (alert.title() != "请先绑定支付宝账户" || buttonIndex != 1) return;
    auto binding = std::make_shared<TSRBankCardViewController>();
    // Hands over the profile read at the tap that raised the alert; it is empty if the cache held
    // none.
    binding->setTargerUserElement(userElementOfMyself_);
    if (auto* nav = navigationController()) nav->pushViewController(binding, true);
}
