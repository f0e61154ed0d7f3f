#pragma once

#include "chat/FacialViewDelegate.h"

// The receiver of an input bar's emoji panel: the input bar. Main thread.
class DXFaceDelegate : public FacialViewDelegate {
public:
    // The emoji with that index (0 for "[em:1:]") was picked, or a delete key tapped.
    virtual void selectedFacialViewIsDelete(int index, bool isDelete) = 0;
    // The panel's send button was tapped.
    void sendFace() override = 0;
};
