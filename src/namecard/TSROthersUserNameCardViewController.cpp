/*
 * Builds the card that offers actions on its user, such as following, messaging, recommending,
 * adding a note and reporting. Follow, unfollow and report run as orders whose progress comes back
 * in orderMovedOn, while the other replies arrive through the request's delegate methods. Changes
 * to the relation, likes and orchard settings end in loadProfile, so the fresh values come in
 * through the base class's reload. relationType on targetUser_ decides the follow button's title
 * and action, and is set at once so that the row changes before that reload. The user may also be
 * the logged-in one, so several actions ask showsOwnUser first.
 */
#include "namecard/TSROthersUserNameCardViewController.h"

#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "core/TSRBaseHttpRequest.h"
#include "core/TSRNavigation.h"
#include "core/TSRSystemInfoTool.h"
#include "core/TSRUIKitExtensionTools.h"
#include "friends/TSRMultipleContactPickingViewController.h"
#include "friends/TSRSaroletDao.h"
#include "namecard/NameCardOrders.h"

#include "platform/foundation/Json.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>
#include <cstdlib>

using platform::ui::Color;
using platform::ui::ControlEvent;
using platform::ui::ControlState;
using platform::ui::Rect;

namespace {

// Marks the follow button so that it can be found in a reused cell. It stays outside 2004 to 2008,
// which the base class uses for its value labels.
constexpr int kFollowTag = 2003;
// The avatar's frame starts at 104 and is 63 high, which makes 167. Rules, counts and buttons are
// placed from this edge, so it must follow any change in addAvatar.
constexpr double kOtherAvatarBottom = 167;

// The message of a reply by its "resultCode": the "0" text (success style), the texts of the
// codes "1" and "2" and of any other code (error style). An empty "2" text: as other codes.
struct ReplyTexts {
    const char* ok;
    const char* one;
    const char* two;
    const char* other;
};

// Shows the reply's message; true for "0".
bool showReply(const nlohmann::json& body, const ReplyTexts& texts) {
    // A reply without a code reads as empty text and so gets the message for other codes.
    const std::string code = replyCode(body).value_or("");
    if (code == "0") {
        Prompts::bar(texts.ok, platform::ui::MessageBarStyle::Success);
        return true;
    }
    // The first character tells whether there is a "2" text. Unfollowing has none, for instance,
    // so code "2" shows "取消关注失败" there.
    if (code == "1") Prompts::bar(texts.one);
    else if (code == "2" && *texts.two) Prompts::bar(texts.two);
    else Prompts::bar(texts.other);
    return false;
}

double otherScreenWidth() { return platform::ui::Screen::main().bounds().width(); }

std::shared_ptr<platform::ui::Label> smallLabel(const Rect& frame, platform::ui::TextAlignment alignment,
                                                const Color& color) {
    auto label = std::make_shared<platform::ui::Label>(frame);
    label->setFont(platform::ui::Font::systemFont(12));
    label->setTextColor(color);
    label->setBackgroundColor(Color::clear());
    label->setTextAlignment(alignment);
    return label;
}

}  // namespace

// Works the other way round from the base class: the listed replies are declined and the rest
// accepted. A method newly added to the enum is therefore accepted here unless it is put on this
// list.
bool TSROthersUserNameCardViewController::respondsTo(Method m) const {
    switch (m) {
    case Method::AddNoteWithResultBody:
    case Method::AddNoteFailed:
    case Method::RequestLikeMeUserListWithResultBody:
    case Method::RequestLikeMeUserListFailed:
    case Method::RequestILikeUserListWithResultBody:
    case Method::RequestILikeUserListFailed:
    case Method::AddCircleOfFriendsForbiddenUserWithResultBody:
    case Method::AddCircleOfFriendsForbiddenUserFailed:
    case Method::DeleteCircleOfFriendsForbiddenUserWithResultBody:
    case Method::DeleteCircleOfFriendsForbiddenUserFailed:
    case Method::DeleteBlackListUserWithResultBody:
    case Method::DeleteBlackListUserFailed:
    case Method::UserReportWithResultBody:
    case Method::UserReportFailed: return false;
    default: return true;
    }
}

// Called from getUserInfo, so the title follows each successful read of the store, including the
// one after a note was saved.
void TSROthersUserNameCardViewController::storedProfileRead() { setTitleFromUser(); }

void TSROthersUserNameCardViewController::setTitleFromUser() {
    // The label is made in initNavigationBar; a profile read earlier than that has no title to
    // write to.
    if (!navigationBarTitleLabel_) return;
    const auto& note = targetUser_->userNote;
    // A note set for the user wins over the nickname: note "Li" with nickname "Ann" gives "Li". An
    // empty note counts as none.
    setTitleText(note && !note->empty() ? *note : targetUser_->userNickName.value_or(""));
}

void TSROthersUserNameCardViewController::setTitleText(const std::string& text) {
    TSRUIKitExtensionTools::setNavigationTitle(*navigationBarTitleLabel_, text);
}

void TSROthersUserNameCardViewController::initNavigationBar() {
    navigationBarTitleLabel_ = std::make_shared<platform::ui::Label>(Rect(0, 0, 54, 30));
    navigationBarTitleLabel_->setFont(platform::ui::Font::boldSystemFont(18));
    navigationBarTitleLabel_->setTextColor(Color::white());
    navigationBarTitleLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
    navigationBarTitleLabel_->setAccessibilityIdentifier("navigationBarTitleLabel");
    // Only a first title. viewDidLoad reads the store right after this, and storedProfileRead then
    // puts the note here if there is one.
    setTitleText(targetUser_->userNickName.value_or(""));
    navigationItem().setTitleView(navigationBarTitleLabel_);
    // The own card gets no operation menu. The title view is already in place, so nothing but the
    // two bar items is skipped.
    if (showsOwnUser()) return;

    auto menu = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
    menu->setFrame(Rect(0, 0, 27, 27));
    menu->setBackgroundImage(platform::ui::Image::named("sarolet_namecard_navBar_rightBtn.png"), ControlState::Normal);
    menu->setAccessibilityIdentifier("nameCardMenuButton");
    menu->addTarget(this, &TSROthersUserNameCardViewController::displayOperationMenuAction, ControlEvent::TouchUpInside);
    auto separator = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
    separator->setFrame(Rect(0, 0, 1, 21));
    separator->setBackgroundImage(platform::ui::Image::named("sarolet_nameCard_navBar_separator"), ControlState::Normal);
    // Right bar items are laid out from the edge inwards, so the separator ends up to the left of
    // the menu button.
    navigationItem().setRightBarButtonItems(
        {platform::ui::BarButtonItem::withCustomView(menu), platform::ui::BarButtonItem::withCustomView(separator)});
}

// Positions are fixed steps below the avatar's edge at 167: the rules at 183 and 233, between them
// the numbers at 192 and their captions at 209, then the buttons at 249.5. Pieces added later
// cover earlier ones, which is why the avatar is raised at the end.
void TSROthersUserNameCardViewController::initHeaderView() {
    const double w = otherScreenWidth();
    const bool own = showsOwnUser();
    addHeaderBackground();
    addAvatar();

    loveBgBtn_ = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
    loveBgBtn_->setFrame(Rect(w - 59, 115, 44, 17));
    loveBgBtn_->setBackgroundImage(platform::ui::Image::named("sarolet_nameCard_praisebackground.png"));
    loveBgBtn_->addTarget(this, &TSROthersUserNameCardViewController::likeAction, ControlEvent::TouchUpInside);
    auto loveIcon = std::make_shared<platform::ui::ImageView>(Rect(4, 2, 12, 12));
    loveIcon->setImage(platform::ui::Image::named("sarolet_namecard_loveTitleImage"));
    loveBgBtn_->addSubview(loveIcon);
    // Shows the love value for another user; on the own card refreshHeader writes to the label in
    // the love-index button instead.
    loveNumberLabel_ = smallLabel(Rect(18, 2, 42, 12), platform::ui::TextAlignment::Left, Color::white());
    loveNumberLabel_->setText(targetUser_->loveValue.value_or(""));
    loveNumberLabel_->setAccessibilityIdentifier("loveNumberLabel");
    loveBgBtn_->addSubview(loveNumberLabel_);
    view()->addSubview(loveBgBtn_);

    // Hidden from the start together with its number. refreshHeader writes to that label without a
    // check, so it has to be created all the same.
    likeBgBtn_ = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
    likeBgBtn_->setFrame(Rect(266, 115, 44, 17));
    likeBgBtn_->setBackgroundImage(platform::ui::Image::named("sarolet_nameCard_praisebackground.png"));
    likeBgBtn_->addTarget(this, &TSROthersUserNameCardViewController::likeAction, ControlEvent::TouchUpInside);
    likeBgBtn_->setHidden(true);
    auto likeIcon = std::make_shared<platform::ui::ImageView>(Rect(2, 2, 12, 12));
    likeIcon->setImage(platform::ui::Image::named("sarolet_namecard_likeTitleImage"));
    likeBgBtn_->addSubview(likeIcon);
    likeNumberLabel_ = smallLabel(Rect(18, 2, 22, 12), platform::ui::TextAlignment::Center, Color::white());
    likeNumberLabel_->setText(targetUser_->totalLikeNumber.value_or(""));
    likeNumberLabel_->setHidden(true);
    likeBgBtn_->addSubview(likeNumberLabel_);
    view()->addSubview(likeBgBtn_);

    addNameLineAndBadge();

    const double rootWidth = view()->bounds().width();
    const Color line = lineColor().withAlpha(0.8);
    for (double y : {kOtherAvatarBottom + 16, kOtherAvatarBottom + 66}) {
        auto rule = std::make_shared<platform::ui::View>(Rect(0, y, rootWidth, 0.5));
        rule->setBackgroundColor(line);
        view()->addSubview(rule);
    }
    const Color grey = Color::rgb255(83, 83, 83);
    // The order must match the titles below and the array in refreshHeader, because numbers and
    // labels are paired by index alone.
    const TSRUserElement::Text* counts[] = {&targetUser_->mutualCount, &targetUser_->followMeCount,
                                            &targetUser_->iFollowCount};
    const char* titles[] = {"好友", "粉丝", "关注"};
    // refreshHeader uses this vector's size to index an array of three, so it must not hold more
    // than three labels. Clearing it keeps a second build from adding to the first.
    countLabels_.clear();
    for (int c = 0; c < 3; ++c) {
        // Centres a box 70 wide in its third of the screen. At width 320 the middle column starts
        // at 106.67 and the box 18.33 further in, at 125, so its centre falls on 160.
        auto number = smallLabel(Rect(c * w / 3 + (w / 3 - 70) / 2, kOtherAvatarBottom + 25, 70, 12),
                                 platform::ui::TextAlignment::Center, grey);
        number->setText(counts[c]->value_or(""));
        number->setAccessibilityIdentifier(std::string("count") + titles[c]);
        view()->addSubview(number);
        countLabels_.push_back(number);
        auto title = smallLabel(Rect(c * w / 3 + (w / 3 - 30) / 2, kOtherAvatarBottom + 42, 30, 15),
                                platform::ui::TextAlignment::Center, grey);
        title->setText(titles[c]);
        view()->addSubview(title);
    }

    // The 0.5 is the thickness of the lower rule, followed by a gap of 16. At width 320 each half
    // holds a button 128 wide with 16 on both sides, at 16 and 176. The buttons end at 286.5, so
    // the bar starts at 304.5 and, being 26 high, leaves the table to begin at 330.5.
    const double buttonsTop = kOtherAvatarBottom + 66 + 0.5 + 16;
    const Rect feed((w / 2 - 128) / 2, buttonsTop, 128, 37);
    auto divider = std::make_shared<platform::ui::View>(Rect(w / 2, feed.y() + 1, 1, feed.height() - 2));
    divider->setBackgroundColor(line);
    addButtonsAndBar(feed, Rect(w / 2 + (w / 2 - 128) / 2, buttonsTop, 128, 37), feed.maxY() + 18, own);
    view()->addSubview(divider);
    // addButtonsAndBar has already raised the avatar, but the divider was added on top after that.
    view()->bringSubviewToFront(userAvatarImageView_.get());
}

// Called by refreshUserInfoDisplay once getUserInfo may have swapped the user object, so the field
// addresses are taken anew from targetUser_ and not kept from the building of the header.
void TSROthersUserNameCardViewController::refreshHeader() {
    for (std::size_t c = 0; c < countLabels_.size(); ++c) {
        const TSRUserElement::Text* counts[] = {&targetUser_->mutualCount, &targetUser_->followMeCount,
                                                &targetUser_->iFollowCount};
        countLabels_[c]->setText(counts[c]->value_or(""));
    }
    likeNumberLabel_->setText(targetUser_->totalLikeNumber.value_or(""));
    const std::string love = targetUser_->loveValue.value_or("");
    // showsOwnUser is asked anew, while the label exists only if the header was built in the own
    // variant; hence both conditions. Otherwise the number at the top right takes the love value.
    if (showsOwnUser() && loveNumberLabelInLoveIndexBtn_) loveNumberLabelInLoveIndexBtn_->setText(love);
    else loveNumberLabel_->setText(love);
}

// The two lists are taken from the body here because the base class looks only at its result. A
// refused reply or a missing key leaves the earlier list in place. They are stored before the base
// class runs, so they are current when the display is refreshed.
void TSROthersUserNameCardViewController::loadUserProfileWithResultBody(const nlohmann::json& body) {
    if (replySucceeded(body)) {
        if (auto it = body.find("newPictures"); it != body.end()) newPictures_ = *it;
        if (auto it = body.find("newMessageList"); it != body.end()) newMessageList_ = *it;
    }
    TSRNameCardViewController::loadUserProfileWithResultBody(body);
}

// --- the last row ---

std::shared_ptr<platform::ui::TableViewCell> TSROthersUserNameCardViewController::otherUserLastRow(
    platform::ui::TableView& table) {
    const char* identifier = "CellEditOrFollowUnFollow";
    // The buttons of a reused cell stay, but the relation may have changed since they were made,
    // so the follow button is brought up to date each time.
    if (auto reused = table.dequeueReusableCellWithIdentifier(identifier)) {
        if (auto* follow = dynamic_cast<platform::ui::Button*>(reused->viewWithTag(kFollowTag))) applyRelation(*follow);
        return reused;
    }
    auto cell = std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCellStyle::Value1, identifier);
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    const double w = otherScreenWidth();
    // One button for each half of the screen, with 15 points on both sides: at width 320 they are
    // 130 wide and start at 15 and 175.
    const struct {
        double x;
        const char* title;
        const char* identifier;
    } buttons[] = {{15, "关注", "followButton"}, {w / 2 + 15, "私信", "sendMessageButton"}};
    for (const auto& look : buttons) {
        auto button = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
        button->setFrame(Rect(look.x, 7, w / 2 - 30, 37));
        button->setBackgroundColor(orange());
        button->setTitle(look.title, ControlState::Normal);
        button->setTitleColor(Color::white(), ControlState::Normal);
        button->setAccessibilityIdentifier(look.identifier);
        cell->contentView()->addSubview(button);
        // The position also tells the two buttons apart, so moving the follow button means
        // changing this test as well.
        if (look.x == 15) {
            button->setTag(kFollowTag);
            // This action stays in force if applyRelation meets a relation outside its range and
            // returns early; otherwise it is replaced there.
            button->addTarget(this, &TSROthersUserNameCardViewController::followAction, ControlEvent::TouchUpInside);
            applyRelation(*button);
        } else {
            button->addTarget(this, &TSROthersUserNameCardViewController::sendMessageAction, ControlEvent::TouchUpInside);
        }
    }
    return cell;
}

// Relations 1 and 2 count as following, 0 and 3 as not. A missing or non-numeric relation reads as
// 0 and so offers "关注". A number outside 0 to 3 leaves title and action as they were.
void TSROthersUserNameCardViewController::applyRelation(platform::ui::Button& button) {
    const int relation = std::atoi(targetUser_->relationType.value_or("").c_str());
    if (relation < 0 || relation > 3) return;
    const bool following = relation == 1 || relation == 2;
    // Targets add up, so the old action has to be removed first, or one tap would both follow and
    // unfollow.
    button.removeTarget(this, ControlEvent::TouchUpInside);
    button.setTitle(following ? "取消关注" : "关注", ControlState::Normal);
    if (following) {
        button.addTarget(this, &TSROthersUserNameCardViewController::cancelFollowAction, ControlEvent::TouchUpInside);
    } else {
        button.addTarget(this, &TSROthersUserNameCardViewController::followAction, ControlEvent::TouchUpInside);
    }
}

// --- taps ---

void TSROthersUserNameCardViewController::followAction() {
    if (showsOwnUser()) return;
    // The card registers as the watcher, so the outcome arrives later in orderMovedOn; nothing on
    // the card changes at the press itself.
    FollowOrder::press({.kind = FollowOrder::Kind::Follow, .target = targetUser_, .watcher = this, .settled = {}});
}

void TSROthersUserNameCardViewController::cancelFollowAction() {
    if (showsOwnUser()) return;
    FollowOrder::press({.kind = FollowOrder::Kind::Unfollow, .target = targetUser_, .watcher = this, .settled = {}});
}

// Answers by visibility alone, whichever order is asked about.
bool TSROthersUserNameCardViewController::showsOrder(const UnsettledOrder&) const { return isVisible(); }

// Reports are sorted out first, so the rest deals with follow orders only, and whatever is not a
// Follow is handled as an unfollow. For both kinds there are three outcomes: an answer with a body
// to read, an order carried out with no body, and a failure.
void TSROthersUserNameCardViewController::orderMovedOn(UnsettledOrder& order) {
    if (NameCardOrders::isReport(order)) {
        NameCardOrders::sayReported(order);
        return;
    }
    if (FollowOrder::kindOf(order) == FollowOrder::Kind::Follow) {
        // Captured by value, so the callback does not depend on the order still existing when it
        // runs.
        const std::string userId = FollowOrder::targetUserId(order);
        FollowOrder::moveOn(order, {.answered = [this, userId](const nlohmann::json& body) { followWithResultBody(body, userId); },
                                    .carriedOut =
                                        [this] {
                                            // With no reply to read, this says the success itself
                                            // and then does the same as followWithResultBody does
                                            // for code "0".
                                            Prompts::bar("关注成功", platform::ui::MessageBarStyle::Success);
                                            relationChanged("2", "tsr_sarolet_add_follow");
                                        },
                                    .failed = [this] { followFailed(); }});
        return;
    }
    FollowOrder::moveOn(order, {.answered = [this](const nlohmann::json& body) { cancelFollowWithResultBody(body); },
                                .carriedOut =
                                    [this] {
                                        // The counterpart of cancelFollowWithResultBody for code
                                        // "0", for the case where no body is at hand.
                                        Prompts::bar("取消关注成功", platform::ui::MessageBarStyle::Success);
                                        relationChanged("0", "tsr_sarolet_cancel_follow");
                                    },
                                .failed = [this] { cancelFollowFailed(); }});
}

// Setting the relation and reloading the table makes the button change at once, by way of
// otherUserLastRow and applyRelation: "2" turns it into "取消关注", "0" into "关注". loadProfile then
// brings the server's relation and counts; should it fail, the value set here stays.
void TSROthersUserNameCardViewController::relationChanged(const char* relationType, const char* event) {
    targetUser_->relationType = relationType;
    userBaseInfoTableView_->reloadData();
    loadProfile();
    platform::services::AnalyticsClient::shared().event(event);
}

void TSROthersUserNameCardViewController::sendMessageAction() {
    if (showsOwnUser()) return;
    TSRNavigation::pushChat(*this, targetUser_->userId.value_or(""), false, targetUser_);
}

// On the own card this button shows the love index and leads nowhere, so the tap is ignored.
void TSROthersUserNameCardViewController::goToOrchardAction() {
    if (showsOwnUser()) return;
    TSRNavigation::pushUserScreen(*this, TSRNavigation::UserScreen::FriendsGarden, targetUser_);
}

// User and delegate are set before show, so the menu has both from the moment it appears.
void TSROthersUserNameCardViewController::displayOperationMenuAction() {
    auto menu = TSRNameCardSettingView::initWithFrame(Rect());
    menu->setTargetUser(targetUser_);
    menu->setDelegate(this);
    menu->show();
}

// --- replies ---

void TSROthersUserNameCardViewController::followWithResultBody(const nlohmann::json& body, const std::string&) {
    // Any code but "0" ends here with its message and leaves the relation alone, including "2" for
    // a user who is already followed.
    if (!showReply(body, {"关注成功", "关注的用户不存在", "您已经关注了该用户，不能重复关注", "关注失败"})) return;
    relationChanged("2", "tsr_sarolet_add_follow");
}

void TSROthersUserNameCardViewController::followFailed() { Prompts::bar("关注失败，请检查网络"); }

void TSROthersUserNameCardViewController::cancelFollowWithResultBody(const nlohmann::json& body) {
    if (!showReply(body, {"取消关注成功", "取消关注的用户不存在", "", "取消关注失败"})) return;
    relationChanged("0", "tsr_sarolet_cancel_follow");
}

void TSROthersUserNameCardViewController::cancelFollowFailed() { Prompts::bar("取消关注失败，请检查网络"); }

// The new number is not worked out here; the reload brings it and refreshHeader writes it.
void TSROthersUserNameCardViewController::likeWithResultBody(const nlohmann::json& body) {
    if (showReply(body, {"成功点赞", "不存在该用户", "不能重复点赞", "点赞失败"})) loadProfile();
}

void TSROthersUserNameCardViewController::likeFailed() { Prompts::bar("点赞失败，请检查网络"); }

void TSROthersUserNameCardViewController::userRecommendWithResultBody(const nlohmann::json& body) {
    // The result of showReply is left aside: a recommendation changes nothing on this user's card,
    // so no reload follows.
    showReply(body, {"推荐成功", "推荐的目标用户不存在", "被推荐的用户不存在", "推荐失败"});
}

void TSROthersUserNameCardViewController::userRecommendFailed() { Prompts::bar("推荐失败，请检查网络"); }

// targetUser_ is not changed here. After a success the reload is what brings the new setting to
// the card.
void TSROthersUserNameCardViewController::addOrchardForbiddenUserWithResultBody(const nlohmann::json& body) {
    if (showReply(body, {"设置成功", "目标用户不存在", "屏蔽人数个数超过10个", "设置失败"})) loadProfile();
}

void TSROthersUserNameCardViewController::addOrchardForbiddenUserFailed() { Prompts::bar("设置失败，请检查网络"); }

void TSROthersUserNameCardViewController::deleteOrchardForbiddenUserWithResultBody(const nlohmann::json& body) {
    if (showReply(body, {"设置成功", "目标用户不存在", "", "设置失败"})) loadProfile();
}

void TSROthersUserNameCardViewController::deleteOrchardForbiddenUserFailed() { Prompts::bar("设置失败，请检查网络"); }

void TSROthersUserNameCardViewController::addBlackListUserWithResultBody(const nlohmann::json& body) {
    showReply(body, {"添加成功", "目标用户不存在", "", "添加失败"});
    platform::services::AnalyticsClient::shared().event("tsr_sarolet_nameCard_addBlackListUser");
}

void TSROthersUserNameCardViewController::addBlackListUserFailed() { Prompts::bar("添加失败"); }

// --- menu, note, report, recommend ---

void TSROthersUserNameCardViewController::toNameCardNoteVC() {
    // Saving in the note screen leads back to finishAddingUserNote through the delegate.
    auto note = std::make_shared<TSRNameCardNoteViewController>();
    note->setTargetUserElement(targetUser_);
    note->setDelegate(this);
    if (auto* nav = navigationController()) nav->pushViewController(note, true);
}

// Reads the store and not the server, so the note must have been stored before this is called.
// getUserInfo also renews the title, through storedProfileRead.
void TSROthersUserNameCardViewController::finishAddingUserNote() {
    getUserInfo();
    refreshUserInfoDisplay();
}

// The report screen gets only the user's id; the chosen text comes back in finishSelectingReport.
void TSROthersUserNameCardViewController::toNameCardReportVC() {
    auto report = std::make_shared<TSRNameCardReportViewController>();
    report->setDelegate(this);
    report->setTargetUserId(targetUser_->userId.value_or(""));
    if (auto* nav = navigationController()) nav->pushViewController(report, true);
}

// The chat ids handed over are not used: the report carries no picked messages. The report is an
// order whose answer may be lost (NameCardOrders).
void TSROthersUserNameCardViewController::finishSelectingReport(const std::string& reportText,
                                                                const std::optional<std::string>&) {
    // The card goes along as the watcher, and orderMovedOn hands the report's outcome to
    // sayReported.
    NameCardOrders::report(targetUser_->userId.value_or(""), reportText, this);
}

// Lets the user choose friends who are to receive the recommendation. Their ids come back in
// finishPickingWishTargetUserList.
void TSROthersUserNameCardViewController::toRecommendToTargetUserVC() {
    auto picker = std::make_shared<TSRMultipleContactPickingViewController>();
    picker->setTitle("请选择推荐给谁");
    picker->setUserList(TSRSaroletDao::getAllFriends());
    picker->setShouldReturnAfterPicking(true);
    picker->setDelegate(this);
    if (auto* nav = navigationController()) nav->pushViewController(picker, true);
}

// The picked users are the receivers, and the card's user is the one recommended, sent with id and
// nickname. The outcome arrives through the request's delegate, which is cleared while the picker
// covers the card and set again by viewWillAppear.
void TSROthersUserNameCardViewController::finishPickingWishTargetUserList(const std::vector<std::string>& userIds) {
    userProfileHttpRequest()->userRecommendWithUserId(TSRSystemInfoTool::getUserId(), targetUser_->userId.value_or(""),
                                                      targetUser_->userNickName.value_or(""), userIds);
}
