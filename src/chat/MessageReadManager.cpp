#include "chat/MessageReadManager.h"

#include "chat/ChatUserExt.h"

#include "platform/services/ImChatManager.h"
#include "platform/services/ImClient.h"

#include <mutex>

namespace {

std::mutex& messageReadManagerLock() {
    static std::mutex lock;
    return lock;
}

std::unique_ptr<MessageReadManager>& messageReadManagerInstance() {
    static std::unique_ptr<MessageReadManager> instance;
    return instance;
}

}  // namespace

MessageReadManager& MessageReadManager::defaultManager() {
    std::lock_guard guard(messageReadManagerLock());
    auto& instance = messageReadManagerInstance();
    if (!instance) instance.reset(new MessageReadManager());
    return *instance;
}

void MessageReadManager::clearInstance() {
    std::lock_guard guard(messageReadManagerLock());
    messageReadManagerInstance().reset();
}

void MessageReadManager::showBrowserWithImages(const std::vector<ImageOrUrl>& images) {
    if (!images.empty()) {
        std::vector<Photo> photos;
        photos.reserve(images.size());
        for (const auto& element : images) {
            if (const auto* image = std::get_if<std::shared_ptr<platform::ui::Image>>(&element)) {
                photos.push_back({*image, {}});
            } else {
                photos.push_back({nullptr, std::get<std::string>(element)});
            }
        }
        photos_ = std::move(photos);
    }
    // FIXME: the full-screen photo browser that shows `photos_` is not built yet.
}

const MessageReadManager::Photo* MessageReadManager::photoBrowserPhotoAtIndex(std::size_t index) const {
    return index < photos_.size() ? &photos_[index] : nullptr;
}

bool MessageReadManager::prepareMessageAudioModel(const std::shared_ptr<MessageModel>& model,
                                                  const UpdateViewCompletion& updateViewCompletion) {
    if (!model || model->type != MessageModel::Voice) return false;
    auto previous = audioMessageModel_;
    audioMessageModel_ = model;

    if (model->isPlaying) {
        model->isPlaying = false;
        audioMessageModel_ = nullptr;
        platform::im::ImClient::shared().chatManager().stopPlayingAudio();
        if (updateViewCompletion) updateViewCompletion(previous, nullptr);
        return false;
    }

    model->isPlaying = true;
    if (previous) previous->isPlaying = false;
    if (!model->isPlayed) {
        model->isPlayed = true;
        markPlayedInExtension(model->message);
    }
    if (updateViewCompletion) updateViewCompletion(previous, model);
    return true;
}

void MessageReadManager::markPlayedInExtension(const std::shared_ptr<platform::im::ImMessage>& message) {
    if (!message || !message->ext().is_object()) return;
    if (ChatUserExt::isPlayed(message->ext())) return;
    nlohmann::json ext = message->ext();
    ext[ChatUserExt::kIsPlayed] = true;
    message->setExt(std::move(ext));
    (void)message->updateMessageExtToDB();
}

std::shared_ptr<MessageModel> MessageReadManager::stopMessageAudioModel() {
    if (!audioMessageModel_ || audioMessageModel_->type != MessageModel::Voice) return nullptr;
    auto current = std::move(audioMessageModel_);
    audioMessageModel_ = nullptr;
    auto answer = current->isPlaying ? current : nullptr;
    current->isPlaying = false;
    return answer;
}
