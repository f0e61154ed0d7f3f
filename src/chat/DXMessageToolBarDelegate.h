#pragma once

#include <memory>
#include <string>

namespace platform::ui {
class View;
}
class RvMessageTextView;

// The owner of a chat input bar: the chat screen. The bar calls an optional method only while
// the delegate answers respondsTo() for it; every delegate answers all of them unless it says
// otherwise. The record-overlay calls pass the bar's overlay, which the owner places in its own
// view when recording starts. Main thread.
class DXMessageToolBarDelegate {
public:
    enum class Method {
        DidStyleChangeToRecord,
        InputTextViewDidBeginEditing,
        InputTextViewWillBeginEditing,
        DidSendText,
        DidSendFace,
        DidStartRecordingVoiceAction,
        DidCancelRecordingVoiceAction,
        DidFinishRecoingVoiceAction,
        DidDragOutsideAction,
        DidDragInsideAction,
    };

    virtual ~DXMessageToolBarDelegate() = default;

    // The bar's new height: its toolbar row and whatever lies under it (the keyboard or a
    // panel). The owner moves its message list to end at the bar's top.
    virtual void didChangeFrameToHeight(double toHeight) = 0;

    // The voice switch was tapped; true when voice mode is now on.
    virtual void didStyleChangeToRecord(bool changedToRecord) {}
    virtual void inputTextViewDidBeginEditing(RvMessageTextView& messageInputTextView) {}
    virtual void inputTextViewWillBeginEditing(RvMessageTextView& messageInputTextView) {}
    // The text to send, each custom emoji as its tag.
    virtual void didSendText(const std::string& text) {}
    // Not sent by the bar.
    virtual void didSendFace(const std::string& faceLocalPath) {}
    // The hold-to-talk button was pressed.
    virtual void didStartRecordingVoiceAction(const std::shared_ptr<platform::ui::View>& recordView) {}
    // Released off the button.
    virtual void didCancelRecordingVoiceAction(const std::shared_ptr<platform::ui::View>& recordView) {}
    // Released on the button.
    virtual void didFinishRecoingVoiceAction(const std::shared_ptr<platform::ui::View>& recordView) {}
    // The finger left the button, or came back onto it.
    virtual void didDragOutsideAction(const std::shared_ptr<platform::ui::View>& recordView) {}
    virtual void didDragInsideAction(const std::shared_ptr<platform::ui::View>& recordView) {}

    virtual bool respondsTo(Method) const { return true; }
};
