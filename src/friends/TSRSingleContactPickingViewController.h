#pragma once

#include "friends/QzAlertViewDelegate.h"
#include "friends/TSRIndexedFriendListViewController.h"
#include "friends/TSRSaroletHttpRequest.h"
#include "friends/TSRSingleContactPickingViewControllerDelegate.h"
#include "orchard/service/TSRSquareHttpRequest.h"

#include "core/RecordedOrder.h"
#include "core/UnsettledOrder.h"

#include "platform/foundation/WeakRef.h"

#include <memory>
#include <optional>
#include <string>

// The fruit gift and ask picker: the indexed friend list on which the user picks one friend to
// give fruit to (gift mode, shouldReturnAfterPicking on) or to ask fruit from (ask mode). A
// gift is confirmed in the amount dialog and once more, checked against the user's VIP state
// and usable fruit (read once, when the screen loads) and sent to the server as a fruit-gift
// chat-info record; an ask goes to the friend as an instant text message. The screen stays
// after either. A gift is a fruit order (FruitOrder, giftKind()): one is out at a time, and one
// whose answer was lost is checked with the server while a press says so (the server keeps no
// record of gifts the client can read: the usable fruit tells, when nothing else moved it); what
// it came to shows here while the screen shows, else over whatever shows. Made with std::make_shared; the opener sets
// displayTitle, userList and shouldReturnAfterPicking, then pushes it. Main thread.
class TSRSingleContactPickingViewController : public TSRIndexedFriendListViewController,
                                              public QzAlertViewDelegate,
                                              public TSRSaroletHttpRequestDelegate,
                                              public TSRSquareHttpRequestDelegate,
                                              public UnsettledOrderWatcher {
public:
    TSRSingleContactPickingViewController() = default;
    // The picker as the fruit basket opens it: gift mode titled "赠送特萨罗" or ask mode titled
    // "索要特萨罗", offering every friend of the store.
    static std::shared_ptr<TSRSingleContactPickingViewController> forFruit(bool gift);

    TSRSingleContactPickingViewControllerDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(platform::WeakRef<TSRSingleContactPickingViewControllerDelegate> d) {
        delegate_ = std::move(d);
    }

    const std::shared_ptr<TSRSaroletHttpRequest>& chatRequest() const { return chatRequest_; }
    const std::shared_ptr<TSRSquareHttpRequest>& fruitRequest() const { return fruitRequest_; }
    const std::optional<std::string>& useableNumberStr() const { return useableNumberStr_; }
    const std::optional<std::string>& targetUserId() const { return targetUserId_; }
    const std::optional<std::string>& targetUserNickName() const { return targetUserNickName_; }
    const std::optional<std::string>& targetUserAvatar() const { return targetUserAvatar_; }
    const std::string& fruitNumberCount() const { return fruitNumberCount_; }
    const std::string& presentOrPluseNumStr() const { return presentOrPluseNumStr_; }
    const std::string& leaveMessageStr() const { return leaveMessageStr_; }
    // Whether edits of the search field and keyboard notifications are ignored right now.
    bool reactionsAreSuspended() const { return reactionsSuspended(); }

    void viewDidLoad() override;
    // Would hand the picks to the delegate and leave in gift mode; nothing calls it.
    void finishPickingAction();

    // QzAlertViewDelegate.
    void subFruitCount(int step) override;
    void addFruitCount(int step) override;
    void donateTessaro(const std::string& count, const std::string& saySomething) override;
    void askForTessaro(const std::string& count, const std::string& saySomething) override;
    void confirmDonateTessaro() override;

    // TSRSaroletHttpRequestDelegate.
    bool respondsTo(TSRSaroletHttpRequestDelegate::Method m) const override;
    void publishChatMessageWithResultBody(const nlohmann::json& body,
                                          const std::shared_ptr<TSRUserChatInfoElement>& element) override;
    void publishChatMessageFailed() override;

    // TSRSquareHttpRequestDelegate.
    bool respondsTo(TSRSquareHttpRequestDelegate::Method m) const override;
    void loadFruitBasketInfoWithResultBody(const nlohmann::json& body) override;
    void loadFruitBasketInfoFailed() override;

    // The gift, which outlives the screen (UnsettledOrder): what it comes to is said here while
    // the screen shows.
    bool showsOrder(const UnsettledOrder& order) const override;
    void orderMovedOn(UnsettledOrder& order) override;

    // What a gift the server carried out says when its answer was lost: the deduction is known
    // only from the answer.
    static constexpr const char* kGiftCarriedOut = "赠送成功，已扣除交税捐赠、爱心捐赠";
    // The kind of a gift's order: judged by the usable fruit; details "price", the fruit given.
    static RecordedOrder::Kind giftKind();

protected:
    double contactTableHeightReduction() const override { return 102; }
    void didChooseUser(platform::ui::TableView& table, const platform::ui::IndexPath& indexPath,
                       const std::shared_ptr<TSRUserElement>& user) override;

private:
    // A plain prompt (the confirm-again layout, no title, "取消" and "确定", no delegate); its
    // closing runs `closed` with whether it was cancelled.
    void showPrompt(const std::string& message, std::function<void(bool cancelled)> closed);
    void resumeReactions() { setReactionsSuspended(false); }
    // The gift's outcome, said here or over whatever shows.
    static std::shared_ptr<TSRUserChatInfoElement> giftRecord();
    static std::string giftDeductionText(const nlohmann::json& body);
    static void showGiftDeduction(const std::string& message);
    static void sayGiftFailed();
    static void tellGiftElsewhere(const UnsettledOrder& order);
    std::shared_ptr<TSRSingleContactPickingViewController> self();

    platform::WeakRef<TSRSingleContactPickingViewControllerDelegate> delegate_;
    std::shared_ptr<TSRSaroletHttpRequest> chatRequest_;
    std::shared_ptr<TSRSquareHttpRequest> fruitRequest_;
    std::optional<std::string> useableNumberStr_;
    std::optional<std::string> targetUserId_;
    std::optional<std::string> targetUserNickName_;
    std::optional<std::string> targetUserAvatar_;
    std::string fruitNumberCount_;
    std::string presentOrPluseNumStr_;
    std::string leaveMessageStr_;
    std::optional<std::string> loveValueStr_;
    std::optional<std::string> taxStr_;
};
