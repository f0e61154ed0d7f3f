#pragma once

#include "chat/DXChatBarMoreViewDelegate.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/foundation/WeakRef.h"

#include <memory>

// Which conversation the more panel serves; both get the same panel.
enum class DXChatBarMoreViewType : int { Chat = 0, Group = 1 };

// The panel under the chat input bar behind its more button: three orange captioned buttons,
// "图片" (photo library), "拍照" (camera) and "对方果园" (the partner's orchard), spaced as four
// 50-point slots across the width with the fourth left empty. A button only tells the delegate,
// the chat screen. Made with std::make_shared; main thread.
class DXChatBarMoreView : public platform::ui::View {
public:
    static constexpr double kButtonSide = 50;
    static constexpr double kButtonY = 10;
    static constexpr double kCaptionY = 57;
    static constexpr double kCaptionHeight = 25;

    DXChatBarMoreView(const platform::ui::Rect& frame, DXChatBarMoreViewType type);

    const platform::WeakRef<DXChatBarMoreViewDelegate>& delegate() const { return delegate_; }
    void setDelegate(platform::WeakRef<DXChatBarMoreViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // The orange of the buttons and captions.
    static platform::ui::Color accentColor();

    // Builds the buttons and captions for the current width.
    void setupSubviewsForType(DXChatBarMoreViewType type);

    void photoAction();
    void takePicAction();
    void enterSecretGardenAction();

    platform::ui::Button* photoButton() const { return photoButton_.get(); }
    platform::ui::Button* takePicButton() const { return takePicButton_.get(); }
    platform::ui::Button* secretGardenButton() const { return secretGardenButton_.get(); }

private:
    std::shared_ptr<platform::ui::Button> addSlot(int slot, const char* imageName, const char* caption,
                                                  void (DXChatBarMoreView::*action)());
    void tellDelegate(DXChatBarMoreViewDelegate::Method method,
                      void (DXChatBarMoreViewDelegate::*call)(DXChatBarMoreView&));

    platform::WeakRef<DXChatBarMoreViewDelegate> delegate_;
    std::shared_ptr<platform::ui::Button> photoButton_;
    std::shared_ptr<platform::ui::Button> takePicButton_;
    std::shared_ptr<platform::ui::Button> secretGardenButton_;
};
