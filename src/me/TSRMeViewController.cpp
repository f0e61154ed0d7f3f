/*
 * Runs the tab around a table whose header view holds the profile, the sign-in button and the
 * counters. Loading builds the views; each appearance fills them from the stores and starts two
 * requests, whose replies come back through two delegate interfaces. A sign-in takes another road:
 * it is pressed as an UnsettledOrder, and its outcome arrives in orderMovedOn. The reply about
 * today's sign-in state also carries the two flags that the VIP purchase page is opened with.
 */
#include "me/TSRMeViewController.h"

#include "core/Prompts.h"
#include "core/RecordedOrder.h"
#include "core/RemoteImageShowing.h"
#include "core/ReplyCode.h"
#include "core/ReplyReading.h"
#include "core/TSRNavigation.h"
#include "core/TSRShareTools.h"
#include "core/TSRSystemInfoTool.h"
#include "core/TSRTimeTools.h"
#include "core/TSRUserProfileDao.h"
#include "friends/TSRFriendRowTools.h"
#include "friends/TSRSaroletDao.h"

#include "platform/foundation/Json.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasurer.h"

#include <memory>
#include <utility>

using platform::ui::Color;
using platform::ui::Rect;

namespace {

// Shared by beginPage and endPage, so that both report the same page.
constexpr const char* kPageName = "TSRMeViewController";

// Today's sign-in state ("signin" with "operation" "check"), for a sign-in's check.
class SignInReading final : public ReplyReading<TSRMeHttpRequestDelegate> {
public:
    using ReplyReading::ReplyReading;
    void read(const std::string& memberId) {
        // The lambda holds memberId by reference, which is good only while read runs: start has to
        // call it at once and not keep it.
        start(std::make_shared<TSRMeHttpRequest>(),
              [&memberId](TSRMeHttpRequest& request) { request.judgeUserIsSignWithUserId(memberId); });
    }
    bool respondsTo(Method m) const override {
        return m == Method::JudgeUserIsSignWithResultBody || m == Method::JudgeUserIsSignFailed;
    }
    void judgeUserIsSignWithResultBody(const nlohmann::json& body) override { finish(body); }
    // A failed request finishes too, with nullopt, so whoever waits for the reading hears of it.
    void judgeUserIsSignFailed() override { finish(std::nullopt); }
};

// Whether the member signed in with this order: answered "0", or found signed in.
bool signedInNow(const UnsettledOrder& order) {
    // An order found carried out has no sign-in reply to judge, so its state is enough. An
    // answered one needs code "0": a reply of "1" does not count as signed in by this order.
    return order.state() == UnsettledOrder::State::CarriedOut ||
           (order.state() == UnsettledOrder::State::Answered && replyCode(order.body()) == "0");
}

double meScreenWidth() { return platform::ui::Screen::main().bounds().width(); }

Color signColor() { return Color::rgb(1.0, 102.9 / 255, 0); }

// The counters: relation read from the friend store, caption, and how the list they open is
// titled and what its rows' follow buttons say.
struct Counter {
    // Plain pointers are enough because the table below fills them with string literals, which
    // last as long as the program.
    const char* relation;
    const char* caption;
    const char* attentionTitle;
};
// The index is the button's tag and also the place in the counts of recountFriends, so the order
// must change in both together. The relation codes do not follow the index: tag 1, the fans, reads
// relation "3", and tag 2, the followed users, relation "2".
constexpr Counter kCounters[] = {
    {"1", "好友", "取消关注"},
    {"3", "粉丝", "关注他"},
    {"2", "关注", "取消关注"},
};

// A missing, empty or "0" state means no membership; any other text, "2" for example, counts as
// one.
bool hasMembership(const TSRUserElement& user) {
    const std::string state = user.userVIPState.value_or("");
    return !state.empty() && state != "0";
}

}  // namespace

// --- life ----------------------------------------------------------------------------------

void TSRMeViewController::viewDidLoad() {
    TSRBaseViewController::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    // Has to come before the table settings below, since it creates tableView_.
    initHeadView();
    meRequest_ = std::make_shared<TSRMeHttpRequest>();
    // The controller inherits both delegate interfaces; the cast says which of its bases this
    // request talks to.
    meRequest_->setDelegate(static_cast<TSRMeHttpRequestDelegate*>(this));
    // Starting values for a VIP page opened before the first sign-in state reply, which overwrites
    // both.
    isTenYearActivityNowUnderway_ = "1";
    isAgency_ = "0";
    userProfileHttpRequest_ = std::make_shared<TSRUserProfileHttpRequest>();
    userProfileHttpRequest_->setDelegate(static_cast<TSRUserProfileHttpRequestDelegate*>(this));
    tableView_->setContentInset({});
    tableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
    initNavigationBar();
}

void TSRMeViewController::viewWillAppear(bool animated) {
    TSRBaseViewController::viewWillAppear(animated);
    setTitle("我");
    if (auto* nav = navigationController()) {
        nav->navigationBar()->setBarTintColor(Color::rgb(1.0, 76.0 / 255, 0));
        nav->navigationBar()->setTranslucent(true);
    }
    user_ = TSRUserProfileDao::getUserBaseInfoWithUserId(TSRSystemInfoTool::getUserId());
    updateUI();
    // The counters are plain texts with no tie to the friend store, so a change made on another
    // screen shows only after this recount.
    recountFriends();
    const std::string userId = TSRSystemInfoTool::getUserId();
    // Restores what viewWillDisappear took away. It must precede the load, or the profile reply
    // would find no delegate.
    userProfileHttpRequest_->setDelegate(static_cast<TSRUserProfileHttpRequestDelegate*>(this));
    userProfileHttpRequest_->loadUserProfileWithUserId(userId, userId, "1");
    meRequest_->judgeUserIsSignWithUserId(userId);
    tableView_->reloadData();
    platform::services::AnalyticsClient::shared().beginPage(kPageName);
}

void TSRMeViewController::viewWillDisappear(bool animated) {
    TSRBaseViewController::viewWillDisappear(animated);
    platform::services::AnalyticsClient::shared().endPage(kPageName);
    // Profile replies that come while another screen covers the tab are not the tab's business;
    // sign-in replies still reach it.
    userProfileHttpRequest_->setDelegate(static_cast<TSRUserProfileHttpRequestDelegate*>(nullptr));
}

void TSRMeViewController::recountFriends() {
    friendsArr_ = TSRSaroletDao::getAllFriendsWithRelationType(kCounters[0].relation);
    fansArr_ = TSRSaroletDao::getAllFriendsWithRelationType(kCounters[1].relation);
    attentionArr_ = TSRSaroletDao::getAllFriendsWithRelationType(kCounters[2].relation);
    const std::size_t counts[] = {friendsArr_.size(), fansArr_.size(), attentionArr_.size()};
    // The loop follows counters_, which holds three buttons once the header is built and none
    // before, so an early call does nothing and counts is not overrun.
    for (std::size_t i = 0; i < counters_.size(); ++i) counters_[i]->meTitleLabel()->setText(std::to_string(counts[i]));
}

// --- header --------------------------------------------------------------------------------

void TSRMeViewController::initHeadView() {
    const double w = meScreenWidth();
    // The 150 points hold the profile above the line at 100 and the counters, from 105 to 137,
    // between that line and the one at 144.
    auto header = std::make_shared<platform::ui::View>(Rect(0, 0, w, 150));
    header->setAccessibilityIdentifier("headView");

    headBtn_ = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
    headBtn_->setFrame(Rect(15, 15, 70, 70));
    headBtn_->layer()->setCornerRadius(4);
    headBtn_->setClipsToBounds(true);
    headBtn_->setAccessibilityIdentifier("headBtn");
    headImage_ = std::make_shared<platform::ui::ImageView>(Rect(0, 0, 70, 70));
    // The picture is a view inside the button, so the button's corner radius and clipping round it
    // as well.
    headBtn_->addSubview(headImage_);
    headBtn_->addTarget(this, &TSRMeViewController::headAction, platform::ui::ControlEvent::TouchUpInside);
    header->addSubview(headBtn_);

    // The width stays 0 until updateUI measures the nickname and sets the real frame; a text set
    // without that would have no room to show.
    titleLabel_ = std::make_shared<platform::ui::Label>(Rect(95, 15, 0, 25));
    titleLabel_->setFont(platform::ui::Font::systemFont(15));
    titleLabel_->setNumberOfLines(1);
    titleLabel_->setAccessibilityIdentifier("titleLabel");
    header->addSubview(titleLabel_);

    vipIcon_ = std::make_shared<platform::ui::ImageView>(Rect(w - 60, 15, 40, 16));
    vipIcon_->setAccessibilityIdentifier("vipIcon");
    header->addSubview(vipIcon_);

    signLabel_ = addSignatureLine(*header, 100, 37);

    signBtn_ = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
    signBtn_->setFrame(Rect(95, 60, 62, 25));
    signBtn_->setBackgroundImage(platform::ui::Image::named("sign_box"));
    signBtn_->setTitle("    签到");
    signBtn_->titleLabel()->setFont(platform::ui::Font::systemFont(11));
    signBtn_->setTitleColor(signColor());
    signBtn_->setAccessibilityIdentifier("signBtn");
    signBtn_->addTarget(this, &TSRMeViewController::signAction, platform::ui::ControlEvent::TouchUpInside);
    header->addSubview(signBtn_);

    // Starts 15 points right of the sign-in button, at 95 + 62 + 15 = 172. Two lines are allowed
    // because expiryText puts a line break in its text.
    expireDateLabel_ = std::make_shared<platform::ui::Label>(Rect(signBtn_->frame().maxX() + 15, 55, w / 2 - 30, 35));
    expireDateLabel_->setFont(platform::ui::Font::systemFont(13));
    expireDateLabel_->setTextColor(signColor());
    expireDateLabel_->setNumberOfLines(2);
    expireDateLabel_->setLineBreakMode(platform::ui::LineBreakMode::WordWrap);
    expireDateLabel_->setAccessibilityIdentifier("expireDateLabel");
    header->addSubview(expireDateLabel_);

    auto arrow = std::make_shared<platform::ui::ImageView>(Rect(w - 25, 45, 7, 12));
    arrow->setImage(platform::ui::Image::named("me_clicked"));
    header->addSubview(arrow);

    for (double y : {100.0, 144.0}) {
        auto line = std::make_shared<platform::ui::View>(Rect(0, y, w, 1));
        line->setBackgroundColor(Color::rgb255(235, 235, 235));
        header->addSubview(line);
    }

    // Building the header a second time would otherwise leave six counters, and recountFriends has
    // counts for three.
    counters_.clear();
    for (int tag = 0; tag < 3; ++tag) {
        // Since w is a double, tag * w / 3 is not cut to whole numbers: on 375 points the counters
        // start at 0, 125 and 250.
        auto counter = TSRMeetBtn::initWithFrame(Rect(), "0", kCounters[tag].caption, tag * w / 3, 105, w / 3, 32);
        counter->setTag(tag);
        counter->setAccessibilityIdentifier(std::string("counter") + kCounters[tag].caption);
        counter->addTarget(this, &TSRMeViewController::friendClick, platform::ui::ControlEvent::TouchUpInside);
        header->addSubview(counter);
        counters_.push_back(counter);
    }

    // A tap on the header outside its buttons opens the own name card too.
    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    // A plain this on purpose of ownership: the controller owns the table, whose header holds this
    // recognizer, and a shared pointer here would close a ring that keeps them all alive.
    tap->addAction([this](platform::ui::GestureRecognizer&) { headAction(); });
    header->addGestureRecognizer(tap);

    tableView_ = std::make_shared<platform::ui::TableView>(view()->frame(), platform::ui::TableViewStyle::Plain);
    tableView_->setDataSource(static_cast<platform::ui::TableViewDataSource*>(this));
    tableView_->setDelegate(static_cast<platform::ui::TableViewDelegate*>(this));
    tableView_->setTableHeaderView(header);
    tableView_->setAccessibilityIdentifier("meTableView");
    view()->addSubview(tableView_);
}

void TSRMeViewController::initNavigationBar() {
    auto vip = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
    vip->setFrame(Rect(0, 0, 50, 25));
    vip->setTitle("VIP服务");
    vip->setTitleColor(Color::white());
    vip->titleLabel()->setFont(platform::ui::Font::systemFont(13));
    vip->layer()->setCornerRadius(1);
    vip->setAccessibilityIdentifier("vipButton");
    vip->addTarget(this, &TSRMeViewController::vipAction, platform::ui::ControlEvent::TouchUpInside);
    auto divider = std::make_shared<platform::ui::View>(Rect(0, 0, 1, 20));
    divider->setBackgroundColor(Color::white());
    navigationItem().setRightBarButtonItems(
        {platform::ui::BarButtonItem::withCustomView(vip), platform::ui::BarButtonItem::withCustomView(divider)});
}

// Static, with the header passed in, so the QR card can use it without an instance of this tab.
// Only the signature's label is returned, because its text changes with the user while the
// caption's is fixed.
std::shared_ptr<platform::ui::Label> TSRMeViewController::addSignatureLine(platform::ui::View& header, double width,
                                                                         double captionY) {
    auto caption = std::make_shared<platform::ui::Label>(Rect(95, captionY, 50, 20));
    caption->setText("个性签名:");
    caption->setFont(platform::ui::Font::systemFont(11));
    header.addSubview(caption);
    auto signature = std::make_shared<platform::ui::Label>(Rect(145, 37, width, 20));
    signature->setFont(platform::ui::Font::systemFont(11));
    signature->setAccessibilityIdentifier("signLabel");
    header.addSubview(signature);
    return signature;
}

std::string TSRMeViewController::expiryText(const std::string& expireDate) {
    // The line break puts the date on the second line of expireDateLabel_, followed directly by
    // "到期".
    return "您的会员将于:\n" + TSRTimeTools::getChineseDateStrFromTimeStampStr(expireDate) + "到期";
}

void TSRMeViewController::updateUI() {
    // Read anew instead of relying on user_, because this also runs after a profile reply, when
    // the stored record may differ from the one drawn last.
    user_ = TSRUserProfileDao::getUserBaseInfoWithUserId(TSRSystemInfoTool::getUserId());
    const TSRUserElement none;
    // With no stored profile the texts come from the empty record, so nothing of an earlier user
    // stays in the header.
    const TSRUserElement& shown = user_ ? *user_ : none;
    RemoteImageShowing::showInImageView(*headImage_, user_ ? user_->userAvatar : std::nullopt,
                                        TSRSystemInfoTool::getUserDefaultAvatarImage());
    signLabel_->setText(shown.userSignature.value_or(""));
    titleLabel_->setText(shown.userNickName.value_or(""));
    const auto measured = platform::ui::measureText(titleLabel_->text(), platform::ui::Font::named("HelveticaNeue", 14),
                                                    {meScreenWidth() - 140, 30});
    titleLabel_->setFrame(Rect(95, 15, measured.width + 10, 25));

    // Also guards the expiry text below: member is true only when user_ is set, so the dereference
    // there cannot meet a null pointer.
    const bool member = user_ && hasMembership(*user_);
    expireDateLabel_->setHidden(!member);
    expireDateLabel_->setText(member ? expiryText(user_->userVIPExpireDate.value_or("0")) : std::string());
    const auto badge = user_ ? TSRFriendRowTools::vipIconName(user_->userVIPState) : std::nullopt;
    vipIcon_->setImage(badge ? platform::ui::Image::named(*badge) : nullptr);
}

// --- actions -------------------------------------------------------------------------------

void TSRMeViewController::vipAction() {
    // Hands over the flags as last learned from the sign-in state reply; either is nullopt when
    // that reply lacked its key. A null page is not pushed, and the tap then does nothing.
    auto page = TSRNavigation::makeVipPurchase(isTenYearActivityNowUnderway_, isAgency_);
    if (page) pushNewViewController(std::move(page));
}

void TSRMeViewController::headAction() {
    // Both the avatar button and a tap on the header end here. Without a stored profile there is
    // no record to give the name card, so the tap is dropped.
    if (!user_) return;
    TSRNavigation::pushUserScreen(*this, TSRNavigation::UserScreen::OwnNameCard, user_);
}

// Describes the sign-in as an order, registers it, and sends the request only if press returns
// one. The request gets no delegate here: its answer travels through the order to orderMovedOn.
// The description includes a check, which asks for today's state when the sign-in's own answer is
// not known.
void TSRMeViewController::signAction() {
    const std::string member = TSRSystemInfoTool::getUserId();
    UnsettledOrder::Course course;
    course.kind = "me.signin";
    course.scope = "me.signin";
    course.memberId = member;
    course.name = "签到";
    course.again = "签到";
    // Today's sign-in state: "1" signed in, "0" not yet.
    course.check = RecordedOrder::checkBy([member](auto done) { std::make_shared<SignInReading>(std::move(done))->read(member); },
                                   [](const nlohmann::json& state) {
                                       const auto code = replyCode(state);
                                       // Any other code, or none, gives no verdict, so an unclear
                                       // reply is taken neither for a sign-in nor for its absence.
                                       if (code != "0" && code != "1") return UnsettledOrder::Verdict::NoAnswer;
                                       return RecordedOrder::byMark(code == "1", true);
                                   });
    course.tellElsewhere = [](const UnsettledOrder& order) {
        // Raises only the bar and leaves the button alone, since the tab's next appearance asks
        // for today's state and the reply redraws it.
        if (signedInNow(order)) Prompts::bar("恭喜", "签到成功", platform::ui::MessageBarStyle::Success);
    };
    // Asked first while an earlier sign-in is not found yet; on "确定", signed in again.
    std::weak_ptr<platform::ui::Responder> weak = weak_from_this();
    // The person may answer after the controller is gone, so only a weak pointer is kept, and it
    // is locked and cast back to this type before signing in again.
    auto again = [weak] {
        if (auto self = std::dynamic_pointer_cast<TSRMeViewController>(weak.lock())) self->signAction();
    };
    auto order = UnsettledOrders::press(std::move(course), this, std::move(again));
    // Without an order nothing is sent and no analytics event is counted.
    if (!order) return;
    // A request of its own keeps the sign-in apart from meRequest_, which serves the state check
    // of each appearance. The order is attached before the request is sent, so it is in place when
    // the answer comes.
    auto request = std::make_shared<TSRMeHttpRequest>();
    request->carry(order);
    request->signInWithUserId(member);
    platform::services::AnalyticsClient::shared().event("tsr_me_signIn");
}

void TSRMeViewController::orderMovedOn(UnsettledOrder& order) {
    using State = UnsettledOrder::State;
    // The states are listed without a default, so compilers that check enum switches point here
    // when one is added. Answered has a body whose code still has to be judged; CarriedOut is
    // already settled and is shown as signed in straight away.
    switch (order.state()) {
    case State::Answered: signInWithResultBody(order.body()); return;
    case State::CarriedOut:
        showSignedIn();
        Prompts::bar("恭喜", "签到成功", platform::ui::MessageBarStyle::Success);
        return;
    case State::Checking: UnsettledOrders::sayBeingChecked(); return;
    // A sign-in that cannot have gone through says nothing: the button still offers it. One not
    // found yet is said so by the order itself, and looked for again.
    case State::Failed:
    case State::NotFound:
    case State::Sending:
    case State::NotKnown: return;
    }
}

void TSRMeViewController::friendClick(platform::ui::Button& sender) {
    const int tag = sender.tag();
    // Keeps a button with another tag from reading outside the three entries of kCounters.
    if (tag < 0 || tag > 2) return;
    const auto& counter = kCounters[tag];
    // The users are read from the store at the tap, not taken from the arrays of the last recount,
    // which may be older.
    auto list = TSRNavigation::makeFriendList(counter.caption, counter.attentionTitle,
                                              TSRSaroletDao::getAllFriendsWithRelationType(counter.relation));
    if (list) pushNewViewController(std::move(list));
}

void TSRMeViewController::shareAction() { TSRShareTools::showInviteShare(); }

// --- replies -------------------------------------------------------------------------------

bool TSRMeViewController::respondsTo(TSRMeHttpRequestDelegate::Method m) const {
    using M = TSRMeHttpRequestDelegate::Method;
    // The sign-in's own two methods are left out although the class overrides them: their outcome
    // comes through the order, and orderMovedOn calls signInWithResultBody itself.
    return m == M::JudgeUserIsSignWithResultBody || m == M::JudgeUserIsSignFailed;
}

bool TSRMeViewController::respondsTo(TSRUserProfileHttpRequestDelegate::Method m) const {
    using M = TSRUserProfileHttpRequestDelegate::Method;
    return m == M::LoadUserProfileWithResultBody || m == M::LoadUserProfileFailed;
}

// Changes only the button's looks. It stays enabled, so another tap runs signAction again.
void TSRMeViewController::showSignedIn() {
    signBtn_->setBackgroundImage(platform::ui::Image::named("sign_box1"));
    signBtn_->setTitle("已签到");
}

void TSRMeViewController::judgeUserIsSignWithResultBody(const nlohmann::json& body) {
    // Read before the code is judged, so the flags are updated whether or not the member has
    // signed in. A missing key puts nullopt in place of the earlier value.
    isTenYearActivityNowUnderway_ = platform::json::text(body, "activity");
    isAgency_ = platform::json::text(body, "isAgency");
    // Success here means that today's sign-in is still open: "0" is not signed in and "1" is
    // signed in, so the branch for a reply that did not succeed is the signed-in one.
    if (!replySucceeded(body)) {
        showSignedIn();
        return;
    }
    // Not signed in today, also when the tab stayed loaded past midnight after a sign-in: the
    // button looks unsigned again.
    signBtn_->setBackgroundImage(platform::ui::Image::named("sign_box"));
    signBtn_->setTitle("       签到");
}

void TSRMeViewController::signInWithResultBody(const nlohmann::json& body) {
    // Only an explicit code counts: a reply without one says nothing about the sign-in.
    const auto code = replyCode(body);
    // "0" turns the button and congratulates; "1" turns the button silently. With any other code
    // the button stays as it was.
    if (code == "0") {
        showSignedIn();
        Prompts::bar("恭喜", "签到成功", platform::ui::MessageBarStyle::Success);
    } else if (code == "1") {
        showSignedIn();
    }
}

void TSRMeViewController::loadUserProfileWithResultBody(const nlohmann::json& body) {
    // The body is used only for its code: updateUI draws whatever the store holds by then. A
    // refused reply leaves the header as the appearance drew it.
    if (replySucceeded(body)) updateUI();
}

void TSRMeViewController::loadUserProfileFailed() {
    // The header keeps the stored profile, so only the bar tells of the failure. A failed sign-in
    // state check, by contrast, passes in silence.
    Prompts::bar("数据加载失败", platform::ui::MessageBarStyle::Error);
}
