/*
 * Hosts the emoji grid and relays its picks and send taps to a weakly held delegate, dropping them
 * once that is gone.
 */
#include "chat/DXFaceView.h"

#include <algorithm>

using platform::ui::Rect;

DXFaceView::DXFaceView(const Rect& frame) : View(frame) {
    // A frame of 320 by 200 gives the grid 310 by 190, placed at (5, 5).
    facialView_ = std::make_shared<FacialView>(
        Rect(kInset, kInset, frame.width() - 2 * kInset, bounds().height() - 2 * kInset));
    facialView_->loadFacialView(1, {kFaceSide, kFaceSide});
    facialView_->setDelegate(this);
    addSubview(facialView_);
}

bool DXFaceView::stringIsFace(const std::string& string) const {
    const auto& tags = facialView_->emojiTags();
    return std::find(tags.begin(), tags.end(), string) != tags.end();
}

void DXFaceView::selectedFacialView(int index) {
    if (auto delegate = delegate_.lock()) delegate->selectedFacialViewIsDelete(index, false);
}

void DXFaceView::sendFace() {
    if (auto delegate = delegate_.lock()) delegate->sendFace();
}
