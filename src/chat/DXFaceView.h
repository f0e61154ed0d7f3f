#pragma once

#include "chat/DXFaceDelegate.h"
#include "chat/FacialView.h"
#include "chat/FacialViewDelegate.h"

#include "platform/foundation/WeakRef.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

// The emoji panel under an input bar: the custom emoji grid inset by 5 points, whose picks
// and send button it passes on to its own delegate. Input bars of the chat, the feed's
// comments and status composing use it. Made with std::make_shared; main thread.
class DXFaceView : public platform::ui::View, public FacialViewDelegate {
public:
    static constexpr double kFaceSide = 30;
    static constexpr double kInset = 5;

    explicit DXFaceView(const platform::ui::Rect& frame = {});

    const platform::WeakRef<DXFaceDelegate>& delegate() const { return delegate_; }
    void setDelegate(platform::WeakRef<DXFaceDelegate> delegate) { delegate_ = std::move(delegate); }

    // Whether the grid offers that tag ("[em:3:]").
    bool stringIsFace(const std::string& string) const;

    FacialView* facialView() const { return facialView_.get(); }

    // The grid's delegate.
    void selectedFacialView(int index) override;
    void sendFace() override;

private:
    platform::WeakRef<DXFaceDelegate> delegate_;
    std::shared_ptr<FacialView> facialView_;
};
