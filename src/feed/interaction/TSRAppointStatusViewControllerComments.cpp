#include "feed/interaction/TSRAppointStatusViewController.h"

#include "core/ReplyCode.h"
#include "feed/meet/CircleOfFriendsNotice.h"

#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Json.h"
#include "platform/ui/Screen.h"

// Comments on the status and replies to its comments: the two input bars, the comment sent,
// the comment tree rebuilt from the server's answer and the notice to the user concerned.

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

void TSRAppointStatusViewController::sendComment(const std::string& text, const std::string& messageId,
                                                 const std::string& toUserId, const std::string& upId,
                                                 const char* grade) {
    sending_[upId] = text;
    unsentTexts_.erase(upId);
    meetHttpRequest_->commentCircleOfFriendsMessageWithUserId(TSRSystemInfoTool::getUserId(),
                                                             TSRSystemInfoTool::getUserNickName(), messageId, toUserId,
                                                             upId, toUserId, grade, text);
    appointStatusTableView_->reloadData();
}

void TSRAppointStatusViewController::firstReplyInputWithReply(const std::string& reply) {
    commentMode_ = "0";
    // A status known by its id alone (an about-me entry) is the user's own.
    const std::string author = messageElement_->userId.value_or(TSRSystemInfoTool::getUserId());
    sendComment(reply, messageElement_->messageId.value_or(""), author, "0", "1");
}

bool TSRAppointStatusViewController::respondsTo(TSRReplyOtherInputDelegate::Method m) const {
    return m == TSRReplyOtherInputDelegate::Method::SecondReplyInputWithReply;
}

void TSRAppointStatusViewController::secondReplyInputWithReply(const std::string& reply) {
    if (!commentMessageElementForReplying_) return;
    const auto& c = *commentMessageElementForReplying_;
    sendComment(reply, c.doid.value_or(""), c.uid.value_or(""), c.commentId.value_or(""), "2");
}

void TSRAppointStatusViewController::destoryFirstInputView() {
    if (replyView_) replyView_->removeFromSuperview();
    replyView_.reset();
}

void TSRAppointStatusViewController::destorySeondInputView() {
    if (replyOtherView_) replyOtherView_->removeFromSuperview();
    replyOtherView_.reset();
}

void TSRAppointStatusViewController::commentCircleOfFriendsMessageWithResultBody(const nlohmann::json& body,
                                                                                const std::string& upId) {
    const std::string text = sending_[upId];
    sending_.erase(upId);
    if (replyCode(body) == "1") {
        // The status is gone: no text of it can ever be taken, so none is offered again.
        unsentTexts_.clear();
        showStatusGone();
        return;
    }
    if (!replySucceeded(body)) {
        // Not taken: said, and the text waits in the next bar of its kind.
        unsentTexts_[upId] = text;
        showMessage("服务器处理异常");
        return;
    }
    auto& s = *messageElement_;
    s.commentList = TSRCommentElement::listFromArray(platform::json::array(body, "commentList"));
    appointStatusTableView_->reloadData();
    // The notice follows the comment that was sent, whatever bar opened since.
    if (upId == "0") {
        CircleOfFriendsNotice::sendWithEvent(CircleOfFriendsNotice::Event::Comment, s.userId, s.userNickName,
                                             s.userAvatar);
        return;
    }
    for (const auto& c : comments()) {
        if (c->commentId != upId) continue;
        CircleOfFriendsNotice::sendWithEvent(CircleOfFriendsNotice::Event::Reply, c->uid, c->username, c->userAvatar);
        return;
    }
}

void TSRAppointStatusViewController::commentCircleOfFriendsMessageFailed() {
    // The reply does not say which comment failed: every text still on its way waits again.
    for (const auto& [upId, text] : sending_) unsentTexts_[upId] = text;
    sending_.clear();
    showMessage("网络异常");
}
