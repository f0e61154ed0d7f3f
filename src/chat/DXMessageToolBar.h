#pragma once

#include "chat/DXFaceDelegate.h"
#include "chat/DXMessageToolBarDelegate.h"
#include "chat/RvMessageTextView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/WeakRef.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

class DXRecordView;
namespace platform::ui {
class Image;
}

// The input bar at the foot of the chat: a voice/keyboard switch, a growing text input with
// custom emoji, a face button for the emoji panel, a more button for the more panel and, in
// voice mode, a hold-to-talk button that drives the record overlay. The bar grows upwards: its
// frame covers the toolbar row and whatever lies under it (the keyboard or a panel), its bottom
// edge stays put, and each change of its height goes to the delegate. It sends the typed text
// (emoji as tags) and tells the delegate each phase of the hold-to-talk gesture. Its buttons,
// text input and any panel the owner has not supplied are built when it first enters a
// superview. Made with std::make_shared; main thread.
class DXMessageToolBar : public platform::ui::View,
                         public platform::ui::TextViewDelegate,
                         public DXFaceDelegate {
public:
    static constexpr double kDefaultHeight = 46;
    static constexpr double kTextViewMinHeight = 36;
    static constexpr double kMaxTextInputViewHeight = 200;
    static constexpr double kHorizontalPadding = 8;
    static constexpr double kVerticalPadding = 5;
    static constexpr double kButtonSide = 36;
    static constexpr double kMoreViewHeight = 80;
    static constexpr double kFaceViewHeight = 200;
    static constexpr double kSwapDuration = 0.2;

    // A frame lower than 46 points is raised to 46.
    explicit DXMessageToolBar(const platform::ui::Rect& frame);
    ~DXMessageToolBar() override;

    static double defaultHeight() { return kDefaultHeight; }

    void setFrame(const platform::ui::Rect& frame) override;

    const platform::WeakRef<DXMessageToolBarDelegate>& delegate() const { return delegate_; }
    void setDelegate(platform::WeakRef<DXMessageToolBarDelegate> delegate) { delegate_ = std::move(delegate); }

    double maxTextInputViewHeight() const { return maxTextInputViewHeight_; }
    // At most 200.
    void setMaxTextInputViewHeight(double height);
    const std::shared_ptr<platform::ui::Image>& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(std::shared_ptr<platform::ui::Image> image);
    const std::shared_ptr<platform::ui::Image>& toolbarBackgroundImage() const { return toolbarBackgroundImage_; }
    void setToolbarBackgroundImage(std::shared_ptr<platform::ui::Image> image);

    // The panels and the overlay: the owner may supply its own before the bar enters a
    // superview. The overlay hears the gesture's phases only when it is a DXRecordView.
    const std::shared_ptr<platform::ui::View>& moreView() const { return moreView_; }
    void setMoreView(std::shared_ptr<platform::ui::View> view) { moreView_ = std::move(view); }
    const std::shared_ptr<platform::ui::View>& faceView() const { return faceView_; }
    void setFaceView(std::shared_ptr<platform::ui::View> view) { faceView_ = std::move(view); }
    const std::shared_ptr<platform::ui::View>& recordView() const { return recordView_; }
    void setRecordView(std::shared_ptr<platform::ui::View> view) { recordView_ = std::move(view); }

    const std::shared_ptr<RvMessageTextView>& inputTextView() const { return inputTextView_; }
    platform::ui::View* toolbarView() const { return toolbarView_.get(); }
    platform::ui::Button* styleChangeButton() const { return styleChangeButton_.get(); }
    platform::ui::Button* faceButton() const { return faceButton_.get(); }
    platform::ui::Button* moreButton() const { return moreButton_.get(); }
    platform::ui::Button* recordButton() const { return recordButton_.get(); }
    // The panel shown under the toolbar row, or nullptr.
    platform::ui::View* activityButtomView() const { return activityButtomView_.get(); }
    double previousTextViewContentHeight() const { return previousTextViewContentHeight_; }
    bool isShowButtomView() const { return isShowButtomView_; }

    // Ends editing as a view does, then turns the face and more buttons off and hides the panel.
    bool endEditing(bool force) override;
    // Called by the delegate from didSendText: the text could not be taken (the client could
    // not keep the message), so it stays in the text view instead of being emptied.
    void keepSentText() { keepSentText_ = true; }
    // Ends a hold-to-talk gesture from outside (the recording was interrupted): the overlay
    // hears a touch-up inside and leaves its superview; the delegate hears nothing.
    void cancelTouchRecord();

    // Layout steps. The bar's height becomes the toolbar row's plus `bottomHeight`, its bottom
    // edge kept; nothing happens when it is already the row's height and 0 is asked for.
    void willShowBottomHeight(double bottomHeight);
    // Shows `bottomView` (nullptr: none) under the toolbar row in place of the panel shown.
    void willShowBottomView(const std::shared_ptr<platform::ui::View>& bottomView);
    // Makes room for the keyboard moving between the two frames (screen coordinates).
    void willShowKeyboardFromFrame(const platform::ui::Rect& beginFrame, const platform::ui::Rect& endFrame);
    // Grows or shrinks the bar and its row for a text view of that height (36 to the maximum).
    void willShowInputTextViewToHeight(double toHeight);
    // The height the text view needs at its width, rounded up to a whole point.
    double getTextViewContentH(platform::ui::TextView& textView) const;

    // The buttons' actions: by tag, the voice switch (0), the face button (1), the more button (2).
    void buttonAction(platform::ui::Button& sender);
    // The hold-to-talk button's events.
    void recordButtonTouchDown();
    void recordButtonTouchUpInside();
    void recordButtonTouchUpOutside();
    void recordDragOutside();
    void recordDragInside();

    // The text view's delegate.
    bool textViewShouldBeginEditing(platform::ui::TextView& textView) override;
    void textViewDidBeginEditing(platform::ui::TextView& textView) override;
    void textViewDidEndEditing(platform::ui::TextView& textView) override;
    bool textViewShouldChangeTextInRange(platform::ui::TextView& textView, platform::ui::Range range,
                                         const std::string& text) override;
    void textViewDidChange(platform::ui::TextView& textView) override;

    // The emoji panel's delegate.
    void selectedFacialViewIsDelete(int index, bool isDelete) override;
    void sendFace() override;

    void willMoveToSuperview(platform::ui::View* newSuperview) override;

private:
    enum ButtonTag { kStyleChangeTag = 0, kFaceTag = 1, kMoreTag = 2 };

    void setupConfigure();
    void setupSubviews();
    void keyboardWillChangeFrame(const platform::Notification& notification);
    // Hands the text to the delegate, then empties the text view (unless the delegate kept
    // the text there) and fits the bar to it again.
    void sendAndEmpty(const std::string& text);
    // Over 0.2 s: the hold-to-talk button shown exactly in voice mode, the text view otherwise.
    void swapInputViews(bool voice);
    std::shared_ptr<DXMessageToolBarDelegate> answering(DXMessageToolBarDelegate::Method method) const;
    // The overlay when it is a DXRecordView (only such an overlay hears the gesture), else nullptr.
    DXRecordView* recordOverlay() const;
    std::shared_ptr<platform::ui::Button> makeButton(const platform::ui::Rect& frame, unsigned autoresizing, int tag,
                                                     const char* normal, const char* highlighted, const char* selected,
                                                     const char* identifier);

    double previousTextViewContentHeight_ = 0;
    bool isShowButtomView_ = false;
    platform::WeakRef<DXMessageToolBarDelegate> delegate_;
    std::shared_ptr<platform::ui::Image> toolbarBackgroundImage_;
    std::shared_ptr<platform::ui::Image> backgroundImage_;
    std::shared_ptr<platform::ui::View> moreView_;
    std::shared_ptr<platform::ui::View> faceView_;
    std::shared_ptr<platform::ui::View> recordView_;
    std::shared_ptr<RvMessageTextView> inputTextView_;
    double maxTextInputViewHeight_ = kMaxTextInputViewHeight;
    std::shared_ptr<platform::ui::ImageView> toolbarBackgroundImageView_;
    std::shared_ptr<platform::ui::ImageView> backgroundImageView_;
    std::shared_ptr<platform::ui::View> toolbarView_;
    std::shared_ptr<platform::ui::Button> styleChangeButton_;
    std::shared_ptr<platform::ui::Button> moreButton_;
    std::shared_ptr<platform::ui::Button> faceButton_;
    std::shared_ptr<platform::ui::Button> recordButton_;
    std::shared_ptr<platform::ui::View> activityButtomView_;
    bool subviewsBuilt_ = false;
    bool keepSentText_ = false;
    platform::ObserverToken keyboardObserver_;
};
