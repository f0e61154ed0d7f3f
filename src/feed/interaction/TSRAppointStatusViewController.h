#pragma once

#include "feed/interaction/FeedOrders.h"
#include "feed/interaction/InputDelegate.h"
#include "feed/interaction/TSRAppointStatusViewControllerDelegate.h"
#include "feed/interaction/TSRReplyInputView.h"
#include "feed/interaction/TSRReplyOtherInputView.h"
#include "feed/meet/TSRCircleOfFriendMessageElement.h"
#include "feed/meet/TSRMeetHttpRequest.h"
#include "feed/meet/TSRPhotosView.h"

#include "core/NvEmojiLabel.h"
#include "core/UnsettledOrder.h"

#include "platform/foundation/WeakRef.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

// One status in full: its author, time, text, pictures and likers above the tree of its
// comments and their replies, loaded from the server when the screen opens and written into
// the very record the opener passed (so its list shows the new comments too). The user
// comments on the status and replies to its comments through the one-use input bars; the
// affected user is told by the feed notice. A comment goes out as an order (FeedOrders): while
// one of the member's on the status has not been answered, or its answer was lost and the server
// is being asked, "发表" sends nothing more and says so, and the text waits in the next bar; one
// the server turns out to have taken shows in the list as an answered one does. The author
// deletes the status here, after a confirmation, as an order too: the stored copy and every list's
// row go only once the server is known to have deleted it (answered, or found gone by the check).
// Main thread.
class TSRAppointStatusViewController : public platform::ui::ViewController,
                                       public platform::ui::TableViewDataSource,
                                       public platform::ui::TableViewDelegate,
                                       public TSRMeetHttpRequestDelegate,
                                       public InputDelegate,
                                       public TSRReplyOtherInputDelegate,
                                       public platform::ui::AlertViewDelegate,
                                       public UnsettledOrderWatcher {
public:
    const std::shared_ptr<TSRCircleOfFriendMessageElement>& messageElement() const { return messageElement_; }
    void setMessageElement(std::shared_ptr<TSRCircleOfFriendMessageElement> element) {
        messageElement_ = std::move(element);
    }
    // The list it was opened from: "4", "0", "1" or "2" (about me); unset from a comment button.
    const std::optional<std::string>& messageMode() const { return messageMode_; }
    void setMessageMode(std::optional<std::string> mode) { messageMode_ = std::move(mode); }
    void setDelegate(platform::WeakRef<TSRAppointStatusViewControllerDelegate> d) { delegate_ = std::move(d); }
    const platform::WeakRef<TSRAppointStatusViewControllerDelegate>& delegate() const { return delegate_; }

    void viewDidLoad() override;

    void loadData();
    void creatContentUI();
    void deleteCircleFriendEvent();
    void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int buttonIndex) override;

    // Comments and replies.
    void replyMessage();
    void clickCallBackEvent(platform::ui::Button& button);
    void firstReplyInputWithReply(const std::string& reply) override;
    void destoryFirstInputView() override;
    bool respondsTo(TSRReplyOtherInputDelegate::Method m) const override;
    void secondReplyInputWithReply(const std::string& reply) override;
    void destorySeondInputView() override;

    // Replies of the server.
    bool respondsTo(TSRMeetHttpRequestDelegate::Method m) const override;
    void loadCircleOfFriendsMessageDetailWithResultBody(const nlohmann::json& body) override;
    void loadCircleOfFriendsMessageDetailFailed() override;

    // The comment or reply, which outlives the screen: what it comes to is said here while the
    // screen shows.
    bool showsOrder(const UnsettledOrder& order) const override;
    void orderMovedOn(UnsettledOrder& order) override;

    // The comment table.
    int tableViewNumberOfRowsInSection(platform::ui::TableView& table, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                                const platform::ui::IndexPath& ip) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView& table,
                                                           const platform::ui::IndexPath& ip) override;

    // What the screen shows, for tests and tools.
    platform::ui::TableView* appointStatusTableView() const { return appointStatusTableView_.get(); }
    platform::ui::View* topView() const { return topView_.get(); }
    platform::ui::Label* nameLabel() const { return nameLabel_.get(); }
    platform::ui::Label* timeLabel() const { return timeLabel_.get(); }
    NvEmojiLabel* doMsgLabel() const { return doMsgLabel_.get(); }
    TSRPhotosView* photosView() const { return photosView_.get(); }
    platform::ui::View* goodListView() const { return goodListView_.get(); }
    platform::ui::Label* goodNickNameLabel() const { return goodNickNameLabel_.get(); }
    platform::ui::Button* commentBtn() const { return commentBtn_.get(); }
    platform::ui::Button* deleteBtn() const { return deleteBtn_.get(); }
    platform::ui::ImageView* vipImageView() const { return vipImageView_.get(); }
    TSRReplyInputView* replyView() const { return replyView_.get(); }
    TSRReplyOtherInputView* replyOtherView() const { return replyOtherView_.get(); }
    double cellHeight() const { return cellHeight_; }
    const std::string& commentMode() const { return commentMode_; }

private:
    using DetailComments = TSRCircleOfFriendMessageElement::DetailComments;

    bool aboutMe() const { return messageMode_ == "2"; }
    const DetailComments& comments() const;
    // Lays the header out from the record: every frame below the name line.
    void layoutHeader();
    void showMessage(const char* text, bool success = false) const;
    // The server no longer has the status: says so, and the header shows the words where the
    // status stood, with nothing of it left to comment on, reply to or delete.
    void showStatusGone();
    // The fields of a comment or reply: the author answered and the comment it answers.
    void sendComment(FeedOrders::Comment comment);
    // The server's answer to a comment on the status ("0") or a reply to the comment `upId`.
    void commentAnswered(const nlohmann::json& body, const std::string& upId);
    // The server has the comment this screen sent (or another screen of the status did).
    void commented();
    // The status's deletion moved on: what it came to, and the screen closed once it took.
    void statusDeletionMovedOn(const UnsettledOrder& order);

    std::shared_ptr<TSRCircleOfFriendMessageElement> messageElement_;
    std::optional<std::string> messageMode_;
    platform::WeakRef<TSRAppointStatusViewControllerDelegate> delegate_;
    std::shared_ptr<TSRMeetHttpRequest> meetHttpRequest_;

    std::shared_ptr<TSRCommentElement> commentMessageElementForReplying_;
    std::string commentMode_;
    double cellHeight_ = 0;
    bool statusGone_ = false;
    // The text of a comment or reply the server did not take, offered again by the next bar of
    // its kind: by the comment answered ("0": the status).
    std::map<std::string, std::string> unsentTexts_;
    // The comment of this screen not yet settled: its order, the comment it answers and its text.
    struct Sending {
        std::weak_ptr<UnsettledOrder> order;
        std::string upId;
        std::string text;
    };
    std::optional<Sending> sending_;

    std::shared_ptr<platform::ui::TableView> appointStatusTableView_;
    std::shared_ptr<TSRReplyInputView> replyView_;
    std::shared_ptr<TSRReplyOtherInputView> replyOtherView_;
    std::shared_ptr<platform::ui::View> topView_;
    std::shared_ptr<platform::ui::ImageView> avatarView_;
    std::shared_ptr<platform::ui::Label> nameLabel_;
    std::shared_ptr<platform::ui::ImageView> vipImageView_;
    std::shared_ptr<platform::ui::Button> deleteBtn_;
    std::shared_ptr<platform::ui::Label> timeLabel_;
    std::shared_ptr<NvEmojiLabel> doMsgLabel_;
    std::shared_ptr<TSRPhotosView> photosView_;
    std::shared_ptr<platform::ui::View> goodListView_;
    std::shared_ptr<platform::ui::ImageView> goodImageView_;
    std::shared_ptr<platform::ui::Label> goodNickNameLabel_;
    std::shared_ptr<platform::ui::Button> commentBtn_;
    std::shared_ptr<platform::ui::View> lineView_;
};
