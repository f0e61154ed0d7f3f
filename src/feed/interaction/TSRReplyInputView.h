#pragma once

#include "feed/interaction/InputDelegate.h"

#include "chat/DXFaceDelegate.h"
#include "chat/DXFaceView.h"
#include "chat/RvMessageTextView.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/WeakRef.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

// The one-use comment bar of the status detail: a white row at the foot of the host view with
// an emoji button, a growing text input (44 to 78 points high, its bottom edge in place) and
// the orange "发表" button, over a dimmed screen, lifted above the keyboard while it edits. The
// emoji board takes the keyboard's place under it. Sending hands the plain text (custom emoji
// as their tags) to the delegate and closes the bar; an empty text is not sent. A tap on the
// dimmed screen closes it without sending. The bar sends once: presses that come while it
// sends or closes are dropped. Texts stay within FeedTextLimit. The host adds the bar to its
// view and drops it when told it closed. Main thread.
class TSRReplyInputView : public platform::ui::View,
                          public platform::ui::TextViewDelegate,
                          public DXFaceDelegate {
public:
    static constexpr double kInputHeightWithShadow = 44;
    static constexpr double kMaximumHeight = 78;
    static constexpr double kTopGap = 8;
    static constexpr double kDefaultKeyboardHeight = 216;
    static constexpr double kSendKeyDelay = 0.1;

    // The bar at `frame` in `aboveView`, with the dim view and the emoji board's white panel
    // made in `aboveView`; the bar shows at once and takes the keyboard when it is added there.
    TSRReplyInputView(const platform::ui::Rect& frame, platform::ui::View& aboveView);
    ~TSRReplyInputView() override;

    void setDelegate(platform::WeakRef<InputDelegate> delegate) { delegate_ = std::move(delegate); }

    std::string text() const { return textView_->text(); }
    void setText(const std::string& text);
    void setPlaceholder(const std::string& text) { lblPlaceholder_->setText(text); }
    void fitText();
    // The bar's height for `text`: 44 when it fits on one line, else its wrapped height plus 24,
    // at most 78; the bar grows or shrinks upwards.
    void adjustTextInputHeightForText(const std::string& text, bool animated);

    void sendButtonPressed();
    void returnButtonPressed();
    void changeEmotionClick();
    // Closes the bar (after sending, or on a tap on the dimmed screen).
    void disappear();

    RvMessageTextView* textView() const { return textView_.get(); }
    platform::ui::Label* placeholderLabel() const { return lblPlaceholder_.get(); }
    platform::ui::Button* sendButton() const { return sendButton_.get(); }
    platform::ui::Button* emotionButton() const { return emotionButton_.get(); }
    platform::ui::View* tapView() const { return tapView_.get(); }
    DXFaceView* faceView() const { return dxFaceView_.get(); }
    bool displayFaceViewFlag() const { return displayFaceViewFlag_; }
    double keyboardHeight() const { return keyboardHeight_; }

    // Text view.
    void textViewDidBeginEditing(platform::ui::TextView& textView) override;
    void textViewDidEndEditing(platform::ui::TextView& textView) override;
    bool textViewShouldChangeTextInRange(platform::ui::TextView& textView, platform::ui::Range range,
                                         const std::string& text) override;
    void textViewDidChange(platform::ui::TextView& textView) override;
    // Emoji board.
    void selectedFacialViewIsDelete(int index, bool isDelete) override;
    void sendFace() override;

    void willMoveToSuperview(platform::ui::View* newSuperview) override;
    void didMoveToSuperview() override;
    void layoutSubviews() override;

protected:
    TSRReplyInputView(const platform::ui::Rect& frame, platform::ui::View& aboveView, const std::string& placeholder);

    // What the two bars do differently: hand the text over, tell the host the bar closed, and
    // whether the emoji button lets the keyboard go before toggling in both directions.
    virtual void handOver(const std::string& text);
    virtual void closed();
    virtual bool resignsBeforeToggle() const { return true; }

private:
    void composeView();
    void showCommentView();
    void listenForKeyboardNotifications(bool listen);
    void updateKeyboardProperties(const nlohmann::json& userInfo);
    void beganEditing();
    void endedEditing();
    void updatePlaceholder();

    platform::WeakRef<InputDelegate> delegate_;
    double keyboardAnimationDuration_ = 0.4;
    int keyboardAnimationCurve_ = 0;
    double keyboardHeight_ = kDefaultKeyboardHeight;
    bool autoResizeOnKeyboardVisibilityChanged_ = false;
    bool displayFaceViewFlag_ = false;
    bool focused_ = false;
    bool closing_ = false;
    bool sendScheduled_ = false;
    std::shared_ptr<platform::ui::View> tapView_;
    std::shared_ptr<platform::ui::View> whiteBgView_;
    std::shared_ptr<DXFaceView> dxFaceView_;
    std::shared_ptr<platform::ui::View> separator_;
    std::shared_ptr<platform::ui::TextField> textViewBackgroundView_;
    std::shared_ptr<RvMessageTextView> textView_;
    std::shared_ptr<platform::ui::Label> lblPlaceholder_;
    std::shared_ptr<platform::ui::Button> emotionButton_;
    std::shared_ptr<platform::ui::Button> sendButton_;
    std::vector<platform::ObserverToken> keyboardObservers_;
};
