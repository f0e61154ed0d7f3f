/*
 * Keeps two separate states for the chat: the current voice message and the list of pictures
 * behind the full-screen browser. A tap on a voice goes through prepareMessageAudioModel, which
 * moves the playing mark between models and tells the caller through its result whether to start
 * playback. Pictures are stored first and then pulled by the browser through the data source
 * methods, so the list has to be in place before the browser reloads. The models are shared with
 * the rows, so a flag changed here is seen there at once.
 */
#include "chat/MessageReadManager.h"

#include "chat/ChatUserExt.h"
#include "core/RemoteImageShowing.h"

#include "platform/services/ImChatManager.h"
#include "platform/services/ImClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

platform::ProcessInstance<MessageReadManager>& MessageReadManager::instance() {
    // The constructor is private: the instance is made here, where it may be called.
    static platform::ProcessInstance<MessageReadManager> shared(
        "chat.messageReadManager", [] { return std::shared_ptr<MessageReadManager>(new MessageReadManager()); });
    return shared;
}

MessageReadManager& MessageReadManager::defaultManager() { return instance().get(); }

void MessageReadManager::clearInstance() { instance().reset(); }

MessageReadManager::~MessageReadManager() = default;

void MessageReadManager::showBrowserWithImages(const std::vector<ImageOrUrl>& images) {
    if (!images.empty()) {
        std::vector<Photo> photos;
        photos.reserve(images.size());
        for (const auto& element : images) {
            // Each entry sets one half of a Photo: an image with an empty address, or an address
            // with a null image for the browser's loader to fill.
            if (const auto* image = std::get_if<std::shared_ptr<platform::ui::Image>>(&element)) {
                photos.push_back({*image, {}});
            } else {
                photos.push_back({nullptr, std::get<std::string>(element)});
            }
        }
        photos_ = std::move(photos);
    }
    // Must come before photoBrowser_ is used below: on the first show this call is what creates
    // the browser.
    const auto navigation = photoNavigationController();
    photoBrowser_->reloadData();
    // The window is held weakly, so it is looked up again once the earlier one has gone.
    if (!keyWindow_) {
        auto* app = platform::ui::Application::sharedIfAny();
        keyWindow_ = app ? app->keyWindow() : nullptr;
    }
    // Without a window or a root screen nothing is presented, but the new pictures stay stored.
    auto* window = keyWindow_.get();
    if (window && window->rootViewController()) window->rootViewController()->presentViewController(navigation, true);
}

const std::shared_ptr<platform::ui::PhotoBrowser>& MessageReadManager::photoBrowser() {
    if (!photoBrowser_) {
        photoBrowser_ = std::make_shared<platform::ui::PhotoBrowser>(this);
        photoBrowser_->setDisplayNavArrows(true);
        photoBrowser_->setZoomPhotosToFill(true);
        photoBrowser_->setImageLoader(RemoteImageShowing::loadImage);
        photoBrowser_->setCurrentPhotoIndex(0);
    }
    return photoBrowser_;
}

const std::shared_ptr<platform::ui::NavigationController>& MessageReadManager::photoNavigationController() {
    if (!photoNavigationController_) {
        photoNavigationController_ = std::make_shared<platform::ui::NavigationController>(photoBrowser());
        photoNavigationController_->setModalTransitionStyle(platform::ui::ModalTransitionStyle::CrossDissolve);
    }
    return photoNavigationController_;
}

std::size_t MessageReadManager::numberOfPhotosInPhotoBrowser(platform::ui::PhotoBrowser&) { return photos_.size(); }

std::optional<MessageReadManager::Photo> MessageReadManager::photoBrowserPhotoAtIndex(platform::ui::PhotoBrowser&,
                                                                                     std::size_t index) {
    // The index is unsigned, so this one comparison covers every bad value, including any index
    // into an empty list.
    if (index >= photos_.size()) return std::nullopt;
    return photos_[index];
}

bool MessageReadManager::prepareMessageAudioModel(const std::shared_ptr<MessageModel>& model,
                                                  const UpdateViewCompletion& updateViewCompletion) {
    if (!model || model->type != MessageModel::Voice) return false;
    // A copy, so the earlier voice stays alive for the completion after the member is overwritten.
    // Tapping A, then B, then B again gives the completion (null, A), (A, B) and (B, null), with
    // the results true, true and false.
    auto previous = audioMessageModel_;
    audioMessageModel_ = model;

    // The flag on the model itself decides between stop and start, so it has to be read before it
    // is set below.
    if (model->isPlaying) {
        model->isPlaying = false;
        audioMessageModel_ = nullptr;
        platform::im::ImClient::shared().chatManager().stopPlayingAudio();
        if (updateViewCompletion) updateViewCompletion(previous, nullptr);
        return false;
    }

    model->isPlaying = true;
    if (previous) previous->isPlaying = false;
    // Marked on the first start, not at the end of playback, so a voice stopped halfway also
    // counts as played.
    if (!model->isPlayed) {
        model->isPlayed = true;
        markPlayedInExtension(model->message);
    }
    if (updateViewCompletion) updateViewCompletion(previous, model);
    return true;
}

void MessageReadManager::markPlayedInExtension(const std::shared_ptr<platform::im::ImMessage>& message) {
    // Without an extension object the mark lives only in the row's model and is not saved.
    if (!message || !message->ext().is_object()) return;
    // An extension that already carries the mark is left alone, which spares a write to the store.
    if (ChatUserExt::isPlayed(message->ext())) return;
    // Edits a copy of the whole extension, so its other keys survive when it is set back.
    nlohmann::json ext = message->ext();
    ext[ChatUserExt::kIsPlayed] = true;
    message->setExt(std::move(ext));
    (void)message->updateMessageExtToDB();
}

// Changes only the marks; unlike the stop branch of prepareMessageAudioModel, it does not tell the
// client to stop the sound.
std::shared_ptr<MessageModel> MessageReadManager::stopMessageAudioModel() {
    if (!audioMessageModel_ || audioMessageModel_->type != MessageModel::Voice) return nullptr;
    auto current = std::move(audioMessageModel_);
    audioMessageModel_ = nullptr;
    // Chosen before the flag is cleared on the next line; in the other order the answer would
    // always be null.
    auto answer = current->isPlaying ? current : nullptr;
    current->isPlaying = false;
    return answer;
}
