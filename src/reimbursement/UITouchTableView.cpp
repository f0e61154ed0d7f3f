/*
 * Forwards a touch's start to the next responder unless the table is being dragged, then handles
 * it as usual.
 */
#include "reimbursement/UITouchTableView.h"

void UITouchTableView::touchesBegan(const platform::ui::Touches& touches, const platform::ui::Event& event) {
    if (!isDragging()) {
        if (auto* next = nextResponder()) next->touchesBegan(touches, event);
    }
    TableView::touchesBegan(touches, event);
}
