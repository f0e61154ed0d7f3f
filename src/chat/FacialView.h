#pragma once

#include "chat/FacialViewDelegate.h"

#include "platform/ui/Button.h"
#include "platform/ui/View.h"
#include "platform/foundation/WeakRef.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::ui {
class Image;
}

// The grid of the 30 custom emoji in the face panel of an input bar: 8 columns by 5 rows over
// the frame, emoji 0 to 29 in the first rows, a send button at the seventh and eighth columns
// of the last row. A tapped emoji or the send button only tells the delegate. The tag and image
// lists are read once, when the grid is made. Made with std::make_shared; main thread.
class FacialView : public platform::ui::View {
public:
    // The tag a delete key would carry; the grid has none.
    static constexpr int kDeleteButtonTag = 10000;
    static constexpr int kColumns = 8;
    static constexpr int kRows = 5;
    static constexpr double kEmojiSide = 24;

    explicit FacialView(const platform::ui::Rect& frame = {});

    const platform::WeakRef<FacialViewDelegate>& delegate() const { return delegate_; }
    void setDelegate(platform::WeakRef<FacialViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // "[em:1:]" to "[em:30:]", and their images in the same order.
    const std::vector<std::string>& emojiTags() const { return emojiTags_; }
    const std::vector<std::shared_ptr<platform::ui::Image>>& emojiImages() const { return emojiImages_; }

    // Builds the send button and one button per emoji image, tagged with the emoji's index,
    // over the current frame. The page and face size are not used: the layout follows the frame.
    void loadFacialView(int page, platform::ui::Size size);

    // The emoji buttons' action: the button's tag is the emoji index.
    void selected(platform::ui::Button& sender);
    // The send button's action.
    void sendAction(platform::ui::Button& sender);

    // The send button once loaded, else nullptr.
    platform::ui::Button* sendButton() const { return sendButton_.get(); }

private:
    platform::WeakRef<FacialViewDelegate> delegate_;
    std::vector<std::string> emojiTags_;
    std::vector<std::shared_ptr<platform::ui::Image>> emojiImages_;
    std::shared_ptr<platform::ui::Button> sendButton_;
};
