#pragma once

class DXChatBarMoreView;

// The receiver of the chat more panel's buttons: the chat screen. The panel calls a method only
// while the delegate answers respondsTo() for it; every delegate answers all three unless it
// says otherwise. Main thread.
class DXChatBarMoreViewDelegate {
public:
    enum class Method { MoreViewTakePicAction, MoreViewPhotoAction, EnterSecretGardenAction };

    virtual ~DXChatBarMoreViewDelegate() = default;
    // "拍照": take a photo with the camera.
    virtual void moreViewTakePicAction(DXChatBarMoreView& moreView) = 0;
    // "图片": pick a picture from the photo library.
    virtual void moreViewPhotoAction(DXChatBarMoreView& moreView) = 0;
    // "对方果园": visit the chat partner's orchard.
    virtual void enterSecretGardenAction(DXChatBarMoreView& moreView) = 0;
    virtual bool respondsTo(Method) const { return true; }
};
