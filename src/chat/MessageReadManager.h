#pragma once

#include "chat/MessageModel.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace platform::ui {
class Image;
}

// Which voice message of the chat is playing, with the once-only played mark that is kept in
// the message's extension ("isPlayed") so that a voice row's unplayed dot goes for good, and the
// pictures the chat's full-screen browser shows. One instance for the whole process, shared by
// every chat screen. Main thread, except defaultManager(), which any thread may call.
class MessageReadManager {
public:
    // A picture handed to the browser: the image itself, or the address (a file URL in every
    // use by the chat) to load it from.
    using ImageOrUrl = std::variant<std::shared_ptr<platform::ui::Image>, std::string>;
    struct Photo {
        std::shared_ptr<platform::ui::Image> image;
        std::string url;
    };
    // Told the previously current voice and the newly current one; either may be null.
    using UpdateViewCompletion =
        std::function<void(const std::shared_ptr<MessageModel>& previous, const std::shared_ptr<MessageModel>& current)>;

    // The single instance, made on the first call (once, even when two threads ask together).
    static MessageReadManager& defaultManager();
    // Tests: drops the single instance; the next defaultManager() makes a new one.
    static void clearInstance();

    // The pictures of `images`, in order, become what the browser shows; an empty list keeps
    // the previous ones.
    void showBrowserWithImages(const std::vector<ImageOrUrl>& images);
    std::size_t numberOfPhotosInPhotoBrowser() const { return photos_.size(); }
    // Null when `index` is not below the number of photos.
    const Photo* photoBrowserPhotoAtIndex(std::size_t index) const;

    // A tap on a voice. For anything but a voice: false, and nothing changes or is called.
    // The voice that is playing: it stops (the client's playback too), there is no current
    // voice, the answer is false and the completion gets (previous, null). Any other voice:
    // it becomes the current one and playing, the previous one stops playing, the answer is
    // true (the caller starts the playback) and the completion gets (previous, voice). A
    // voice played for the first time is marked played, and the mark is saved in its
    // message's extension when the message has one. The completion runs before the return.
    bool prepareMessageAudioModel(const std::shared_ptr<MessageModel>& model,
                                  const UpdateViewCompletion& updateViewCompletion = {});
    // Ends the current voice's playing mark; answers it when it was playing. There is no
    // current voice afterwards.
    std::shared_ptr<MessageModel> stopMessageAudioModel();

    const std::shared_ptr<MessageModel>& audioMessageModel() const { return audioMessageModel_; }

private:
    MessageReadManager() = default;
    static void markPlayedInExtension(const std::shared_ptr<platform::im::ImMessage>& message);

    std::shared_ptr<MessageModel> audioMessageModel_;
    std::vector<Photo> photos_;
};
