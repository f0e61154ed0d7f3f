/*
 * Forwards each touch phase of a table to a weakly held delegate. The base table always handles
 * the touch first, so the delegate sees the table's state after scrolling or selection has reacted
 * to it.
 */
#include "feed/interaction/TouchTableView.h"

void TouchTableView::touchesBegan(const platform::ui::Touches& touches, const platform::ui::Event& event) {
    TableView::touchesBegan(touches, event);
    // The lock keeps the delegate alive for the length of the call, and gives null once its owner
    // is gone; then the touch ends with the table's own handling.
    auto d = touchDelegate_.lock();
    if (d && d->respondsTo(TouchTableViewDelegate::Method::TouchesBegan)) d->tableViewTouchesBegan(*this, touches, event);
}

void TouchTableView::touchesMoved(const platform::ui::Touches& touches, const platform::ui::Event& event) {
    TableView::touchesMoved(touches, event);
    auto d = touchDelegate_.lock();
    if (d && d->respondsTo(TouchTableViewDelegate::Method::TouchesMoved)) d->tableViewTouchesMoved(*this, touches, event);
}

void TouchTableView::touchesEnded(const platform::ui::Touches& touches, const platform::ui::Event& event) {
    TableView::touchesEnded(touches, event);
    auto d = touchDelegate_.lock();
    if (d && d->respondsTo(TouchTableViewDelegate::Method::TouchesEnded)) d->tableViewTouchesEnded(*this, touches, event);
}

void TouchTableView::touchesCancelled(const platform::ui::Touches& touches, const platform::ui::Event& event) {
    TableView::touchesCancelled(touches, event);
    auto d = touchDelegate_.lock();
    if (d && d->respondsTo(TouchTableViewDelegate::Method::TouchesCancelled))
        d->tableViewTouchesCancelled(*this, touches, event);
}
