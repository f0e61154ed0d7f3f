#pragma once

#include "feed/interaction/TSRReplyInputView.h"
#include "feed/interaction/TSRReplyOtherInputDelegate.h"

// The reply bar of the status detail: the comment bar answering a first-level comment, with
// the placeholder "回复...", its text handed only to an owner that takes it, and the keyboard
// let go only when the emoji board comes. Main thread.
class TSRReplyOtherInputView final : public TSRReplyInputView {
public:
    TSRReplyOtherInputView(const platform::ui::Rect& frame, platform::ui::View& aboveView);

    void setDelegate(platform::WeakRef<TSRReplyOtherInputDelegate> delegate) { otherDelegate_ = std::move(delegate); }

protected:
    void handOver(const std::string& text) override;
    void closed() override;
    bool resignsBeforeToggle() const override { return false; }

private:
    platform::WeakRef<TSRReplyOtherInputDelegate> otherDelegate_;
};
