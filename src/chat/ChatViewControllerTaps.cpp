// ChatViewController: taps inside the rows (router events) and voice playback with the output
// route and the proximity sensor.

#include "chat/ChatViewController.h"

#include "chat/LocationViewController.h"
#include "chat/MessageReadManager.h"
#include "chat/VXChatBaseBubbleView.h"
#include "chat/VXChatViewCell.h"
#include "chat/ViewControllerHUD.h"
#include "core/TSRLocalizedString.h"
#include "core/TSRNavigation.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ImChatManager.h"
#include "platform/services/ImClient.h"
#include "platform/services/ImDeviceManager.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/MoviePlayerViewController.h"
#include "platform/ui/NavigationController.h"

#include <any>

using platform::im::ImDownloadStatus;
using platform::ui::IndexPath;

namespace {

// Looks a value up and copies it out. The pointer form of any_cast gives null instead of throwing,
// so a missing key and a value stored under another type both come back as T{}: a null shared_ptr
// or an empty string. The type must match exactly; a value stored as const char* is not found as
// std::string.
template <class T>
T valueFor(const platform::ui::RouterUserInfo& userInfo, const std::string& key) {
    auto it = userInfo.find(key);
    if (it == userInfo.end()) return T{};
    const auto* value = std::any_cast<T>(&it->second);
    return value ? *value : T{};
}

// The file of an image or video: the library message's first body's, else the model's own.
std::string attachmentPath(const MessageModel& model) {
    if (model.message) {
        // A library message without a body gives the empty path here and does not fall back on the
        // model's localPath.
        auto body = model.message->firstBody();
        return body ? body->localPath() : std::string();
    }
    return model.localPath;
}

// A model with no body at all counts as Pending, never as Downloaded, so the image and video
// handlers fetch instead of opening a file.
ImDownloadStatus attachmentStatus(const MessageModel& model) {
    auto body = model.message ? model.message->firstBody() : model.messageBody;
    return body ? body->attachmentDownloadStatus() : ImDownloadStatus::Pending;
}

ImDownloadStatus thumbnailStatus(const MessageModel& model) {
    auto body = model.message ? model.message->firstBody() : model.messageBody;
    return body ? body->thumbnailDownloadStatus() : ImDownloadStatus::Pending;
}

}  // namespace

// The model is looked up before the event is known, so it is null for events that carry no
// "message" entry. The handlers that take it test for null themselves.
void ChatViewController::routerEventWithName(const std::string& name, const platform::ui::RouterUserInfo& userInfo) {
    const auto model = valueFor<std::shared_ptr<MessageModel>>(userInfo, "message");
    if (name == kRouterEventTextURLTapEventName) chatTextCellUrlPressed(valueFor<std::string>(userInfo, "url"));
    else if (name == kRouterEventAudioBubbleTapEventName) chatAudioCellBubblePressed(model);
    else if (name == kRouterEventImageBubbleTapEventName) chatImageCellBubblePressed(model);
    else if (name == kRouterEventLocationBubbleTapEventName) chatLocationCellBubblePressed(model);
    else if (name == kResendButtonTapEventName) resendMessageOfCell(userInfo);
    else if (name == kRouterEventChatCellVideoTapEventName) chatVideoCellPressed(model);
    else if (name == kRouterEventChatHeadImageTapEventName) openNameCard(model);
    // Any other event ends here.
}

void ChatViewController::resendMessageOfCell(const platform::ui::RouterUserInfo& userInfo) {
    auto cell = valueFor<std::shared_ptr<VXChatViewCell>>(userInfo, "kShouldResendCell");
    auto model = cell ? cell->messageModel() : nullptr;
    // Only a model that wraps a library message can go out again, since the resend call takes that
    // message.
    if (!model || !model->message) return;
    // Set before the reload, so the redrawn row already shows the message as being delivered. A
    // cell that has no index path in the table skips the redraw only; the resend still goes out.
    model->status = MessageModel::Delivering;
    if (auto path = tableView_->indexPathForCell(cell.get())) {
        tableView_->beginUpdates();
        tableView_->reloadRowsAtIndexPaths({*path}, platform::ui::TableViewRowAnimation::None);
        tableView_->endUpdates();
    }
    // The outcome comes as a send event, like a first send's.
    (void)chatManager().asyncResendMessage(model->message);
}

// One's own bubble opens a card filled from the stored user data; another bubble opens
// targetUser_, the partner of this chat, and not a user read from the model. The system account
// has no card.
void ChatViewController::openNameCard(const std::shared_ptr<MessageModel>& model) {
    if (!model || model->username == kSystemAccount) return;
    if (model->isSender) {
        auto own = std::make_shared<TSRUserElement>();
        own->userId = TSRSystemInfoTool::getUserId();
        own->userNickName = TSRSystemInfoTool::getUserNickName();
        own->userAvatar = TSRSystemInfoTool::getUserAvatarUrl();
        TSRNavigation::pushUserScreen(*this, TSRNavigation::UserScreen::OwnNameCard, own);
        return;
    }
    TSRNavigation::pushUserScreen(*this, TSRNavigation::UserScreen::NameCard, targetUser_);
}

void ChatViewController::chatTextCellUrlPressed(const std::string& url) {
    // A message's link may name any scheme: only web addresses open, and only once the user
    // said so.
    if (url.empty()) return;
    if (!platform::text::isHttpUrl(url)) {
        platform::logLine("chat", "a link that is not a web address stays closed");
        return;
    }
    auto alert = platform::ui::AlertView::create(TSRLocalizedString::localized("prompt"), url, nullptr,
                                                 TSRLocalizedString::localized("cancel"),
                                                 {TSRLocalizedString::localized("ok")});
    // The URL is captured by value, so it stays valid however long the alert waits for an answer.
    // Every button but cancel opens it.
    alert->setOnButton([url](platform::ui::AlertView& shown, int index) {
        if (index != shown.cancelButtonIndex()) platform::ui::Application::shared().openURL(url);
    });
    alert->show();
}

// --- voice -----------------------------------------------------------------------------------

void ChatViewController::chatAudioCellBubblePressed(const std::shared_ptr<MessageModel>& model) {
    if (!model) return;
    switch (attachmentStatus(*model)) {
    case ImDownloadStatus::Downloading:
        ViewControllerHUD::showHint(*this, TSRLocalizedString::localized("message.downloadingAudio"));
        return;
    // The failed download starts again without a callback, so this tap plays nothing and a later
    // one has to. A model without a library message gets the hint alone.
    case ImDownloadStatus::Failed:
        ViewControllerHUD::showHint(*this, TSRLocalizedString::localized("message.downloadingAudio"));
        if (model->message) chatManager().asyncFetchMessage(model->message);
        return;
    // Pending goes on to playback just as Downloaded does; attachmentStatus also reports Pending
    // for a voice model that has no body.
    default: break;
    }
    if (model->type != MessageModel::Voice) return;
    // The manager decides whether this tap starts playback, and a false result ends the handler
    // before the sensor or the player is touched. The callback reloads the table when either a
    // previous or a current model is given, so both rows are redrawn with their new state.
    const bool play = messageReadManager().prepareMessageAudioModel(
        model, [this](const std::shared_ptr<MessageModel>& previous, const std::shared_ptr<MessageModel>& current) {
            // Runs before prepareMessageAudioModel returns.
            if (previous || current) tableView_->reloadData();
        });
    if (!play) {
        isPlayingAudio_ = false;
        return;
    }
    // The flag goes up before the sensor starts, because proximitySensorChanged switches the
    // sensor off on a "not close" event while the flag is down.
    isPlayingAudio_ = true;
    deviceManager().enableProximitySensor();
    // The error is ignored on purpose of cleanup: a finished and a failed playback end the same
    // way. If the screen has gone by then, the sensor, which belongs to the device and not to the
    // screen, is still switched off.
    chatManager().asyncPlayAudio(model->chatVoice, [weak = weakSelf()](const std::optional<platform::Error>&) {
        if (auto self = weak.lock()) self->playbackEnded();
        else platform::DispatchQueue::main()->async([] { deviceManager().disableProximitySensor(); });
    });
}

// The playing model is cleared first, so the reload queued after it draws no row as playing.
// Table, flag and sensor are handled on the main queue, whatever thread the playback callback came
// on; the sensor goes off even if the screen is gone by then.
void ChatViewController::playbackEnded() {
    messageReadManager().stopMessageAudioModel();
    platform::DispatchQueue::main()->async([weak = weakSelf()] {
        if (auto self = weak.lock()) {
            self->tableView_->reloadData();
            self->isPlayingAudio_ = false;
        }
        deviceManager().disableProximitySensor();
    });
}

// Stops the player first, then clears the playing model. A null result means no message was
// playing and no row needs a redraw.
void ChatViewController::stopAudioPlaying() {
    chatManager().stopPlayingAudio();
    auto stopped = messageReadManager().stopMessageAudioModel();
    if (!stopped) return;
    platform::DispatchQueue::main()->async([weak = weakSelf(), stopped] {
        auto self = weak.lock();
        if (!self) return;
        auto row = self->rowOfMessage(stopped->messageId);
        // Rows can move or be replaced before this block runs, so the row is looked up by message
        // id only now, and it must still hold the very same model object; otherwise nothing is
        // reloaded.
        if (!row || self->modelAt(*row) != stopped) return;
        self->tableView_->beginUpdates();
        self->tableView_->reloadRowsAtIndexPaths({IndexPath{0, static_cast<int>(*row)}},
                                                 platform::ui::TableViewRowAnimation::None);
        self->tableView_->endUpdates();
    });
}

// Near the ear the sound moves to the earpiece, away from it back to the speaker. With the
// loudspeaker setting off neither switch is made, as there is no speaker output to leave or return
// to.
void ChatViewController::proximitySensorChanged(bool isCloseToUser) {
    const bool loudspeaker = playsOnLoudspeaker();
    if (isCloseToUser) {
        if (loudspeaker) deviceManager().switchAudioOutputDevice(platform::im::ImAudioOutputDevice::Earpiece);
        return;
    }
    if (loudspeaker) deviceManager().switchAudioOutputDevice(platform::im::ImAudioOutputDevice::Speaker);
    // Reached only on "not close". It also covers a tap that chatAudioCellBubblePressed ended with
    // the flag lowered but the sensor left on.
    if (!isPlayingAudio_) deviceManager().disableProximitySensor();
}

// --- pictures, videos, places ----------------------------------------------------------------

void ChatViewController::showImage(const std::string& path) {
    isScrollToBottom_ = false;
    messageReadManager().showBrowserWithImages({std::string("file://") + path});
}

void ChatViewController::chatImageCellBubblePressed(const std::shared_ptr<MessageModel>& model) {
    if (!model || !model->messageBody) return;
    auto weak = weakSelf();
    // Shared by the image and video cases. Success only redraws the message's row, so opening the
    // picture takes another tap.
    auto thumbnailFetched = [weak](const std::shared_ptr<platform::im::ImMessage>& message,
                                   const std::optional<platform::Error>& error) {
        auto self = weak.lock();
        if (!self) return;
        if (error) ViewControllerHUD::showHint(*self, TSRLocalizedString::localized("message.thumImageFail"));
        else self->reloadTableViewDataWithMessage(message);
    };
    switch (model->messageBody->messageBodyType()) {
    case platform::im::ImBodyType::Image: {
        // The thumbnail comes first: while it is not downloaded the tap fetches it and stops, even
        // if the full picture is already there.
        if (thumbnailStatus(*model) != ImDownloadStatus::Downloaded) {
            chatManager().asyncFetchMessageThumbnail(model->message, thumbnailFetched);
            return;
        }
        if (attachmentStatus(*model) == ImDownloadStatus::Downloaded) {
            // A Downloaded status with an empty path is not enough to show anything and falls
            // through to a new fetch.
            if (auto path = attachmentPath(*model); !path.empty()) {
                showImage(path);
                return;
            }
        }
        ViewControllerHUD::showHudInView(*this, *view(), TSRLocalizedString::localized("message.downloadingImage"));
        // The screen is held weakly, so a download does not keep it alive, while the model is held
        // strongly because its localPath may be read when the fetch ends.
        chatManager().asyncFetchMessage(model->message, [weak, model](const std::shared_ptr<platform::im::ImMessage>& message,
                                                                      const std::optional<platform::Error>& error) {
            auto self = weak.lock();
            if (!self) return;
            ViewControllerHUD::hideHud(*self);
            const auto body = message ? message->firstBody() : nullptr;
            // The path is read from the message the fetch hands back; the model's own path serves
            // only when there is none. A message without a body gives an empty path and so ends in
            // the failure hint.
            const std::string path = message ? (body ? body->localPath() : std::string()) : model->localPath;
            if (!error && !path.empty()) self->showImage(path);
            else ViewControllerHUD::showHint(*self, TSRLocalizedString::localized("message.imageFail"));
        });
        return;
    }
    // A tap arriving here only fetches a lacking thumbnail; playing a video is the work of
    // chatVideoCellPressed, reached through its own event.
    case platform::im::ImBodyType::Video:
        if (thumbnailStatus(*model) != ImDownloadStatus::Downloaded)
            chatManager().asyncFetchMessageThumbnail(model->message, thumbnailFetched);
        return;
    default: return;
    }
}

// Unlike a picture, a video does not wait for its thumbnail: a downloaded file with a path plays
// at once, anything else is fetched first and played from the callback.
void ChatViewController::chatVideoCellPressed(const std::shared_ptr<MessageModel>& model) {
    if (!model) return;
    if (attachmentStatus(*model) == ImDownloadStatus::Downloaded) {
        if (auto path = attachmentPath(*model); !path.empty()) {
            playVideoWithVideoPath(path);
            return;
        }
    }
    ViewControllerHUD::showHudInView(*this, *view(), TSRLocalizedString::localized("message.downloadingVideo"));
    chatManager().asyncFetchMessage(model->message, [weak = weakSelf(), model](const std::shared_ptr<platform::im::ImMessage>& message,
                                                                               const std::optional<platform::Error>& error) {
        auto self = weak.lock();
        if (!self) return;
        // Hidden before the outcome is looked at, so no path through the callback leaves the
        // progress display standing.
        ViewControllerHUD::hideHud(*self);
        if (error) {
            ViewControllerHUD::showHint(*self, TSRLocalizedString::localized("message.videoFail"));
            return;
        }
        const auto body = message ? message->firstBody() : nullptr;
        const std::string path = message ? (body ? body->localPath() : std::string()) : model->localPath;
        if (!path.empty()) self->playVideoWithVideoPath(path);
    });
}

void ChatViewController::playVideoWithVideoPath(const std::string& path) {
    isScrollToBottom_ = false;
    auto player = std::make_shared<platform::ui::MoviePlayerViewController>(std::filesystem::path(path));
    // The source type is set before prepareToPlay, so loading starts with the player knowing it
    // reads a local file.
    player->setMovieSourceType(platform::ui::MovieSourceType::File);
    player->prepareToPlay();
    presentViewController(player, true);
}

void ChatViewController::chatLocationCellBubblePressed(const std::shared_ptr<MessageModel>& model) {
    if (!model) return;
    auto* nav = navigationController();
    // Without a navigation controller there is nowhere to push the map, and the scroll flag keeps
    // its value.
    if (!nav) return;
    isScrollToBottom_ = false;
    nav->pushViewController(
        std::make_shared<LocationViewController>(platform::ui::MapCoordinate{model->latitude, model->longitude}), true);
}
