#include "reimbursement/UITouchScrollView.h"

void UITouchScrollView::touchesBegan(const platform::ui::Touches& touches, const platform::ui::Event& event) {
    // A touch that starts while the content moves belongs to the scrolling alone.
    if (!isDragging()) {
        if (auto* next = nextResponder()) next->touchesBegan(touches, event);
    }
    ScrollView::touchesBegan(touches, event);
}
