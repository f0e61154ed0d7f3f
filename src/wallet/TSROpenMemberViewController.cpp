/*
 * Sells the VIP levels: a tap selects one, and the two action buttons work on that selection. The
 * flags in isClicked_ hold the selection, and vipClicked keeps badges, price and buttons in step
 * with them. A purchase runs in stages: openVipClicked parks the level in buyWhenKnown_ and asks
 * for the profile, the profile reply leads through buyLevel to loginAlipay, and the payment result
 * leads to a booking, whose success loads the profile again. The sign-in reply can change the
 * default selection at any time before or between these steps.
 */
#include "wallet/TSROpenMemberViewController.h"

#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "wallet/PaymentBooking.h"
#include "wallet/PendingPayment.h"
#include "wallet/TSRExchangeVipViewController.h"
#include "wallet/VipLevels.h"
#include "wallet/WalletViews.h"

#include "core/RemoteImageShowing.h"
#include "core/TSRNavigation.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableViewCell.h"

#include <utility>

using platform::ui::Color;
using platform::ui::ControlEvent;
using platform::ui::Rect;

namespace {

// Finds the picture again inside a reused cell, so that it is added to a cell only once.
constexpr int kIntroImageTag = 2000;
constexpr double kLevelButtonSize = 53;
// The action buttons while no level is selected.
const Color kIdleGrey = Color::rgb(212.0 / 255, 0.8349, 212.0 / 255);

}  // namespace

void TSROpenMemberViewController::viewDidLoad() {
    TSRBaseViewController2::viewDidLoad();
    setTitle("VIP服务");
    auto swipe = std::make_shared<platform::ui::SwipeGestureRecognizer>();
    swipe->setDirection(platform::ui::SwipeGestureRecognizer::Right);
    swipe->setDelegate(this);
    swipe->addTarget(this, &TSROpenMemberViewController::backAction);
    view()->addGestureRecognizer(swipe);
    meRequest_ = std::make_shared<TSRMeHttpRequest>();
    meRequest_->setDelegate(this);
    // The reply brings the activity and agency flags and selects the default level anew.
    meRequest_->judgeUserIsSignWithUserId(TSRSystemInfoTool::getUserId());
    userProfileHttpRequest_ = std::make_shared<TSRUserProfileHttpRequest>();
    userProfileHttpRequest_->setDelegate(this);
    initNavigationBar();
    initTableView();
    // Comes after initTableView, because the header is handed to myTableView_. It also fills
    // vipBtnArr_, which the sign-in reply indexes through selectDefaultLevel.
    initHeaderView();
    // isMember takes this down 0.8 seconds after a profile has come.
    showLoadingHUDInView(*view(), "正在加载");
}

void TSROpenMemberViewController::viewWillAppear(bool animated) {
    TSRBaseViewController2::viewWillAppear(animated);
    // viewWillDisappear cleared both delegates. They are set again before the profile is asked
    // for, so that its reply finds this screen.
    meRequest_->setDelegate(this);
    userProfileHttpRequest_->setDelegate(this);
    loadOwnProfile();
    platform::services::AnalyticsClient::shared().beginPage(kPageName);
}

void TSROpenMemberViewController::viewWillDisappear(bool animated) {
    TSRBaseViewController2::viewWillDisappear(animated);
    platform::services::AnalyticsClient::shared().endPage(kPageName);
    // From here on the two requests have no screen to report to. The reply to a booking does not
    // depend on this, as loginAlipay hands it to the screen directly.
    meRequest_->setDelegate(nullptr);
    userProfileHttpRequest_->setDelegate(nullptr);
}

// Asks for the user's own profile, on each appearance, before a purchase and after a booked one.
// The answer comes to loadUserProfileWithResultBody or loadUserProfileFailed, which look at
// buyWhenKnown_ to tell whether a purchase is waiting for it.
void TSROpenMemberViewController::loadOwnProfile() {
    const std::string userId = TSRSystemInfoTool::getUserId();
    userProfileHttpRequest_->loadUserProfileWithUserId(userId, userId, "1");
}

void TSROpenMemberViewController::backAction() {
    if (auto* nav = navigationController()) nav->popViewController(true);
}

// Building -----------------------------------------------------------------------------------------

void TSROpenMemberViewController::initNavigationBar() {
    auto center = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
    center->setFrame(Rect(0, 0, 60, 25));
    center->setTitle(std::string("服务中心"));
    center->setTitleColor(Color::white());
    center->titleLabel()->setFont(platform::ui::Font::systemFont(14));
    center->layer()->setCornerRadius(1);
    center->addTarget(this, &TSROpenMemberViewController::goToServiceCenterBtnAction, ControlEvent::TouchUpInside);
    auto divider = std::make_shared<platform::ui::View>(Rect(0, 0, 1, 20));
    divider->setBackgroundColor(Color::white());
    // From the right edge: the button, then the divider left of it.
    navigationItem().setRightBarButtonItems({platform::ui::BarButtonItem::withCustomView(center),
                                             platform::ui::BarButtonItem::withCustomView(divider)});
}

void TSROpenMemberViewController::initTableView() {
    const Rect bounds = view()->bounds();
    myTableView_ = std::make_shared<platform::ui::TableView>(Rect(0, 0, bounds.width(), bounds.height() - 44));
    myTableView_->setDataSource(static_cast<platform::ui::TableViewDataSource*>(this));
    myTableView_->setDelegate(static_cast<platform::ui::TableViewDelegate*>(this));
    myTableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
    myTableView_->setContentInset({});
    myTableView_->setSeparatorInset({});
    myTableView_->setAccessibilityIdentifier("vipTableView");
    // The screen lies below the bar: the list follows the view, so that the benefits picture
    // can be scrolled into sight whole.
    myTableView_->setAutoresizingMask(platform::ui::Autoresizing::FlexibleHeight);
    view()->addSubview(myTableView_);
}

void TSROpenMemberViewController::initHeaderView() {
    const double w = view()->bounds().width();
    // All rows of the header have fixed heights: badges from 135 to 188, price from 205 to 226,
    // action buttons from 241 to 281. That leaves 4 of the 285 in kHeaderHeight, so a taller row
    // needs a larger constant too.
    auto header = std::make_shared<platform::ui::View>(Rect(0, 0, w, kHeaderHeight));
    header->setBackgroundColor(Color::white());
    headImage_ = std::make_shared<platform::ui::ImageView>(Rect(15, 15, 70, 70));
    headImage_->layer()->setCornerRadius(4);
    headImage_->setClipsToBounds(true);
    RemoteImageShowing::showInImageView(*headImage_, TSRSystemInfoTool::getUserAvatarUrl(),
                                        TSRSystemInfoTool::getUserDefaultAvatarImage());
    header->addSubview(headImage_);
    const std::string nick = TSRSystemInfoTool::getUserNickName();
    // The label gets the width its text measures within half the view, so that a short name has a
    // tight frame. With one line set below, a long name does not wrap into the ID.
    const double nickWidth =
        platform::ui::measureText(nick, platform::ui::Font::systemFont(16), platform::ui::Size{w / 2, 25}).width;
    titleLabel_ = WalletViews::label(*header, Rect(95, 15, nickWidth, 25), nick, 16);
    titleLabel_->setNumberOfLines(1);
    userIdLabel_ = WalletViews::label(*header, Rect(95, 50, 150, 20), "ID: " + TSRSystemInfoTool::getUserId(), 16,
                                      WalletViews::orange());
    WalletViews::label(*header, Rect(20, 100, w, 20), "选择您要购买的VIP等级", 16);

    // Five buttons have six gaps, counting both edges. On a 320 wide view that is (320 - 265) / 6,
    // about 9.17: the first button starts at 9.17 and the last ends at about 310.83, with the same
    // gap left over. The 6 has to change with the number of levels.
    const double gap = (w - VipLevels::kCount * kLevelButtonSize) / 6;
    for (int i = 0; i < VipLevels::kCount; ++i) {
        auto b = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
        b->setFrame(Rect(gap + i * (kLevelButtonSize + gap), 135, kLevelButtonSize, kLevelButtonSize));
        b->setImage(platform::ui::Image::named(VipLevels::defaultBadge(i + 1)));
        // The tag is the index from 0, while VipLevels counts levels from 1, hence the i + 1
        // around it. vipClicked reads the tag back as an index into vipBtnArr_ and isClicked_.
        b->setTag(i);
        b->setAccessibilityIdentifier("vipLevel" + std::to_string(i + 1));
        // A level reacts as soon as the finger goes down, whereas the action buttons wait for it
        // to lift inside them.
        b->addTarget(this, &TSROpenMemberViewController::vipClicked, ControlEvent::TouchDown);
        header->addSubview(b);
        vipBtnArr_.push_back(std::move(b));
    }
    moneyLabel_ = WalletViews::label(*header, Rect(w / 2 - 50, 205, 100, 21), "", 21, WalletViews::orange(),
                                     platform::ui::TextAlignment::Center);
    moneyLabel_->setAccessibilityIdentifier("moneyLabel");
    // Leaves 15 at the left edge and about 15 between and after the buttons: at a width of 320
    // they are 137.5 wide and start at 15 and 168.
    const double buttonWidth = (w - 45) / 2;
    openVipBtn_ = WalletViews::button(*header, Rect(15, 241, buttonWidth, 40), "立即开通", 17, Color::white(), kIdleGrey);
    giveVipBtn_ = WalletViews::button(*header, Rect(w / 2 + 8, 241, buttonWidth, 40), "我要赠送", 17, Color::white(),
                                      kIdleGrey);
    for (const auto& b : {openVipBtn_, giveVipBtn_}) b->layer()->setCornerRadius(4);
    openVipBtn_->addTarget(this, &TSROpenMemberViewController::openVipClicked, ControlEvent::TouchUpInside);
    giveVipBtn_->addTarget(this, &TSROpenMemberViewController::giveVipClicked, ControlEvent::TouchUpInside);
    setActionButtonsActive(false);
    myTableView_->setTableHeaderView(header);
    // Has to come last: it runs vipClicked, which uses the table, the badges, the price label and
    // both action buttons.
    selectDefaultLevel();
}

std::shared_ptr<platform::ui::TableViewCell> TSROpenMemberViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier("CellOfIntro");
    // The height method returns a value for every row, so it can be dereferenced without a check.
    // Using it here makes the picture fill the row exactly.
    const Rect frame(0, 0, table.bounds().width(), *tableViewHeightForRowAtIndexPath(table, indexPath));
    if (!cell) {
        cell = std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCellStyle::Subtitle, "CellOfIntro");
        cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
        auto benefits = std::make_shared<platform::ui::ImageView>(frame);
        benefits->setTag(kIntroImageTag);
        cell->contentView()->addSubview(benefits);
    }
    // Looks the picture up for new and reused cells alike; a cell without it is left as it is.
    if (auto* benefits = dynamic_cast<platform::ui::ImageView*>(cell->viewWithTag(kIntroImageTag))) {
        benefits->setImage(platform::ui::Image::named("vip_equity"));
    }
    return cell;
}

std::optional<double> TSROpenMemberViewController::tableViewHeightForRowAtIndexPath(platform::ui::TableView& table,
                                                                                   const platform::ui::IndexPath&) {
    // Keeps the picture at 16 to 7: a table 320 wide gets a row 140 high.
    return table.bounds().width() * 0.4375;
}

// Levels -------------------------------------------------------------------------------------------

std::optional<int> TSROpenMemberViewController::selectedLevel() const {
    // Turns the flag's index into a level counted from 1. Taking the first flag is enough, because
    // vipClicked leaves at most one set. None set is a normal state, reached by tapping the
    // selected level again.
    for (int i = 0; i < VipLevels::kCount; ++i) {
        if (isClicked_[static_cast<std::size_t>(i)]) return i + 1;
    }
    return std::nullopt;
}

// Colour and touch change together, so a grey button also ignores taps. Both buttons must exist
// before this is called.
void TSROpenMemberViewController::setActionButtonsActive(bool active) {
    for (const auto& b : {openVipBtn_, giveVipBtn_}) {
        b->setBackgroundColor(active ? WalletViews::orange() : kIdleGrey);
        b->setUserInteractionEnabled(active);
    }
}

// Toggles the tapped level and clears the others. With level 3 selected, a tap on tag 2 resets
// every badge, greys the action buttons and clears the flag; a tap on tag 0 instead highlights
// level 1, shows its price and moves the flag there. Also called from selectDefaultLevel, not only
// by a touch.
void TSROpenMemberViewController::vipClicked(platform::ui::Button& sender) {
    // Keeps the index inside vipBtnArr_ and isClicked_ whatever tag the sender has.
    const int k = std::clamp(sender.tag(), 0, VipLevels::kCount - 1);
    // The index, from 0, of the level tapped last. It is set on a deselecting tap too, so it does
    // not tell what is selected; selectedLevel does.
    currentDisplayVIPLevel_ = k;
    myTableView_->reloadData();
    // Read before the loop at the end changes the flags: badges, buttons and price all depend on
    // the state before the tap.
    const bool deselect = isClicked_[static_cast<std::size_t>(k)];
    for (int i = 0; i < VipLevels::kCount; ++i) {
        const bool highlighted = !deselect && i == k;
        vipBtnArr_[static_cast<std::size_t>(i)]->setImage(platform::ui::Image::named(
            highlighted ? VipLevels::highlightBadge(i + 1) : VipLevels::defaultBadge(i + 1)));
    }
    setActionButtonsActive(!deselect);
    // A deselected level leaves its price showing.
    if (!deselect) moneyLabel_->setText(VipLevels::level(k + 1)->priceLabel);
    // Flips the tapped flag and clears the rest, which keeps the rule of one selected level at
    // most that selectedLevel relies on.
    for (int i = 0; i < VipLevels::kCount; ++i) {
        auto& flag = isClicked_[static_cast<std::size_t>(i)];
        flag = i == k ? !flag : false;
    }
}

// Selects level 5 (index 4) when the activity flag is "1", otherwise level 1, also while the flag
// has no value yet. vipClicked toggles, so a flag already set would turn the level off; clearing
// it first makes the call select in each case. The other flags are cleared by vipClicked itself.
void TSROpenMemberViewController::selectDefaultLevel() {
    const int k = isTenYearActivityNowUnderway_ == "1" ? 4 : 0;
    // Selected whatever was selected before.
    isClicked_[static_cast<std::size_t>(k)] = false;
    vipClicked(*vipBtnArr_[static_cast<std::size_t>(k)]);
}

// Buying and giving ---------------------------------------------------------------------------------

void TSROpenMemberViewController::openVipClicked() {
    // The button takes no touches without a selection; the check also covers a direct call.
    const auto level = selectedLevel();
    if (!level) return;
    // No money is taken for a level the member may hold a better one than, bought since the
    // profile was read (on another phone, say): the profile is asked again, and the purchase goes
    // on once it tells the level held now.
    buyWhenKnown_ = *level;
    showLoadingHUDInView(*view(), kCheckingLevelWords);
    // Sent after buyWhenKnown_ is set, since the reply handlers use it to tell a waiting purchase
    // from an ordinary refresh.
    loadOwnProfile();
}

// Runs after isMember has taken in the fresh profile, so memberDegree_ and the refusal text belong
// together.
void TSROpenMemberViewController::buyLevel(int level) {
    // Only a higher level held refuses: a holder of level 3 is refused level 2, but can buy level
    // 3 again or level 4. With no level held, memberDegree_ is 0 and nothing is refused.
    if (memberDegree_ > level) {
        Prompts::alert(remind_.value_or(""));
        return;
    }
    // Not checked for null: the caller passes a level that came from selectedLevel, so it is
    // within 1 to kCount.
    const auto* l = VipLevels::level(level);
    loginAlipay(l->orderAmount, l->code);
}

// Ends a waiting purchase with no money taken, and does nothing when none waits. The parked level
// is dropped first, so that a profile arriving later cannot start a purchase the person was told
// had stopped.
void TSROpenMemberViewController::levelStillUnknown() {
    if (!buyWhenKnown_) return;
    buyWhenKnown_.reset();
    removeHUD();
    Prompts::alert(kLevelUnknownWords);
}

void TSROpenMemberViewController::loginAlipay(const std::string& amount, const std::string& type) {
    // The code has to name a level and the amount has to be that level's own price. A mismatched
    // pair returns here, before anything is recorded or sent.
    const auto* level = VipLevels::byCode(type);
    if (!level || amount != level->orderAmount) return;
    // The payment can outlast the screen, so the callbacks hold it weakly and lock it when they
    // run. Everything else they need is captured by value.
    std::weak_ptr<TSROpenMemberViewController> weak =
        std::static_pointer_cast<TSROpenMemberViewController>(sharedController());
    // The level is the member's who pays now, whoever is logged in when the payment app answers.
    const std::string buyer = TSRSystemInfoTool::getUserId();
    // This purchase may change the level held (its answer may come to the application instead of
    // this screen): the next "立即开通" asks for the level again.
    memberDegreeKnown_ = false;
    // Takes the order and two callbacks: the first records the purchase under its trade number,
    // the second deals with the payment app's answer. Both work from the amount and type captured
    // here, so a selection changed meanwhile has no effect on them.
    wallet::startPurchase(
        vipOrder(amount),
        [amount, type](const wallet::PaymentOrder& order) {
            PendingPayment pending;
            pending.targetUserId = "";
            pending.vipType = type;
            pending.paymentMode = "2";
            // This field takes the trade number, despite its name. The id of the member who pays
            // goes into the booking below.
            pending.buyer = order.tradeNO;
            pending.moneyAmount = amount;
            pending.buyType = "1";
            wallet::PendingPurchase::record(std::move(pending));
        },
        [weak, buyer, amount, type](const wallet::PaymentOrder& order, const nlohmann::json& result) {
            // A result without a status counts as an empty one; isPaid judges the whole result,
            // not this text.
            const std::string status = platform::json::text(result, "resultStatus").value_or("");
            if (wallet::isPaid(result)) {
                // Booked from the order that was paid, even when the screen has gone meanwhile
                // (its answer then shows as the application shows a booked level's).
                wallet::PaymentBooking::shared().book(
                    wallet::PaymentBooking::vip(buyer, "", type, "2", order.tradeNO.value_or(""), amount, status),
                    [weak](const nlohmann::json& body) {
                        // Calls the screen directly and not through the request's delegate, so a
                        // screen that is hidden but still alive hears it as well.
                        if (auto me = weak.lock()) me->buyVIPServiceWithResultBody(body);
                        else wallet::PaymentBooking::bookingReplyOf(wallet::Booking::Kind::Vip)(body);
                    });
                return;
            }
            // A 9000 that isPaid did not accept ends here, with neither a booking nor a failure
            // notice.
            if (platform::text::intValue(status) == 9000) return;
            if (auto me = weak.lock()) {
                // Other results bring the failure notice after 3 seconds, provided the screen
                // still exists.
                WalletViews::afterDelay<TSROpenMemberViewController>(*me, 3.0, [](auto& screen) { screen.loadDataFaild(); });
            }
        });
}

// Hands the selected level on to the gift screen. The level the user holds plays no part, so no
// profile is asked for first.
void TSROpenMemberViewController::giveVipClicked() {
    const auto level = selectedLevel();
    if (!level) return;
    const auto* l = VipLevels::level(*level);
    auto gift = std::make_shared<TSRExchangeVipViewController>();
    // All three values are set before the push, so the gift screen has them by the time it is
    // shown.
    gift->setIsAgency(isAgency_);
    gift->setVipState(l->code);
    gift->setTessaroNum(l->giftPrice);
    if (auto* nav = navigationController()) nav->pushViewController(gift, true);
}

void TSROpenMemberViewController::goToServiceCenterBtnAction() {
    TSRNavigation::pushScreen(*this, TSRNavigation::Screen::TenYearVipActivity);
}

void TSROpenMemberViewController::loadDataFaild() { showOperationResultHUDInView(*view(), "加载失败", false, 1.5); }

// Replies ------------------------------------------------------------------------------------------

bool TSROpenMemberViewController::respondsTo(TSRMeHttpRequestDelegate::Method m) const {
    using M = TSRMeHttpRequestDelegate::Method;
    // The two request delegates each ask through their own overload; the type of the parameter
    // tells them apart.
    return m == M::JudgeUserIsSignWithResultBody || m == M::JudgeUserIsSignFailed ||
           m == M::BuyVIPServiceWithResultBody || m == M::BuyVIPServiceFailed;
}

void TSROpenMemberViewController::judgeUserIsSignWithResultBody(const nlohmann::json& body) {
    // Both flags are replaced by what the reply says, including values set before the push, and a
    // missing field leaves its flag without a value. They are stored before selectDefaultLevel,
    // which reads the activity flag; the agency flag is only passed on to the gift screen.
    isTenYearActivityNowUnderway_ = platform::json::text(body, "activity");
    isAgency_ = platform::json::text(body, "isAgency");
    // This replaces a level tapped while the check was under way, and a purchase waiting for
    // another level is then dropped when its profile comes.
    selectDefaultLevel();
}

void TSROpenMemberViewController::buyVIPServiceWithResultBody(const nlohmann::json& body) {
    // A refused booking has been told by now, with its trade number (wallet::PaymentBooking).
    if (replyCodeValue(body) == 0) {
        // The new level, the refusal text and the stored VIP state all follow the profile.
        loadOwnProfile();
        Prompts::alert("支付成功");
    }
    // Counted for each reply that gets here, accepted or refused.
    platform::services::AnalyticsClient::shared().event("tsr_me_buyVIPService");
}

void TSROpenMemberViewController::buyVIPServiceFailed() { Prompts::alert("购买失败"); }

bool TSROpenMemberViewController::respondsTo(TSRUserProfileHttpRequestDelegate::Method m) const {
    using M = TSRUserProfileHttpRequestDelegate::Method;
    return m == M::LoadUserProfileWithResultBody || m == M::LoadUserProfileFailed;
}

void TSROpenMemberViewController::loadUserProfileWithResultBody(const nlohmann::json& body) {
    // A reply that reports failure leaves the level and refusal text from the last good profile in
    // place. A waiting purchase ends with its own message; otherwise the general notice shows.
    if (!replySucceeded(body)) {
        if (buyWhenKnown_) {
            levelStillUnknown();
            return;
        }
        loadDataFaild();
        return;
    }
    memberDegree_ = platform::text::intValue(platform::json::text(body, "userVIPState").value_or(""));
    memberDegreeKnown_ = true;
    // Has to run before buyLevel, which may show the refusal text that is set here.
    isMember();
    // "立即开通" was pressed while the level held was unknown: it goes on now, for the level still
    // selected.
    if (const auto pressed = std::exchange(buyWhenKnown_, std::nullopt); pressed && selectedLevel() == pressed) {
        // The parked level was taken out and cleared in the condition above, so one press buys at
        // most once. If level 3 was pressed and level 1 is selected by now, the press lapses and
        // nothing is bought.
        buyLevel(*pressed);
    }
}

// Applies the level just read. A level that VipLevels does not know, such as 0 for none, keeps the
// earlier refusal text; buyLevel does not show it for 0, as 0 is above no level.
void TSROpenMemberViewController::isMember() {
    if (const auto* level = VipLevels::level(memberDegree_)) remind_ = level->ownRefusal;
    // Also clears the notice that openVipClicked put up, whether or not the purchase goes on.
    WalletViews::afterDelay<TSROpenMemberViewController>(*this, 0.8, [](auto& me) { me.removeHUD(); });
    myTableView_->reloadData();
}

void TSROpenMemberViewController::loadUserProfileFailed() {
    // Someone waiting to buy is told at once. Without a waiting purchase the notice comes 5
    // seconds later.
    if (buyWhenKnown_) {
        levelStillUnknown();
        return;
    }
    WalletViews::afterDelay<TSROpenMemberViewController>(*this, 5.0, [](auto& me) { me.loadDataFaild(); });
}
