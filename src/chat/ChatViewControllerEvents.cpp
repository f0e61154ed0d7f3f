// ChatViewController: sending, and what the messaging client reports (sends, arrivals, failed
// deliveries, attachments, offline messages, groups).

#include "chat/ChatViewController.h"
#include "core/TSRUIKitExtensionTools.h"

#include "chat/ChatSendHelper.h"
#include "chat/ChatUserExt.h"
#include "chat/DXMessageToolBar.h"
#include "chat/MessageModelManager.h"
#include "chat/ViewControllerHUD.h"
#include "core/TSRLocalizedString.h"

#include "platform/foundation/DiskSpace.h"
#include "platform/foundation/Log.h"
#include "platform/services/ImConversation.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

#include <fmt/format.h>

using platform::im::ImMessage;

// --- sending ---------------------------------------------------------------------------------

bool ChatViewController::showSent(const std::shared_ptr<ImMessage>& message) {
    // A null message answers false as an unkept one does, so sendTextMessage still puts the text
    // back, but no hint is shown for it.
    if (!message) return false;
    // Kept by the client, or not sent at all: a row for it would be gone after a restart.
    if (!message->account()) {
        // Above the input bar: the person is typing, and the keyboard covers a hint's usual place.
        const auto why = TSRLocalizedString::localized(platform::disk::isFull() ? "message.notKeptDiskFull" : "message.notKept");
        // The bar's own top edge is what the hint is measured from; a chat without the bar on
        // screen has no such edge and uses the plain hint.
        if (chatToolBar_ && chatToolBar_->superview())
            ViewControllerHUD::showHintAbove(*this, why, chatToolBar_->convertRectToView(chatToolBar_->bounds(), nullptr).minY());
        else
            ViewControllerHUD::showHint(*this, why);
        return false;
    }
    // The row goes up before the outcome of the send is known; didSendMessage refreshes it once
    // the client reports back.
    addMessage(message);
    return true;
}

void ChatViewController::sendTextMessage(const std::string& text) {
    const bool shown = showSent(ChatSendHelper::sendTextMessageWithString(text, chatter_, isChatGroup_, false,
                                                                          ChatUserExt::extWithTargetUser(*targetUser_)));
    // What the person typed stays where they typed it, to be sent again.
    if (!shown && chatToolBar_) chatToolBar_->keepSentText();
}

void ChatViewController::sendImageMessage(const std::shared_ptr<platform::ui::Image>& image) {
    // The confirmation alert passes orgImage_ straight in, and that pointer is empty before the
    // first pick and after a cancel, so null means there is nothing to send.
    if (!image) return;
    showSent(ChatSendHelper::sendImageMessageWithImage(*image, chatter_, isChatGroup_, false,
                                                       ChatUserExt::extWithTargetUser(*targetUser_)));
}

void ChatViewController::sendAudioMessage(const std::shared_ptr<platform::im::ImMessageBody>& voice) {
    if (!voice) return;
    showSent(ChatSendHelper::sendVoice(voice, chatter_, isChatGroup_, false, ChatUserExt::extWithTargetUser(*targetUser_)));
}

void ChatViewController::sendVideoMessage(const std::shared_ptr<platform::im::ImMessageBody>& video) {
    if (!video) return;
    showSent(ChatSendHelper::sendVideo(video, chatter_, isChatGroup_, false, ChatUserExt::extWithTargetUser(*targetUser_)));
}

void ChatViewController::sendLocationLatitudeLongitudeAndAddress(double latitude, double longitude,
                                                                 const std::string& address) {
    showSent(ChatSendHelper::sendLocationLatitude(latitude, longitude, address, chatter_, isChatGroup_, false,
                                                  ChatUserExt::extWithTargetUser(*targetUser_)));
}

void ChatViewController::didSendText(const std::string& text) {
    if (!text.empty()) sendTextMessage(text);
}

// --- the client's events ---------------------------------------------------------------------

void ChatViewController::didSendMessage(const std::shared_ptr<ImMessage>& message, const std::optional<platform::Error>& error) {
    // The message carries its outcome (delivered or failed) whatever the error says. Taken, it
    // carries the service's time too, by which its row takes its place; one that failed stays
    // where the person saw it go.
    refreshRow(message, !error);
}

void ChatViewController::didReceiveMessage(const std::shared_ptr<ImMessage>& message) {
    // Messages of other conversations are dropped here by comparing the chatter, so they never
    // reach this chat's rows.
    if (!message || message->conversationChatter() != chatter_) return;
    // The row is added whether or not the chat is on screen. The read mark below needs it visible,
    // so a message that arrives while another screen covers the chat is not marked read here.
    addMessage(message);
    // Read as it shows in the open chat, in the store at once: a kill must not bring it back unread.
    if (isVisible() && conversation_) conversation_->markMessageAsRead(message);
}

// A command message shows a passing hint and gets no row in the table.
void ChatViewController::didReceiveCmdMessage(const std::shared_ptr<ImMessage>& cmdMessage) {
    if (cmdMessage && cmdMessage->conversationChatter() == chatter_)
        ViewControllerHUD::showHint(*this, TSRLocalizedString::localized("receiveCmd"));
}

void ChatViewController::didReceiveMessageId(const std::string& messageId, const std::string& chatter,
                                             const std::optional<platform::Error>& error) {
    // A report without an error changes nothing here; the row's normal refresh comes from
    // didSendMessage.
    if (error && chatter == chatter_) markDeliveryFailed(messageId);
}

// Marks the model in place at once, then swaps in a rebuilt one from a main-queue block. An id
// that no row shows is ignored, as for a message on an older page that is not loaded.
void ChatViewController::markDeliveryFailed(const std::string& messageId) {
    auto row = rowOfMessage(messageId);
    if (!row) return;
    auto model = modelAt(*row);
    model->status = MessageModel::Failed;
    if (!model->message) return;
    // The replacement model is built from the message and not from the old model, so the failure
    // must be recorded on the message before the block runs.
    model->message->setDeliveryState(platform::im::ImDeliveryState::Failed);
    // The block carries the message and not the row number, because rows may be inserted or
    // removed before it runs; replaceRow looks the row up again. The weak reference lets the chat
    // close in the meantime.
    platform::DispatchQueue::main()->async([weak = weakSelf(), message = model->message] {
        if (auto self = weak.lock()) self->replaceRow(MessageModelManager::modelWithMessage(message, *self->targetUser_));
    });
}

void ChatViewController::didMessageAttachmentsStatusChanged(const std::shared_ptr<ImMessage>& message,
                                                            const std::optional<platform::Error>& error) {
    if (error || !message) return;
    auto body = message->firstBody();
    if (!body) return;
    using platform::im::ImBodyType;
    using platform::im::ImDownloadStatus;
    const auto type = body->messageBodyType();
    // What counts as arrived depends on the type: a picture or video needs just its thumbnail, a
    // voice its whole file. A picture with its thumbnail downloaded but its full file still
    // pending rebuilds its row, while a text or location never does.
    const bool arrived = ((type == ImBodyType::Image || type == ImBodyType::Video) &&
                          body->thumbnailDownloadStatus() == ImDownloadStatus::Downloaded) ||
                         (type == ImBodyType::Voice && body->attachmentDownloadStatus() == ImDownloadStatus::Downloaded);
    if (arrived) reloadTableViewDataWithMessage(message);
}

// Progress is logged and no row changes; the row is rebuilt when the status change reports the
// download finished.
void ChatViewController::didFetchingMessageAttachments(const std::shared_ptr<ImMessage>&, float progress) {
    platform::logLine("chat", fmt::format("didFetchingMessageAttachment: {:f}", progress));
}

void ChatViewController::didFinishedReceiveOfflineMessages(const std::vector<std::shared_ptr<ImMessage>>&) {
    // The list handed over is not read. The page is loaded again from the conversation instead,
    // which puts late messages in their places by time rather than at the end.
    loadMoreMessages();
    if (isVisible() && conversation_) conversation_->markAllMessagesAsRead(true);
}

void ChatViewController::group(const platform::im::ImGroup& group, int, const std::optional<platform::Error>&) {
    if (!isChatGroup_ || group.groupId != chatter_) return;
    auto* nav = navigationController();
    if (!nav) return;
    // Two steps are needed: the first removes whatever is pushed above the chat, such as its
    // settings, and the second removes the chat itself. A single pop would take away just the top
    // screen. Keep the second pop last, since it may release the final reference to this
    // controller.
    nav->popToViewController(this, false);
    nav->popViewController(false);
}

void ChatViewController::groupDidUpdateInfo(const platform::im::ImGroup& group, const std::optional<platform::Error>& error) {
    // For a group chat the chatter is the group's id, so this comparison picks out the open group
    // among all that report changes.
    if (error || !isChatGroup_ || group.groupId != chatter_) return;
    if (navigationBarTitleLabel_) TSRUIKitExtensionTools::setNavigationTitle(*navigationBarTitleLabel_, group.groupSubject);
}
