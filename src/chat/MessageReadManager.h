#pragma once

#include "chat/MessageModel.h"

#include "platform/foundation/ProcessState.h"
#include "platform/foundation/WeakRef.h"
#include "platform/ui/PhotoBrowser.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace platform::ui {
class Image;
class NavigationController;
class Window;
}  // namespace platform::ui

// Which voice message of the chat is playing, with the once-only played mark that is kept in
// the message's extension ("isPlayed") so that a voice row's unplayed dot goes for good, and the
// pictures the chat's full-screen browser shows, which it feeds as the browser's data source.
// One instance for the whole process, shared by every chat screen; the browser, its navigation
// screen and the window it is shown over are made or taken once and kept. Main thread, except
// defaultManager(), which any thread may call.
class MessageReadManager final : public platform::LifeTracked, public platform::ui::PhotoBrowserDataSource {
public:
    // A picture handed to the browser: the image itself, or the address (a file URL in every
    // use by the chat) to load it from.
    using ImageOrUrl = std::variant<std::shared_ptr<platform::ui::Image>, std::string>;
    using Photo = platform::ui::PhotoBrowserPhoto;
    // Told the previously current voice and the newly current one; either may be null.
    using UpdateViewCompletion =
        std::function<void(const std::shared_ptr<MessageModel>& previous, const std::shared_ptr<MessageModel>& current)>;

    // The single instance, made on the first call (once, even when two threads ask together).
    static MessageReadManager& defaultManager();
    // Drops the single instance (ProcessState::resetAll() does it too), its screens outside any
    // lock; the next defaultManager() makes a new one.
    static void clearInstance();
    ~MessageReadManager() override;

    // The pictures of `images`, in order, become what the browser shows (an empty list keeps
    // the previous ones); the browser reloads and its navigation screen is presented, animated
    // with a cross-dissolve, from the root screen of the key window (the window taken at the
    // first show and kept while it lives). The browser's own close control takes it down.
    void showBrowserWithImages(const std::vector<ImageOrUrl>& images);
    // The browser in its navigation screen, made at first use: arrows on, controls always
    // shown, photos zoomed to fill, starting on the first photo; addresses are loaded through
    // the shared remote-image loader.
    const std::shared_ptr<platform::ui::NavigationController>& photoNavigationController();
    const std::shared_ptr<platform::ui::PhotoBrowser>& photoBrowser();

    // The browser's data source: the photos of the latest non-empty show.
    std::size_t numberOfPhotosInPhotoBrowser(platform::ui::PhotoBrowser& browser) override;
    // nullopt when `index` is not below the number of photos.
    std::optional<Photo> photoBrowserPhotoAtIndex(platform::ui::PhotoBrowser& browser, std::size_t index) override;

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
    static platform::ProcessInstance<MessageReadManager>& instance();
    static void markPlayedInExtension(const std::shared_ptr<platform::im::ImMessage>& message);

    std::shared_ptr<MessageModel> audioMessageModel_;
    std::vector<Photo> photos_;
    std::shared_ptr<platform::ui::PhotoBrowser> photoBrowser_;
    std::shared_ptr<platform::ui::NavigationController> photoNavigationController_;
    platform::WeakRef<platform::ui::Window> keyWindow_;
};
