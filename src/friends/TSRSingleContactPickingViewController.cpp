/*
 * Carries a fruit gift or a fruit request from the choice of a friend to the message about its
 * outcome. didChooseUser() stores the friend and opens the amount dialog, whose answers come back
 * through the QzAlertViewDelegate methods. A gift passes donateTessaro() and
 * confirmDonateTessaro(), then leaves as a recorded order on its own request; its outcome returns
 * through orderMovedOn() while the screen shows, or tellGiftElsewhere() otherwise. A request for
 * fruit takes the shorter way through askForTessaro() and the chat service. While dialogs are up,
 * the main list's reactions are suspended, and the closing callbacks switch them on again.
 */
#include "friends/TSRSingleContactPickingViewController.h"

#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "core/TSRBaseHttpRequest.h"
#include "core/TSRSystemInfoTool.h"
#include "friends/QzAlertView.h"
#include "friends/TSRSaroletDao.h"
#include "orchard/service/FruitOrder.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Json.h"
#include "platform/services/ImChatManager.h"
#include "platform/services/ImClient.h"
#include "platform/services/ImMessage.h"
#include "platform/services/ImMessageBody.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"

// Gives shared ownership of this screen, for callbacks that must keep it alive rather than merely
// notice that it has gone.
std::shared_ptr<TSRSingleContactPickingViewController> TSRSingleContactPickingViewController::self() {
    return std::dynamic_pointer_cast<TSRSingleContactPickingViewController>(sharedController());
}

// Title, mode and friends are set before the picker is returned, because viewDidLoad() reads the
// title and builds the list. The same flag that marks gift mode selects the dialog in
// didChooseUser().
std::shared_ptr<TSRSingleContactPickingViewController> TSRSingleContactPickingViewController::forFruit(bool gift) {
    auto picker = std::make_shared<TSRSingleContactPickingViewController>();
    picker->setDisplayTitle(std::string(gift ? "赠送特萨罗" : "索要特萨罗"));
    picker->setShouldReturnAfterPicking(gift);
    picker->setUserList(TSRSaroletDao::getAllFriends());
    return picker;
}

void TSRSingleContactPickingViewController::viewDidLoad() {
    TSRIndexedFriendListViewController::viewDidLoad();
    if (auto* nav = navigationController()) {
        if (auto* bar = nav->navigationBar()) {
            bar->setBarTintColor(platform::ui::Color::rgb(1.0, 76.0 / 255, 0));
            bar->setTranslucent(true);
        }
    }
    if (displayTitle()) setTitle(*displayTitle());
    // The list is built from what the opener has set, so the user list has to be in place before
    // the view loads.
    buildList();

    // Gifts do not go out on this request: confirmDonateTessaro() makes a separate one for each
    // order.
    chatRequest_ = std::make_shared<TSRSaroletHttpRequest>();
    chatRequest_->setDelegate(this);
    fruitRequest_ = std::make_shared<TSRSquareHttpRequest>();
    fruitRequest_->setDelegate(this);
    // The delegate is set before the load starts, so the reply has a receiver. Until it arrives,
    // useableNumberStr_ has no value.
    fruitRequest_->loadFruitBasketInfoWithUserId(TSRSystemInfoTool::getUserId());
}

void TSRSingleContactPickingViewController::finishPickingAction() {
    if (auto d = delegate_.lock()) d->finishPickingWishTargetUserList(*pickedUserIdList());
    if (shouldReturnAfterPicking()) {
        if (auto* nav = navigationController()) nav->popViewController(true);
    }
}

// Choosing a friend ------------------------------------------------------------------------------

void TSRSingleContactPickingViewController::didChooseUser(platform::ui::TableView& table,
                                                          const platform::ui::IndexPath& indexPath,
                                                          const std::shared_ptr<TSRUserElement>& user) {
    // The friend is copied into fields because the later dialogs and the sending step no longer
    // have the row or the user object at hand. Each new choice overwrites them.
    targetUserId_ = user->userId;
    targetUserNickName_ = user->userNickName;
    targetUserAvatar_ = user->userAvatar;
    // Every choice starts again at one, so an amount set in an earlier dialog does not carry over.
    fruitNumberCount_ = "1";
    // The dialog's own fields must not switch the list into search mode.
    if (isMainList(table)) setReactionsSuspended(true);

    // The dialog callbacks hold the screen weakly: a dialog can close after the screen has gone,
    // and then there is nothing to resume.
    std::weak_ptr<platform::ui::Responder> weak = weak_from_this();
    // For the gift dialog only. Confirming leads to another dialog, so resuming at that point
    // would let the list react while the second one is still up.
    auto resumeIfCancelled = [weak](bool cancelled) {
        auto screen = std::dynamic_pointer_cast<TSRSingleContactPickingViewController>(weak.lock());
        if (screen && cancelled) screen->resumeReactions();
    };
    // For the ask dialog, which has no second confirmation: either way of closing it ends the
    // suspension.
    auto resume = [weak](bool) {
        if (auto screen = std::dynamic_pointer_cast<TSRSingleContactPickingViewController>(weak.lock())) {
            screen->resumeReactions();
        }
    };
    std::shared_ptr<QzAlertView> dialog;
    if (shouldReturnAfterPicking()) {
        // A confirmed gift goes on to the second confirmation, whose closing resumes.
        dialog = QzAlertView::showAlertWithTitle(std::string("确定给对方赠送特萨罗么？"), std::string("-"),
                                                 std::string("+"), fruitNumberCount_, std::nullopt,
                                                 std::string("取消"), std::string("确认"), nullptr,
                                                 resumeIfCancelled);
    } else {
        dialog = QzAlertView::showAlertWithAskForTitle(std::string("确定向对方索要特萨罗么？"), std::string("-"),
                                                       std::string("+"), fruitNumberCount_, std::nullopt,
                                                       std::string("取消"), std::string("确认"), nullptr, resume);
    }
    // The amount buttons and the confirmation report through this delegate; the closing callbacks
    // above only deal with the suspension.
    dialog->setDelegate(static_cast<QzAlertViewDelegate*>(this));
    // The row is reloaded in the table the choice came from, which need not be the main list.
    table.reloadRowsAtIndexPaths({indexPath}, platform::ui::TableViewRowAnimation::None);
}

// No delegate is attached, so confirming such a prompt cannot start another gift or request; its
// only effect is the callback.
void TSRSingleContactPickingViewController::showPrompt(const std::string& message,
                                                      std::function<void(bool cancelled)> closed) {
    QzAlertView::showAlertWithTitle1(std::nullopt, message, std::string("取消"), std::string("确定"), nullptr,
                                     std::move(closed));
}

// The amount dialog -----------------------------------------------------------------------------

void TSRSingleContactPickingViewController::subFruitCount(int step) {
    // The amount is kept as text and converted for each step: "3" with a step of 1 becomes "2".
    fruitNumberCount_ = std::to_string(QzAlertView::intValue(fruitNumberCount_) - step);
}

void TSRSingleContactPickingViewController::addFruitCount(int step) {
    fruitNumberCount_ = std::to_string(QzAlertView::intValue(fruitNumberCount_) + step);
}

// First confirmation of a gift. Nothing is sent yet: the amount and the message are stored for
// confirmDonateTessaro(), and a second dialog asks again. The amount used from here on is the one
// passed in, not fruitNumberCount_.
void TSRSingleContactPickingViewController::donateTessaro(const std::string& count, const std::string& saySomething) {
    presentOrPluseNumStr_ = count;
    leaveMessageStr_ = saySomething;
    std::weak_ptr<platform::ui::Responder> weak = weak_from_this();
    // Closing this dialog resumes the list whether it was cancelled or confirmed, which completes
    // the suspension begun in didChooseUser().
    auto again = QzAlertView::showAlertWithTitle1(std::nullopt, std::string("请再次确认"), std::string("取消"),
                                                  std::string("确认"), nullptr, [weak](bool) {
                                                      auto screen = std::dynamic_pointer_cast<
                                                          TSRSingleContactPickingViewController>(weak.lock());
                                                      if (screen) screen->resumeReactions();
                                                  });
    again->setDelegate(static_cast<QzAlertViewDelegate*>(this));
}

// Second confirmation of a gift. The checks run in order (membership, amount, no other order in
// the way), and each one that fails returns before a record is built, so a refused gift leaves no
// order behind.
void TSRSingleContactPickingViewController::confirmDonateTessaro() {
    std::weak_ptr<platform::ui::Responder> weak = weak_from_this();
    // Makes the closing callback for a prompt. Cancelling always resumes the list; the flag
    // decides whether confirming does so too.
    auto resumeWhen = [weak](bool onConfirmToo) {
        return [weak, onConfirmToo](bool cancelled) {
            auto screen = std::dynamic_pointer_cast<TSRSingleContactPickingViewController>(weak.lock());
            if (screen && (cancelled || onConfirmToo)) screen->resumeReactions();
        };
    };
    // Only the exact text "0" is refused here; any other state passes on to the amount check.
    if (TSRSystemInfoTool::getUserVIPState() == "0") {
        showPrompt("不好意思，您还不是会员，不能赠送特萨罗，请充值购买会员！", resumeWhen(true));
        return;
    }
    const int count = QzAlertView::intValue(presentOrPluseNumStr_);
    const int usable = QzAlertView::intValue(useableNumberStr_.value_or(""));
    // The amount must stay below the usable number: with 10 usable, 9 goes on and 10 is refused.
    if (count >= usable) {
        showPrompt("您的可用特萨罗数量不足，请及时充值！", resumeWhen(false));
        return;
    }
    // A gift whose outcome is not known yet, or another fruit order: nothing more goes out.
    const auto again = [weak] {
        // Starts the whole method again instead of continuing from here, so membership and amount
        // are checked anew against the values stored by then.
        auto screen = std::dynamic_pointer_cast<TSRSingleContactPickingViewController>(weak.lock());
        if (screen) screen->confirmDonateTessaro();
    };
    if (!RecordedOrder::mayGo(giftKind(), this, again)) return;
    // The record takes copies of the sender, the friend and the message, so sending it later needs
    // nothing from this screen, even if another friend is chosen meanwhile.
    auto gift = std::make_shared<TSRUserChatInfoElement>();
    gift->fromUserId = TSRSystemInfoTool::getUserId();
    gift->fromUserNickName = TSRSystemInfoTool::getUserNickName();
    gift->fromUserAvatar = "";
    gift->toUserId = targetUserId_;
    gift->toUserNickName = targetUserNickName_;
    gift->toUserAvatar = targetUserAvatar_;
    // The same value is tested in publishChatMessageWithResultBody() and set in giftRecord(); the
    // three must stay equal, or the deduction would not be shown.
    gift->messageType = "6";
    gift->messageContentType = "1";
    // Amount and message share one field, split by a bar: "3" with the message "hi" is sent as
    // "3|hi".
    gift->messageContent = presentOrPluseNumStr_ + "|" + leaveMessageStr_;
    gift->messageContentFileData.reset();
    gift->messageMode = "1";
    // Captures the record alone and not the screen, so it can run after the screen has been
    // closed.
    auto send = [gift](const std::shared_ptr<UnsettledOrder>& order) {
        // A request of its own: the gift is settled whether or not the screen is still there.
        auto request = std::make_shared<TSRSaroletHttpRequest>();
        // The order is attached before publishing, so the request already carries it when the gift
        // goes out. No delegate is set on this request; the outcome comes back through the order.
        request->carry(order);
        request->publishChatMessage(gift);
    };
    // The price goes in as a number, not as the stored text. This screen is passed along as the
    // order's watcher.
    RecordedOrder::place(giftKind(), {{"price", static_cast<long long>(count)}}, this, std::move(send));
}

// mayGo() and place() both take their kind from here, so the check and the order it guards cannot
// drift apart.
RecordedOrder::Kind TSRSingleContactPickingViewController::giftKind() {
    auto kind = FruitOrder::spending("friends.gift", "特萨罗赠送", "赠送");
    // The callback captures nothing and calls a static method, so it works when no picker exists
    // any more.
    kind.tellElsewhere = [](const UnsettledOrder& order, const nlohmann::json&) { tellGiftElsewhere(order); };
    return kind;
}

// The second parameter is unnamed because a request carries no personal message. Without a chosen
// friend nothing is sent. The amount goes straight into the sentence as text.
void TSRSingleContactPickingViewController::askForTessaro(const std::string& count, const std::string&) {
    if (!targetUserId_) return;
    auto message = platform::im::ImMessage::create(
        *targetUserId_, {platform::im::ImMessageBody::text("江湖救急,赠送给我" + count + "个特萨吧!")});
    message->setIsGroup(false);
    message->setRequireEncryption(false);
    // Both sides' names and avatars travel with the message. A friend without a nickname or avatar
    // is sent as empty text, so all four keys are present every time.
    message->setExt({{"userNickName", TSRSystemInfoTool::getUserNickName()},
                     {"userAvatar", TSRSystemInfoTool::getUserAvatarUrl()},
                     {"othersUserNickName", targetUserNickName_.value_or("")},
                     {"othersUserAvatar", targetUserAvatar_.value_or("")}});
    // The reply prompt shows even when the user has left the screen meanwhile.
    auto screen = self();
    platform::im::ImClient::shared().chatManager().asyncSendMessage(
        message, [screen](const std::shared_ptr<platform::im::ImMessage>&, const std::optional<platform::Error>& error) {
            // Both results end in the same kind of prompt, and either way of closing it resumes
            // the list. The captured pointer keeps the screen alive until then.
            screen->showPrompt(error ? "发送失败" : "发送成功", [screen](bool) { screen->resumeReactions(); });
        });
}

// Replies ---------------------------------------------------------------------------------------

bool TSRSingleContactPickingViewController::respondsTo(TSRSaroletHttpRequestDelegate::Method m) const {
    using M = TSRSaroletHttpRequestDelegate::Method;
    // The request calls only what is named here, so a further override of this delegate has no
    // effect until it is added to this line.
    return m == M::PublishChatMessageWithResultBody || m == M::PublishChatMessageFailed;
}

void TSRSingleContactPickingViewController::publishChatMessageWithResultBody(
    const nlohmann::json& body, const std::shared_ptr<TSRUserChatInfoElement>& element) {
    // Only fruit-gift records bring up the deduction; the table is refreshed for other records
    // too. The record may be null, and then just the refresh is done.
    if (element && element->messageType == "6") showGiftDeduction(giftDeductionText(body));
    if (contactTableView()) contactTableView()->reloadData();
}

// The server's refusals (whatever they say) and a lost connection look alike to the giver.
void TSRSingleContactPickingViewController::publishChatMessageFailed() { sayGiftFailed(); }

// Visibility decides who speaks: a picker that is loaded but covered by another screen leaves the
// outcome to tellGiftElsewhere().
bool TSRSingleContactPickingViewController::showsOrder(const UnsettledOrder&) const { return isVisible(); }

// Turns each state of the order into what the user sees. An answer counts as success only if its
// reply code says so; a refusal and a failed order end in the same error bar.
void TSRSingleContactPickingViewController::orderMovedOn(UnsettledOrder& order) {
    using State = UnsettledOrder::State;
    switch (order.state()) {
    case State::Sending: return;
    case State::Answered:
        // The gift went out on a request of its own: its answer is told here as the Part tells a
        // gift's reply (the record sent is a fruit gift).
        if (replySucceeded(order.body())) publishChatMessageWithResultBody(order.body(), giftRecord());
        else publishChatMessageFailed();
        return;
    case State::Checking: UnsettledOrders::sayBeingChecked(); return;
    case State::CarriedOut:
        // The order was settled without an answer, so there is no body to read amounts from; the
        // fixed sentence names the deductions without a number.
        showGiftDeduction(kGiftCarriedOut);
        if (contactTableView()) contactTableView()->reloadData();
        return;
    case State::Failed: publishChatMessageFailed(); return;
    // Said in the order's own words (UnsettledOrder).
    case State::NotFound:
    case State::NotKnown: return;
    }
}

// A stand-alone record with just its type filled in, which is the one field
// publishChatMessageWithResultBody() reads. It is not the record that was sent.
std::shared_ptr<TSRUserChatInfoElement> TSRSingleContactPickingViewController::giftRecord() {
    auto gift = std::make_shared<TSRUserChatInfoElement>();
    gift->messageType = "6";
    return gift;
}

// Adds the two deductions in the reply: "lovevalue" of "2" and "tax" of "1" give a text naming 3.
// A field that yields no text is passed on as empty.
std::string TSRSingleContactPickingViewController::giftDeductionText(const nlohmann::json& body) {
    const int deducted = QzAlertView::intValue(platform::json::text(body, "lovevalue").value_or("")) +
                         QzAlertView::intValue(platform::json::text(body, "tax").value_or(""));
    return "扣除交税捐赠、爱心捐赠" + std::to_string(deducted) + "个特萨";
}

// Static, like sayGiftFailed(), so that tellGiftElsewhere() can use it without a screen. The alert
// has no delegate: its buttons trigger nothing here.
void TSRSingleContactPickingViewController::showGiftDeduction(const std::string& message) {
    platform::ui::AlertView::create("", message, nullptr, std::string("取消"), {"确认"})->show();
}

void TSRSingleContactPickingViewController::sayGiftFailed() {
    Prompts::bar("消息发送失败，请检查网络!", platform::ui::MessageBarStyle::Error);
}

// The screen has gone, or another covers it: the gift's outcome is said as it would have been
// here, over whatever shows.
void TSRSingleContactPickingViewController::tellGiftElsewhere(const UnsettledOrder& order) {
    using State = UnsettledOrder::State;
    // The order of the tests matters. Successful answers are taken out first, so an answered order
    // that reaches the last branch is a refusal. In the remaining states nothing is said here.
    if (order.state() == State::Answered && replySucceeded(order.body())) {
        showGiftDeduction(giftDeductionText(order.body()));
    } else if (order.state() == State::CarriedOut) {
        showGiftDeduction(kGiftCarriedOut);
    } else if (order.state() == State::Answered || order.state() == State::Failed) {
        sayGiftFailed();
    }
}

bool TSRSingleContactPickingViewController::respondsTo(TSRSquareHttpRequestDelegate::Method m) const {
    using M = TSRSquareHttpRequestDelegate::Method;
    // Of the fruit request's callbacks only the basket ones are wanted; the other operations of
    // that delegate are not received here.
    return m == M::LoadFruitBasketInfoWithResultBody || m == M::LoadFruitBasketInfoFailed;
}

void TSRSingleContactPickingViewController::loadFruitBasketInfoWithResultBody(const nlohmann::json& body) {
    // A refused reply leaves the usable number as it was, which confirmDonateTessaro() has to cope
    // with when no value was ever stored.
    if (replySucceeded(body)) useableNumberStr_ = platform::json::text(body, "userUsableFruitNumber");
}

// A lost reply is passed over in silence and the list stays usable, since asking a friend for
// fruit does not need the number.
void TSRSingleContactPickingViewController::loadFruitBasketInfoFailed() {}
