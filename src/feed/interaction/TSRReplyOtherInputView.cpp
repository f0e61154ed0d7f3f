/*
 * Extends the comment bar for replies: sent text goes to an owner that answers respondsTo() for
 * it, while the closing notice goes to an owner that still exists.
 */
#include "feed/interaction/TSRReplyOtherInputView.h"

TSRReplyOtherInputView::TSRReplyOtherInputView(const platform::ui::Rect& frame, platform::ui::View& aboveView)
    : TSRReplyInputView(frame, aboveView, "回复...") {}

void TSRReplyOtherInputView::handOver(const std::string& text) {
    auto d = otherDelegate_.lock();
    if (d && d->respondsTo(TSRReplyOtherInputDelegate::Method::SecondReplyInputWithReply)) d->secondReplyInputWithReply(text);
}

void TSRReplyOtherInputView::closed() {
    if (auto d = otherDelegate_.lock()) d->destorySeondInputView();
}
