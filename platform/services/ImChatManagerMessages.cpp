// ImChatManager: sending, receiving and fetching messages.

#include "platform/services/ImChatManager.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/media/ImageCodec.h"
#include "platform/media/Movie.h"
#include "platform/services/ImAccount.h"
#include "platform/services/ImClient.h"
#include "platform/services/ImError.h"
#include "platform/services/ImNames.h"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace platform::im {

namespace {

// Attachments kept on this device are written beside their place and renamed into it, so a
// file under its final name is always complete.
Result<void> imWriteAttachmentFile(const std::filesystem::path& path, std::string_view data) {
    if (auto written = files::writeAtomically(path, data); !written)
        return imError(kImErrorAttachmentUpload, "cannot write " + path.filename().string());
    return {};
}

// The source is read whole into memory before the atomic write, so a source that cannot be read
// leaves the target untouched. Read and write failures both come back as the attachment-upload
// error, which asyncSendMessage hands to the caller.
Result<void> imCopyAttachmentFile(const std::filesystem::path& source, const std::filesystem::path& target) {
    auto bytes = files::read(source);
    if (!bytes) return imError(kImErrorAttachmentUpload, "cannot keep the attachment: " + bytes.error().message);
    return imWriteAttachmentFile(target, *bytes);
}

// The largest size within side × side that keeps the picture's proportions (never enlarged).
std::pair<int, int> imThumbnailPixels(int width, int height, int side) {
    // A picture that already fits keeps its size. Otherwise the smaller of the two ratios wins, so
    // that both sides fit: 1000 × 500 with side 200 gives min(0.2, 0.4) = 0.2 and a result of 200
    // × 100.
    if (width <= side && height <= side) return {width, height};
    double scale = std::min(double(side) / width, double(side) / height);
    // Adding 0.5 rounds to the nearest pixel, and the floor of 1 keeps a very flat picture from
    // losing a side: 5000 × 3 with side 100 scales by 0.02, its height becomes int(0.56) = 0, and
    // 1 is used instead.
    return {std::max(1, int(width * scale + 0.5)), std::max(1, int(height * scale + 0.5))};
}

// Gives nothing both when the movie cannot be opened and when its first frame cannot be read;
// keepAttachments then leaves the video without a thumbnail instead of failing the send.
std::optional<media::Bitmap> imFirstPicture(const std::filesystem::path& movie) {
    auto reader = media::MovieReader::open(movie);
    if (!reader) return std::nullopt;
    auto frame = (*reader)->nextFrame();
    if (!frame) return std::nullopt;
    return std::move(frame->image);
}

}  // namespace

// --- sending -------------------------------------------------------------------------------

Result<void> ImChatManager::keepAttachments(ImMessage& message) {
    // Makes the message's attachments files of the account before its row is stored, so the stored
    // bodies carry the kept paths. It changes the bodies as it goes: an error ends the loop at
    // once, and the bodies handled before it already point at their kept files.
    std::filesystem::path folder;
    std::error_code ec;
    for (std::size_t i = 0; i < message.messageBodies().size(); ++i) {
        auto& body = *message.messageBodies()[i];
        if (!body.hasAttachment()) continue;
        // The folder is looked up and created at the first body with an attachment, so a message
        // of plain text touches no directory. Later bodies of the same message reuse it.
        if (folder.empty()) {
            folder = account_->filesFolder(message.conversationChatter());
            std::filesystem::create_directories(folder, ec);
        }
        // The body's index keeps several attachments of one message apart: the second picture of
        // message "m7" is kept as "m7-1.jpg", with "m7-1-thumb.jpg" beside it.
        const std::string stem = fmt::format("{}-{}", message.messageId(), i);

        // A picture still held in memory has no file yet, so both its file and its thumbnail are
        // encoded here. A body without one must already name a file, which the other branch keeps.
        if (auto picture = body.pendingPicture()) {
            double quality = body.imageOptions() ? body.imageOptions()->compressionQuality()
                                                 : ImImageOptions::kDefaultQuality;
            auto jpeg = media::encodeJpeg(*picture, quality);
            if (!jpeg) return imError(kImErrorAttachmentUpload, jpeg.error().message);
            auto [tw, th] = imThumbnailPixels(picture->width, picture->height, ImMessageBody::kThumbnailSide);
            auto thumb = media::encodeJpeg(media::scaleBitmap(*picture, tw, th), quality);
            if (!thumb) return imError(kImErrorAttachmentUpload, thumb.error().message);
            auto path = folder / (stem + ".jpg");
            auto thumbPath = folder / (stem + "-thumb.jpg");
            TSR_TRY(imWriteAttachmentFile(path, *jpeg));
            TSR_TRY(imWriteAttachmentFile(thumbPath, *thumb));
            body.setLocalPath(path.string());
            body.setThumbnailLocalPath(thumbPath.string());
            body.setThumbnailSize({double(tw), double(th)});
            body.setFileLength(static_cast<long long>(jpeg->size()));
            // Dropped last, once both files are written. If encoding or writing fails earlier, the
            // picture is still in the body and another attempt can encode it again.
            body.clearPendingPicture();
        } else {
            if (body.localPath().empty()) return imError(kImErrorAttachmentUpload, "the attachment has no file");
            std::filesystem::path source = body.localPath();
            // A file the account already owns is used in place; one from elsewhere is copied in,
            // so the message no longer depends on the source staying where it was. The copy takes
            // its extension from the display name, or from the source's own name when that gives
            // none.
            if (!account_->isOwnFile(source)) {
                std::string ext = plainExtension(body.displayName());
                if (ext.empty()) ext = plainExtension(source.filename().string());
                auto kept = folder / (stem + ext);
                TSR_TRY(imCopyAttachmentFile(source, kept));
                body.setLocalPath(kept.string());
            }
            // The size is measured on the kept file. When it cannot be read, the length the body
            // had before stays.
            auto length = std::filesystem::file_size(body.localPath(), ec);
            if (!ec) body.setFileLength(static_cast<long long>(length));
            // An image given as a file serves as its own thumbnail. uploadNext recognises the two
            // equal paths and reuses the one remote path, so the file is not uploaded twice.
            if (body.messageBodyType() == ImBodyType::Image && body.thumbnailLocalPath().empty()) {
                body.setThumbnailLocalPath(body.localPath());
                body.setThumbnailSize(body.size());
            }
            if (body.messageBodyType() == ImBodyType::Video && body.thumbnailLocalPath().empty()) {
                // A video's thumbnail is its first picture; a movie that cannot be read goes without.
                if (auto first = imFirstPicture(body.localPath())) {
                    auto [tw, th] = imThumbnailPixels(first->width, first->height, ImMessageBody::kThumbnailSide);
                    if (auto thumb = media::encodeJpeg(media::scaleBitmap(*first, tw, th), ImImageOptions::kDefaultQuality)) {
                        auto thumbPath = folder / (stem + "-thumb.jpg");
                        TSR_TRY(imWriteAttachmentFile(thumbPath, *thumb));
                        body.setThumbnailLocalPath(thumbPath.string());
                        body.setThumbnailSize({double(tw), double(th)});
                        body.setSize({double(first->width), double(first->height)});
                    }
                }
            }
        }
        // The sender has the content on this device, so both states read as downloaded, also for a
        // video that got no thumbnail.
        body.setAttachmentDownloadStatus(ImDownloadStatus::Downloaded);
        body.setThumbnailDownloadStatus(ImDownloadStatus::Downloaded);
    }
    return {};
}

// A message on its way out: what the completion needs, and the JSON texts made once.
struct ImChatManager::Outgoing {
    std::shared_ptr<ImMessage> message;
    // Moved out of here before it is called, so it cannot run a second time. It may be empty,
    // which means that no caller waits for the outcome.
    ImMessageCompletion completion;
    std::string ext;          // the extension's JSON text ("" for none)
    std::string wireBodies;   // the bodies' wire JSON text, once the attachments are uploaded
    TimerId waitTimer = 0;    // while it waits for the connection
};

std::shared_ptr<ImChatManager::Outgoing> ImChatManager::outgoing(std::shared_ptr<ImMessage> message,
                                                               ImMessageCompletion completion) {
    auto out = std::make_shared<Outgoing>();
    // The text is made before the pointer is moved into the record, because the message cannot be
    // reached through the parameter afterwards. An extension that is not a JSON object leaves the
    // text empty.
    if (message->ext().is_object()) out->ext = message->ext().dump();
    out->message = std::move(message);
    out->completion = std::move(completion);
    return out;
}

std::shared_ptr<ImMessage> ImChatManager::asyncSendMessage(std::shared_ptr<ImMessage> message,
                                                           ImMessageCompletion completion) {
    if (!message) return nullptr;
    // A message already in the open account goes to asyncResendMessage, which sends it back here
    // under exactly the opposite condition. The two tests must stay complementary, or the methods
    // would call each other without end.
    if (account_ && message->isAttachedTo(account_.get())) return asyncResendMessage(std::move(message), std::move(completion));
    message->setDeliveryState(ImDeliveryState::Delivering);
    auto out = outgoing(message, std::move(completion));
    // Not stored, so not sent: failed at once, so that the caller can tell.
    auto refuse = [&](Error error) {
        // The state is set now, so the returned message already reads as failed, while the
        // completion and the delegates hear of it on a later turn. finishSend sets the same state
        // again then.
        message->setDeliveryState(ImDeliveryState::Failed);
        failSendLater(out, std::move(error));
        return message;
    };
    if (!account_) {
        message->stampOutgoing(std::string(), nowMs());
        return refuse(imError(kImErrorNotLoggedIn));
    }
    // The account's own message whatever the session does: stored first, under its sender, in
    // its place after the conversation's messages until the service gives it its time.
    message->stampOutgoing(username(), placeInConversation(message->to()));
    // Checked after the stamping above, so a message refused here still comes back with its sender
    // and time set.
    if (!isImName(message->to()) || message->messageBodies().empty())
        return refuse(imError(kImErrorInvalidArgument, "no receiver or no body"));
    // Sent only once stored, attachments and all: a message that cannot be (a full disk, which
    // the store has reported for the person to be told) is not, and a resend stores it anew.
    if (auto kept = keepAttachments(*message); !kept) return refuse(kept.error());
    // With attachments the wire text has to wait, since it must contain remote paths that exist
    // only after the uploads. It then stays empty, and submit() takes that as the sign to build
    // it.
    bool attachments = std::any_of(message->messageBodies().begin(), message->messageBodies().end(),
                                   [](const auto& b) { return b->hasAttachment(); });
    // Without attachments the stored and the wire forms are the same text.
    if (!attachments) out->wireBodies = message->bodiesJson(true).dump();
    // The store is handed pointers to the texts held in the outgoing record, which lives past this
    // call. Nothing may change those strings until addNow returns.
    if (auto stored = account_->addNow({{message, attachments ? nullptr : &out->wireBodies, &out->ext}}); !stored)
        return refuse(imError(kImErrorDatabase, stored.error().message));
    storeTookMessages();
    // An account can be open without a usable session. The check comes after the storing, so the
    // message stays in its conversation as a failed one that asyncResendMessage can pick up later.
    if (!isLoggedIn()) {
        failSendLater(out, imError(kImErrorNotLoggedIn));
        return message;
    }
    transmit(out);
    return message;
}

std::shared_ptr<ImMessage> ImChatManager::asyncResendMessage(std::shared_ptr<ImMessage> message,
                                                             ImMessageCompletion completion) {
    if (!message) return nullptr;
    if (!account_ || !message->isAttachedTo(account_.get())) return asyncSendMessage(std::move(message), std::move(completion));
    // Taking the id out of the unsure set comes first: settleUnsure skips ids that are no longer
    // there, so a late answer about the earlier attempt cannot overwrite the state of this one.
    account_->forgetUnsure(message->messageId());
    // A send still asked about: its caller hears this one's outcome.
    if (auto asked = unsureSends_.extract(message->messageId()); asked && asked.mapped()->completion) {
        // Both callers are told of the new attempt's outcome, the earlier one first. Should this
        // attempt go unanswered too and be resent, the chain grows: the completions of attempts A,
        // B and C run in that order.
        completion = [before = std::move(asked.mapped()->completion), then = std::move(completion)](
                         const std::shared_ptr<ImMessage>& m, const std::optional<Error>& e) {
            before(m, e);
            if (then) then(m, e);
        };
    }
    message->setDeliveryState(ImDeliveryState::Delivering);
    account_->saveState(*message);
    // The new record starts without wire text, so submit() builds it again from the bodies. Remote
    // paths from an earlier attempt are still on the bodies, and uploadNext skips those uploads.
    auto out = outgoing(message, std::move(completion));
    if (!isLoggedIn()) {
        failSendLater(out, imError(kImErrorNotLoggedIn));
        return message;
    }
    // The local file must exist even for an attachment that was uploaded before. The failure is
    // posted, so the message still reads as being delivered when this call returns, and becomes
    // failed on the later turn.
    for (const auto& body : message->messageBodies()) {
        if (body->hasAttachment() && (body->localPath().empty() || !std::filesystem::exists(body->localPath()))) {
            failSendLater(out, imError(kImErrorAttachmentUpload, "the attachment's file is missing"));
            return message;
        }
    }
    transmit(out);
    return message;
}

void ImChatManager::failSendLater(const std::shared_ptr<Outgoing>& out, Error error) {
    post([weak = weak_from_this(), out, error = std::move(error)]() mutable {
        weak.lock()->finishSend(out, std::move(error));
    });
}

// The two cases differ: without a service there is nothing to wait for and the send fails as
// unable to connect, while a service that is merely disconnected lets the message wait for the
// connection.
void ImChatManager::transmit(const std::shared_ptr<Outgoing>& out) {
    if (!client_.service()) return failSendLater(out, imError(kImErrorConnectFailed));
    if (!connected_) return waitForConnection(out);
    uploadNext(out, 0);
}

// A message sent while the connection is down waits, still being delivered, for the connection
// to come back (a reconnection is tried at once) and fails when it has not within
// kSendWaitForConnection.
void ImChatManager::waitForConnection(const std::shared_ptr<Outgoing>& out) {
    out->waitTimer = RunLoop::main().schedule(kSendWaitForConnection, [weak = weak_from_this(), out] {
        auto self = weak.lock();
        if (!self) return;
        // The id is cleared and the record leaves the waiting list before the outcome is told.
        // Otherwise sendWaiting or failWaiting could take up a message that has already failed, or
        // cancel a timer that has fired.
        out->waitTimer = 0;
        std::erase(self->waiting_, out);
        self->finishSend(out, imError(kImErrorNotConnected));
    });
    // Listed before the reconnection is started, so that the connection finds the message in the
    // list when sendWaiting runs.
    waiting_.push_back(out);
    reconnectNow();
}

void ImChatManager::sendWaiting() {
    // The list is taken over as a whole before the loop, so a send that begins to wait meanwhile
    // joins a fresh list instead of changing the one being walked. The clear() gives the member a
    // known state after the move.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& out : waiting) {
        if (out->waitTimer) RunLoop::main().cancel(out->waitTimer);
        // With its timer cancelled, the send has no waiting limit any longer; from here its
        // outcome comes from the upload and submit answers.
        out->waitTimer = 0;
        uploadNext(out, 0);
    }
}

void ImChatManager::dropWaiting() {
    // The run loop may already be gone when the manager goes away, hence the lookup that can give
    // null. Cancelling matters while it exists, because the timer's task holds the outgoing record
    // and with it the message.
    auto* loop = RunLoop::mainIfAny();
    for (auto& out : waiting_)
        if (out->waitTimer && loop) loop->cancel(out->waitTimer);
    waiting_.clear();
}

void ImChatManager::failWaiting(const Error& error) {
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& out : waiting) {
        if (out->waitTimer) RunLoop::main().cancel(out->waitTimer);
        out->waitTimer = 0;
        // Saved now: the account may be closed by the time the failure is told.
        out->message->setDeliveryState(ImDeliveryState::Failed);
        // Saved through the message's own account, not through account_. finishSend saves the
        // state again on its later turn if the message still has an account then.
        if (auto account = out->message->account()) account->saveState(*out->message);
        failSendLater(out, error);
    }
}

// Uploads the attachments still without a remote path, one after the other, then submits.
// Slot 2i is body i's file, 2i+1 its thumbnail.
void ImChatManager::uploadNext(const std::shared_ptr<Outgoing>& out, std::size_t slot) {
    const auto& message = out->message;
    const auto& bodies = message->messageBodies();
    // Skips slots with nothing to do, starts one upload and returns; the answer calls this method
    // again with the next slot. For a picture followed by a text, slot 0 uploads the file, slot 1
    // the thumbnail, slots 2 and 3 are skipped and submit() follows.
    for (; slot < bodies.size() * 2; ++slot) {
        auto& body = *bodies[slot / 2];
        if (!body.hasAttachment()) continue;
        bool thumb = slot % 2 == 1;
        if (thumb) {
            if (!body.thumbnailRemotePath().empty() || body.thumbnailLocalPath().empty()) continue;
            // The file's slot comes directly before its thumbnail's, so the remote path is already
            // known here and can be shared.
            if (body.thumbnailLocalPath() == body.localPath()) {
                body.setThumbnailRemotePath(body.remotePath());
                continue;
            }
        } else if (!body.remotePath().empty()) {
            continue;
        }
        auto service = client_.service();
        // The connection can drop between two uploads. The send then fails instead of waiting
        // again, but the remote paths gained so far are kept on the bodies for a resend.
        if (!service || !connected_) return failSendLater(out, imError(kImErrorNotConnected));
        std::filesystem::path file = thumb ? body.thumbnailLocalPath() : body.localPath();
        service->upload(token_, file, [weak = weak_from_this(), out, slot, thumb](Result<std::string> remote) {
            auto self = weak.lock();
            if (!self) return;
            // A time-out in an upload is a plain failure, unlike one in submit(): the message
            // itself has not been submitted yet, so there is no outcome to ask the service about.
            if (!remote) return self->finishSend(out, remote.error());
            auto& body = *out->message->messageBodies()[slot / 2];
            if (thumb) body.setThumbnailRemotePath(*remote);
            else body.setRemotePath(*remote);
            // Saved after each upload, so that a resend goes on from the first slot still without
            // a remote path.
            if (auto account = out->message->account()) account->saveBodies(*out->message);
            self->uploadNext(out, slot + 1);
        });
        return;
    }
    submit(out);
}

void ImChatManager::submit(const std::shared_ptr<Outgoing>& out) {
    auto service = client_.service();
    if (!service || !connected_) return failSendLater(out, imError(kImErrorNotConnected));
    const auto& message = *out->message;
    // For a message with attachments this is the first moment when the text can hold the remote
    // paths. A message without them brings the text that was made for the store, unless it is a
    // resend.
    if (out->wireBodies.empty()) out->wireBodies = message.bodiesJson(true).dump();
    ImEnvelope envelope;
    envelope.messageId = message.messageId();
    envelope.to = message.to();
    envelope.isGroup = message.isGroup();
    envelope.timestamp = message.timestamp();
    envelope.encrypted = message.requireEncryption();
    envelope.bodies = out->wireBodies;
    envelope.ext = out->ext;
    service->submit(token_, std::move(envelope), [weak = weak_from_this(), out](Result<std::int64_t> r) {
        auto self = weak.lock();
        if (!self) return;
        // The request went out and no answer came: the service may have taken the message.
        if (!r && r.error().status == kImErrorConnectTimedOut) return self->awaitOutcome(out, r.error());
        // Other errors count as a definite refusal, so the message fails at once and is not asked
        // about.
        if (!r) return self->finishSend(out, r.error());
        // The service's clock is noted before the outcome is told, so a message that a completion
        // or delegate sends in reply is already placed by the newer time.
        self->heardServiceTime(*r);
        self->finishSend(out, std::nullopt, *r);
    });
}

// The message stays being delivered, and the service is asked whether it took it, as for one
// whose outcome was lost (findUnsure); the completion and the delegates hear the answer.
void ImChatManager::awaitOutcome(const std::shared_ptr<Outgoing>& out, const Error& error) {
    const auto& message = out->message;
    client_.record(fmt::format("send unanswered {} {}", message->messageId(), error.status));
    auto account = message->account();
    // Compared with the open account, not just with null, because the answer may arrive after
    // another account was opened. The caller hears the error, the delegates hear nothing, and the
    // message's state is left as it is.
    if (!account || account != account_) {
        // Logged off meanwhile: the store reads it as being delivered, asked about at the
        // account's next login.
        if (auto completion = std::move(out->completion)) completion(message, error);
        return;
    }
    // Keeps the completion until the outcome is known. settleUnsure takes the entry out by message
    // id, a resend takes it over, and dropUnsureSends empties the map when the account closes.
    unsureSends_[message->messageId()] = out;
    account->markUnsure(message);
}

void ImChatManager::dropUnsureSends(const Error& error) {
    auto sends = std::move(unsureSends_);
    unsureSends_.clear();
    for (auto& [id, out] : sends) {
        // Delegates are not told and the messages' states stay untouched, so a send without a
        // completion needs nothing here.
        if (!out->completion) continue;
        // The pointer is copied into the task, which therefore uses nothing of the manager and can
        // still tell the caller after the map is gone.
        post([out = out, error] {
            auto completion = std::move(out->completion);
            completion(out->message, error);
        });
    }
}

void ImChatManager::finishSend(const std::shared_ptr<Outgoing>& out, std::optional<Error> error,
                               std::optional<std::int64_t> takenAt) {
    const auto& message = out->message;
    // State and time are set and saved before anyone is told, so the completion and the delegates
    // see the final message. The completion runs first, then didSendMessage, then
    // didReceiveMessageId.
    message->setDeliveryState(error ? ImDeliveryState::Failed : ImDeliveryState::Delivered);
    if (auto account = message->account()) {
        account->saveState(*message);
        // Taken, the message carries the service's time, as its receivers' copies do.
        if (takenAt) account->takenAt(message, *takenAt);
    } else if (takenAt) {
        message->takenAt(*takenAt);
    }
    if (error) client_.record(fmt::format("send failed {} {}", message->messageId(), error->status));
    if (out->completion) {
        auto completion = std::move(out->completion);
        completion(message, error);
    }
    notify([&](ImChatManagerDelegate& d) { d.didSendMessage(message, error); });
    notify([&](ImChatManagerDelegate& d) {
        d.didReceiveMessageId(message->messageId(), message->conversationChatter(), error);
    });
}

bool ImChatManager::insertMessageToDB(const std::shared_ptr<ImMessage>& message, bool append2Chat) {
    // Refuses an id the account knows already and a message that is already part of it, so that
    // one record is not inserted twice.
    if (!message || !isLoggedIn() || account_->knows(message->messageId()) || message->isAttachedTo(account_.get()))
        return false;
    if (!isImName(message->to())) return false;
    // The read flag is remembered across the stamping and put back, so the caller's choice holds.
    // A message that already names a sender is not stamped and keeps its own sender and time.
    bool isRead = message->isRead();
    if (message->from().empty()) message->stampOutgoing(username(), placeInConversation(message->to()));
    message->setIsRead(isRead);
    if (auto kept = keepAttachments(*message); !kept) {
        logLine("im", kept.error().message);
        return false;
    }
    account_->add(message);
    return true;
}

// --- receiving -----------------------------------------------------------------------------

void ImChatManager::receive(std::vector<ImEnvelope> envelopes, bool offline) {
    if (!account_) return;
    if (offline) notify([](ImChatManagerDelegate& d) { d.willReceiveOfflineMessages(); });
    std::vector<std::shared_ptr<ImMessage>> messages;
    std::vector<std::shared_ptr<ImMessage>> commands;
    std::vector<ImAccount::NewMessage> toStore;
    // What the service may stop handing over: every message but those that could not be stored.
    std::vector<std::string> settled;
    std::unordered_set<std::string> taken;
    for (auto& e : envelopes) {
        // Noted before the checks, so malformed and repeated messages are acknowledged as well and
        // the service need not hand them over again. The id is copied here because it is moved out
        // of the envelope further down.
        settled.push_back(e.messageId);
        // A message handed over again (one not yet acknowledged) is taken once.
        if (!isImName(e.messageId) || !isImName(e.from) || !isImName(e.to) || account_->has(e.messageId) ||
            !taken.insert(e.messageId).second)
            continue;
        std::vector<std::shared_ptr<ImMessageBody>> bodies;
        // Parsing without exceptions yields a discarded value for bad text. That value is not an
        // array, so the test below catches broken JSON and JSON of another kind alike.
        auto bodiesJson = nlohmann::json::parse(e.bodies, nullptr, false);
        bool damaged = !bodiesJson.is_array();
        bool attachments = false;
        if (!damaged) {
            for (const auto& j : bodiesJson) {
                auto body = ImMessageBody::fromJson(j);
                if (!body) {
                    // One unreadable body drops the whole message, so that it is not shown with a
                    // part missing.
                    damaged = true;
                    break;
                }
                auto& b = **body;
                // Paths on this device are this device's business, whatever a peer put there.
                b.setLocalPath({});
                b.setThumbnailLocalPath({});
                if (b.hasAttachment()) {
                    attachments = true;
                    b.setAttachmentDownloadStatus(ImDownloadStatus::Pending);
                    b.setThumbnailDownloadStatus(ImDownloadStatus::Pending);
                }
                bodies.push_back(std::move(*body));
            }
        }
        if (damaged || bodies.empty()) {
            logLine("im", "dropped a malformed message " + e.messageId);
            continue;
        }
        ImMessage::Fields f;
        f.messageId = std::move(e.messageId);
        f.from = e.from;
        f.to = e.to;
        // The conversation is named after the other side. From "ann" to group "g1" gives chatter
        // "g1" with "ann" as the group sender; from "ann" directly to this account gives chatter
        // "ann" and no group sender.
        f.chatter = e.isGroup ? e.to : e.from;
        f.groupSenderName = e.isGroup ? e.from : std::string();
        f.timestamp = e.timestamp;
        f.isRead = false;
        f.isGroup = e.isGroup;
        f.requireEncryption = e.encrypted;
        f.deliveryState = ImDeliveryState::Delivered;
        if (!e.ext.empty()) {
            // Checked now, decoded when first read: most extensions are stored and never read.
            auto first = e.ext.find_first_not_of(" \t\r\n");
            // The extension must be a JSON object: the first character that is not blank rules out
            // arrays and plain values such as 3, and accept() checks the syntax without building a
            // tree. Text of blanks alone is dropped too.
            if (first == std::string::npos || e.ext[first] != '{' || !nlohmann::json::accept(e.ext)) {
                logLine("im", "dropped a malformed message " + f.messageId);
                continue;
            }
            f.extText = e.ext;
        }
        auto message = ImMessage::make(std::move(f), std::move(bodies));
        // Commands skip the store and go straight to the delegates. Being unstored, they are
        // acknowledged even when the other messages of the batch cannot be kept. The bodies were
        // checked above not to be empty, so there is a first one.
        if (message->firstBody()->messageBodyType() == ImBodyType::Command) {
            commands.push_back(std::move(message));
            continue;
        }
        // Without attachments the received text is the stored form already.
        toStore.push_back({message, attachments ? nullptr : &e.bodies, e.ext.empty() ? nullptr : &e.ext});
        messages.push_back(std::move(message));
    }
    // Stored before anything is shown or acknowledged: what cannot be stored (a full disk, which
    // the store has reported for the person to be told) is neither, and comes again.
    if (!toStore.empty()) {
        // The entries point into the strings of the envelopes, which must stay unchanged until
        // this returns. The batch succeeds or is held back as one: on an error no message of it is
        // shown, though an offline batch still reports an empty list.
        if (auto stored = account_->addNow(toStore); !stored) {
            logLine("im", fmt::format("{} received messages not stored, to come again: {}", toStore.size(),
                                      stored.error().message));
            // Removes every occurrence of the id, so a message that came twice in one batch is not
            // acknowledged through its second copy.
            for (const auto& m : toStore) std::erase(settled, m.message->messageId());
            messages.clear();
            holdBack();
        } else {
            storeTookMessages();
        }
    }
    // A store held in memory (its file could not be read) keeps nothing past this run: the
    // service keeps what it handed over, and hands it over again at a start that can read it.
    if (account_->keptInMemory()) settled.clear();
    if (auto service = client_.service(); service && !token_.empty() && !settled.empty())
        service->acknowledge(token_, std::move(settled));
    // An offline batch ends with one event for its messages, also when there are none, and one for
    // commands if there were some. A live batch gives one event per message, stored messages
    // before commands whatever their order of arrival.
    if (offline) {
        notify([&](ImChatManagerDelegate& d) { d.didFinishedReceiveOfflineMessages(messages); });
        if (!commands.empty())
            notify([&](ImChatManagerDelegate& d) { d.didFinishedReceiveOfflineCmdMessages(commands); });
        return;
    }
    for (auto& m : messages) notify([&](ImChatManagerDelegate& d) { d.didReceiveMessage(m); });
    for (auto& m : commands) notify([&](ImChatManagerDelegate& d) { d.didReceiveCmdMessage(m); });
}

void ImChatManager::storeTookMessages() {
    if (heldBack_) askForHeld();
}

void ImChatManager::holdBack() {
    heldBack_ = true;
    // A timer already running is kept, so repeated failures do not push the next attempt further
    // away.
    if (heldTimer_) return;
    heldTimer_ = RunLoop::main().schedule(kHeldMessagesRetry, [weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self) return;
        self->heldTimer_ = 0;
        if (self->heldBack_) self->askForHeld();
    });
}

void ImChatManager::askForHeld() {
    // Flag and timer are cleared before asking, since this attempt replaces the planned one. If
    // the request fails, holdBack() sets both again.
    if (heldTimer_) RunLoop::main().cancel(heldTimer_);
    heldTimer_ = 0;
    heldBack_ = false;
    auto service = client_.service();
    // Without a connection, the login that makes one hands them over.
    if (!account_ || !connected_ || !service) return;
    client_.record("redeliver");
    service->redeliver(token_, [weak = weak_from_this(), account = std::weak_ptr<ImAccount>(account_)](Result<void> r) {
        auto self = weak.lock();
        // Success needs nothing more here. A failure that arrives after the account was closed or
        // replaced does not concern the present account and starts no retry.
        if (r || !self || !self->account_ || self->account_ != account.lock()) return;
        logLine("im", "the messages the service holds were not asked for: " + r.error().message);
        self->holdBack();
    });
}

// --- outcomes found again ------------------------------------------------------------------

void ImChatManager::postFindUnsure() {
    postOnce(&ImChatManager::findUnsurePosted_, [](ImChatManager& self) { self.findUnsure(); });
}

void ImChatManager::findUnsure() {
    auto service = client_.service();
    if (!account_ || !connected_ || !service || account_->unsure().empty()) return;
    // One ask at a time, unless it has not been answered by the time the next is due.
    if (unsureRetryTimer_) return;
    // This timer is both the gate against a second ask and the retry itself. It clears its id
    // before calling findUnsure, which would otherwise return at the check above.
    unsureRetryTimer_ = RunLoop::main().schedule(kSentOutcomeRetry, [weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self) return;
        self->unsureRetryTimer_ = 0;
        self->findUnsure();
    });
    if (!unsureWaitTimer_) {
        // Set up with the first ask and left alone by the retries: with 5 seconds between asks and
        // a wait of 30, unanswered asks go out at 0, 5, 10 seconds and so on until the wait runs
        // out at 30.
        unsureWaitEnds_ = RunLoop::main().clock().now() + unsureWaitLeft_;
        unsureWaitTimer_ = RunLoop::main().scheduleAt(unsureWaitEnds_, [weak = weak_from_this()] {
            auto self = weak.lock();
            if (!self) return;
            self->unsureWaitTimer_ = 0;
            // Cancels the pending retry and restores the full wait, so messages that become unsure
            // later do not inherit an expired one.
            self->stopUnsureWait();
            auto account = self->account_;
            if (!account) return;
            // Not known, so to be resent: the service takes a message of one id once.
            const std::vector<std::string> ids(account->unsure().begin(), account->unsure().end());
            self->settleUnsure(account, ids, nullptr,
                               imError(kImErrorSendFailed, "the service could not say whether it received it"));
        });
    }
    // A copy of the ids goes into the answer's handler, so that the answer settles just the
    // messages asked about. One that became unsure after the request must not be failed for being
    // absent from it.
    std::vector<std::string> ids(account_->unsure().begin(), account_->unsure().end());
    client_.record(fmt::format("findSent {}", ids.size()));
    service->findSent(token_, ids, [weak = weak_from_this(), asked = std::weak_ptr<ImAccount>(account_),
                                    ids](Result<std::vector<ImTaken>> found) {
        auto self = weak.lock();
        auto account = asked.lock();
        if (!self || !account || self->account_ != account) return;
        if (!found) {
            // Asked again when the next ask is due; meanwhile they still read as being delivered.
            logLine("im", "the outcome of sent messages was not found: " + found.error().message);
            return;
        }
        // The service can be asked: the wait for an answer starts afresh for those read meanwhile.
        self->stopUnsureWait();
        std::unordered_map<std::string, std::int64_t> accepted;
        for (const auto& taken : *found) accepted.emplace(taken.messageId, taken.timestamp);
        self->settleUnsure(account, ids, &accepted, imError(kImErrorSendFailed, "the service did not receive it"));
        // Asks about messages that became unsure while this request was out. stopUnsureWait has
        // cancelled the retry timer, so the ask goes out at once; with none left it returns
        // directly. The account is compared again because a delegate may have changed it.
        if (self->account_ == account) self->findUnsure();
    });
}

void ImChatManager::settleUnsure(const std::shared_ptr<ImAccount>& account, const std::vector<std::string>& ids,
                                 const std::unordered_map<std::string, std::int64_t>* accepted, const Error& error) {
    for (const auto& id : ids) {
        // A delegate may have logged the account off.
        if (account_ != account) return;
        if (!account->unsure().count(id)) continue;   // sent again meanwhile
        auto message = account->find(id);
        if (!message) {
            account->forgetUnsure(id);   // removed meanwhile
            continue;
        }
        // Empty means the service did not take the message, while a present 0 means that it did
        // without telling a time. The two must stay apart, as the first fails the message and the
        // second delivers it.
        std::optional<std::int64_t> takenAt;
        if (accepted) {
            if (auto taken = accepted->find(id); taken != accepted->end()) takenAt = taken->second;
        }
        std::optional<Error> failed;
        if (!takenAt) failed = error;
        account->settle(message, failed ? ImDeliveryState::Failed : ImDeliveryState::Delivered);
        // A service that gave no time (0) leaves the device's on it.
        if (takenAt && *takenAt != 0) account->takenAt(message, *takenAt);
        if (failed) client_.record(fmt::format("send failed {} {}", id, failed->status));
        // The entry leaves the map before its completion runs, so a completion that resends the
        // message can register a new one. A message read back from the store has no entry, and its
        // outcome reaches the delegates alone.
        if (auto sent = unsureSends_.extract(id); sent && sent.mapped()->completion) {
            auto completion = std::move(sent.mapped()->completion);
            completion(message, failed);
            if (account_ != account) return;
        }
        notify([&](ImChatManagerDelegate& d) { d.didSendMessage(message, failed); });
        notify([&](ImChatManagerDelegate& d) {
            d.didReceiveMessageId(message->messageId(), message->conversationChatter(), failed);
        });
    }
}

void ImChatManager::pauseUnsureWait() {
    auto* loop = RunLoop::mainIfAny();
    if (!loop) return;
    if (unsureWaitTimer_) {
        // Keeps the rest of the wait for the next connection: lost after 12 of 30 seconds, it goes
        // on with 18. An overdue timer would give a negative rest, hence the floor of zero. With
        // no wait running, the earlier rest stays.
        unsureWaitLeft_ = std::max<Duration>(Duration::zero(), unsureWaitEnds_ - loop->clock().now());
        loop->cancel(unsureWaitTimer_);
    }
    // With the retry cancelled as well, the next findUnsure after reconnecting asks without
    // waiting for an old due time.
    if (unsureRetryTimer_) loop->cancel(unsureRetryTimer_);
    unsureWaitTimer_ = unsureRetryTimer_ = 0;
}

void ImChatManager::stopUnsureWait() {
    pauseUnsureWait();
    // Has to follow the pause, which writes the remaining time into this same member.
    unsureWaitLeft_ = kSentOutcomeWait;
}

// --- attachments ---------------------------------------------------------------------------

void ImChatManager::asyncFetchMessageThumbnail(const std::shared_ptr<ImMessage>& message, ImMessageCompletion completion) {
    fetch(message, true, std::move(completion));
}

void ImChatManager::asyncFetchMessage(const std::shared_ptr<ImMessage>& message, ImMessageCompletion completion) {
    fetch(message, false, std::move(completion));
}

void ImChatManager::fetch(const std::shared_ptr<ImMessage>& message, bool thumbnail, ImMessageCompletion completion) {
    auto body = message ? message->firstBody() : nullptr;
    // The common ending of a fetch: it sets and saves the state, then tells the completion, then
    // the delegates. It reads the body again because it also serves messages without an
    // attachment. The full progress of 1.0 is reported on success alone.
    auto finish = [weak = weak_from_this(), message, thumbnail](std::optional<Error> error,
                                                                ImMessageCompletion completion) {
        auto self = weak.lock();
        if (!self) return;
        if (auto body = message->firstBody(); body && body->hasAttachment()) {
            auto status = error ? ImDownloadStatus::Failed : ImDownloadStatus::Downloaded;
            if (thumbnail) body->setThumbnailDownloadStatus(status);
            else body->setAttachmentDownloadStatus(status);
            if (auto account = message->account()) account->saveBodies(*message);
        }
        if (error) self->client_.record(fmt::format("download failed {} {}", message->messageId(), error->status));
        if (completion) completion(message, error);
        if (!error) self->notify([&](ImChatManagerDelegate& d) { d.didFetchingMessageAttachments(message, 1.0f); });
        self->notify([&](ImChatManagerDelegate& d) { d.didMessageAttachmentsStatusChanged(message, error); });
    };
    // Moves the completion into the posted task, so it can be used once per call; each use below
    // returns straight away.
    auto failLater = [&](Error e) {
        post([finish, e = std::move(e), completion = std::move(completion)]() mutable { finish(e, std::move(completion)); });
    };
    // Handled apart because the common ending reads the message. Here just the completion is told,
    // and no delegate event follows.
    if (!message) {
        if (completion)
            post([completion = std::move(completion)] { completion(nullptr, imError(kImErrorInvalidArgument)); });
        return;
    }
    if (!body || !body->hasAttachment()) return failLater(imError(kImErrorInvalidArgument, "the message has no attachment"));
    if (!account_ || !message->isAttachedTo(account_.get())) return failLater(imError(kImErrorNotLoggedIn));

    const std::string& local = thumbnail ? body->thumbnailLocalPath() : body->localPath();
    std::error_code ec;
    // The path alone is not enough: when the file it names has gone, the attachment is downloaded
    // again.
    if (!local.empty() && std::filesystem::is_regular_file(local, ec)) {
        // Already here (a sent message, or fetched before).
        post([finish, completion = std::move(completion)]() mutable { finish(std::nullopt, std::move(completion)); });
        return;
    }
    const std::string remote = thumbnail ? body->thumbnailRemotePath() : body->remotePath();
    if (remote.empty()) return failLater(imError(kImErrorAttachmentDownload, "the attachment is not on the server"));
    auto service = client_.service();
    if (!service || !connected_) return failLater(imError(kImErrorNotConnected));

    // Set once nothing stands in the way of the download. The refusals above go through the common
    // ending instead, which marks an existing attachment as failed.
    if (thumbnail) body->setThumbnailDownloadStatus(ImDownloadStatus::Downloading);
    else body->setAttachmentDownloadStatus(ImDownloadStatus::Downloading);
    auto folder = account_->filesFolder(message->conversationChatter());
    std::filesystem::create_directories(folder, ec);
    std::string ext = thumbnail ? std::string(".jpg") : plainExtension(body->displayName());
    // The name needs no body index because the first body is the one fetched: for message "m7" the
    // thumbnail becomes "m7-thumb.jpg", and the file "m7" with the display name's extension.
    auto target = folder / (message->messageId() + (thumbnail ? "-thumb" : "") + ext);
    auto temp = target;
    // The download goes to a neighbouring ".part" file and is renamed when complete, so a broken
    // transfer does not leave a partial file under the name the body will point at.
    temp += ".part";
    service->download(token_, remote, temp,
                      [finish, message, thumbnail, target, temp, completion = std::move(completion)](Result<void> r) mutable {
                          std::error_code ec;
                          std::optional<Error> error;
                          if (r) {
                              std::filesystem::rename(temp, target, ec);
                              if (ec) error = imError(kImErrorAttachmentDownload, ec.message());
                          } else {
                              error = r.error();
                          }
                          if (error) {
                              // Clears away what a failed download or rename left behind. The
                              // result is ignored, as there may be no such file.
                              std::filesystem::remove(temp, ec);
                          } else if (auto body = message->firstBody()) {
                              if (thumbnail) {
                                  // The path is set before the common ending runs, because that is
                                  // where the bodies are saved and the delegates told.
                                  body->setThumbnailLocalPath(target.string());
                              } else {
                                  body->setLocalPath(target.string());
                                  // The real size on disk replaces the length that came with the
                                  // message, unless it cannot be read.
                                  auto n = std::filesystem::file_size(target, ec);
                                  if (!ec) body->setFileLength(static_cast<long long>(n));
                              }
                          }
                          finish(std::move(error), std::move(completion));
                      });
}

}  // namespace platform::im
