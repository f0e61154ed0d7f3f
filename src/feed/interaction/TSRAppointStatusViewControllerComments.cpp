#include "feed/interaction/TSRAppointStatusViewController.h"

#include "core/Prompts.h"
#include "core/ReplyCode.h"

#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Json.h"
#include "platform/ui/Screen.h"

// Comments on the status and replies to its comments: the two input bars, the comment sent as an
// order (FeedOrders, which rebuilds the comment tree from the server's and sends the notice to
// the user concerned) and what it came to.

using platform::ui::Rect;

namespace {

Rect inputBarFrame(const platform::ui::View& host) {
    return Rect(0, host.bounds().height() - TSRReplyInputView::kInputHeightWithShadow,
                platform::ui::Screen::main().bounds().width(), TSRReplyInputView::kInputHeightWithShadow);
}

}  // namespace

void TSRAppointStatusViewController::replyMessage() {
    replyView_ = std::make_shared<TSRReplyInputView>(inputBarFrame(*view()), *view());
    replyView_->setDelegate(this);
    view()->addSubview(replyView_);
    if (auto it = unsentTexts_.find("0"); it != unsentTexts_.end()) replyView_->setText(it->second);
}

void TSRAppointStatusViewController::clickCallBackEvent(platform::ui::Button& button) {
    const auto index = static_cast<std::size_t>(button.tag());
    if (index >= comments().size()) return;
    commentMessageElementForReplying_ = comments()[index];
    commentMode_ = "1";
    replyOtherView_ = std::make_shared<TSRReplyOtherInputView>(inputBarFrame(*view()), *view());
    replyOtherView_->setDelegate(this);
    view()->addSubview(replyOtherView_);
    const std::string upId = commentMessageElementForReplying_->commentId.value_or("");
    if (auto it = unsentTexts_.find(upId); it != unsentTexts_.end()) replyOtherView_->setText(it->second);
}

void TSRAppointStatusViewController::sendComment(FeedOrders::Comment comment) {
    unsentTexts_.erase(comment.upId);
    // A comment on the status whose outcome is not known yet: nothing more goes out until it is,
    // and the text waits in the next bar.
    std::weak_ptr<platform::ui::Responder> weak = weak_from_this();
    const auto again = [weak, comment] {
        if (auto self = std::dynamic_pointer_cast<TSRAppointStatusViewController>(weak.lock())) self->sendComment(comment);
    };
    if (!UnsettledOrders::mayGo(FeedOrders::commentCourse(comment), this, again)) {
        unsentTexts_[comment.upId] = comment.text;
        return;
    }
    const std::string upId = comment.upId, text = comment.text;
    auto order = FeedOrders::sendComment(std::move(comment), this);
    if (order) sending_ = Sending{order, upId, text};
    appointStatusTableView_->reloadData();
}

void TSRAppointStatusViewController::firstReplyInputWithReply(const std::string& reply) {
    commentMode_ = "0";
    // A status known by its id alone (an about-me entry) is the user's own.
    const auto& s = *messageElement_;
    const std::string author = s.userId.value_or(TSRSystemInfoTool::getUserId());
    sendComment({.messageId = s.messageId.value_or(""),
                 .toUserId = author,
                 .upId = "0",
                 .grade = "1",
                 .text = reply,
                 .receiverId = s.userId,
                 .receiverNickName = s.userNickName,
                 .receiverAvatar = s.userAvatar,
                 .status = messageElement_});
}

bool TSRAppointStatusViewController::respondsTo(TSRReplyOtherInputDelegate::Method m) const {
    return m == TSRReplyOtherInputDelegate::Method::SecondReplyInputWithReply;
}

void TSRAppointStatusViewController::secondReplyInputWithReply(const std::string& reply) {
    if (!commentMessageElementForReplying_) return;
    const auto& c = *commentMessageElementForReplying_;
    sendComment({.messageId = c.doid.value_or(""),
                 .toUserId = c.uid.value_or(""),
                 .upId = c.commentId.value_or(""),
                 .grade = "2",
                 .text = reply,
                 .receiverId = c.uid,
                 .receiverNickName = c.username,
                 .receiverAvatar = c.userAvatar,
                 .status = messageElement_});
}

void TSRAppointStatusViewController::destoryFirstInputView() {
    if (replyView_) replyView_->removeFromSuperview();
    replyView_.reset();
}

void TSRAppointStatusViewController::destorySeondInputView() {
    if (replyOtherView_) replyOtherView_->removeFromSuperview();
    replyOtherView_.reset();
}

bool TSRAppointStatusViewController::showsOrder(const UnsettledOrder&) const { return isVisible(); }

void TSRAppointStatusViewController::orderMovedOn(UnsettledOrder& order) {
    using State = UnsettledOrder::State;
    if (FeedOrders::isStatusDeletion(order)) {
        statusDeletionMovedOn(order);
        return;
    }
    // A comment another screen of this status sent has no text kept here.
    const bool own = sending_ && sending_->order.lock().get() == &order;
    const std::string upId = own ? sending_->upId : std::string();
    switch (order.state()) {
    case State::Sending:
    case State::NotKnown:   // a comment's outcome can always be asked
        return;
    case State::Checking: UnsettledOrders::sayBeingChecked(); return;
    case State::Answered: commentAnswered(order.body(), upId); break;
    case State::CarriedOut: commented(); break;
    case State::Failed:
        // Not taken: said, and the text waits in the next bar of its kind.
        if (own) unsentTexts_[upId] = sending_->text;
        showMessage("网络异常");
        break;
    case State::NotFound:
        // Not found yet, said in its own words: the text waits in the next bar of its kind.
        if (own) unsentTexts_[upId] = sending_->text;
        break;
    }
    if (own) sending_.reset();
}

void TSRAppointStatusViewController::commentAnswered(const nlohmann::json& body, const std::string& upId) {
    if (replyCode(body) == "1") {
        // The status is gone: no text of it can ever be taken, so none is offered again.
        unsentTexts_.clear();
        showStatusGone();
        return;
    }
    if (!replySucceeded(body)) {
        // Not taken: said, and the text waits in the next bar of its kind.
        if (sending_ && sending_->upId == upId) unsentTexts_[upId] = sending_->text;
        showMessage("服务器处理异常");
        return;
    }
    commented();
}

void TSRAppointStatusViewController::commented() {
    // The same text kept from a press refused meanwhile was this comment sent again.
    if (sending_) {
        if (auto it = unsentTexts_.find(sending_->upId); it != unsentTexts_.end() && it->second == sending_->text) {
            unsentTexts_.erase(it);
        }
    }
    // The order has given the record the server's comments and told the user concerned.
    appointStatusTableView_->reloadData();
}
