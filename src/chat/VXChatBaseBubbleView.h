#pragma once

#include "chat/MessageModel.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Router.h"
#include "platform/ui/View.h"

#include <memory>
#include <string_view>

namespace platform::ui {
class GestureRecognizer;
}

// Router event names raised by the bubbles; each one's text is its own name. Every event's
// user info holds the bubble's MessageModel under "message".
inline constexpr std::string_view kRouterEventImageBubbleTapEventName = "kRouterEventImageBubbleTapEventName";
inline constexpr std::string_view kRouterEventChatCellVideoTapEventName = "kRouterEventChatCellVideoTapEventName";
inline constexpr std::string_view kRouterEventLocationBubbleTapEventName = "kRouterEventLocationBubbleTapEventName";
inline constexpr std::string_view kRouterEventAudioBubbleTapEventName = "kRouterEventAudioBubbleTapEventName";
// A link in a text bubble; its user info adds the link under "url".
inline constexpr std::string_view kRouterEventTextURLTapEventName = "kRouterEventTextURLTapEventName";
inline constexpr std::string_view kRouterEventChatCellBubbleTapEventName = "kRouterEventChatCellBubbleTapEventName";

// The view that shows one message's content inside a chat row: a stretchable background by
// the sender's side, the content, and a tap reported up the responder chain as a named router
// event. Subclasses fill the content, size themselves (sizeThatFits) and answer the height the
// row needs. Re-bound with setModel() whenever its row is reused. Main thread.
class VXChatBaseBubbleView : public platform::ui::View {
public:
    explicit VXChatBaseBubbleView(const platform::ui::Rect& frame = {});

    const std::shared_ptr<MessageModel>& model() const { return model_; }
    // Keeps the model and picks the background by side; subclasses call it first.
    virtual void setModel(std::shared_ptr<MessageModel> model);
    platform::ui::ImageView* backImageView() const { return backImageView_.get(); }

    // The tap recogniser's action: raises the bubble's event on the bubble itself.
    virtual void bubbleViewPressed(platform::ui::GestureRecognizer& recognizer);

    void layoutSubviews() override;

    // Free room on the tail side of the background and the inset around the content.
    static constexpr double kTailWidth = 5;
    static constexpr double kContentInset = 8;

protected:
    // The bubble less the tail strip, inset on every edge: where text, image and map go.
    platform::ui::Rect contentRect() const;
    // Raises `name` with the model under "message" (plus `extra`) from the bubble.
    void raiseEvent(std::string_view name, platform::ui::RouterUserInfo extra = {}) const;

private:
    std::shared_ptr<MessageModel> model_;
    std::shared_ptr<platform::ui::ImageView> backImageView_;
};
