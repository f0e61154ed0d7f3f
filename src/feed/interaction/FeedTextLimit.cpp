/*
 * Works out how long an edit would leave the text, and shows the alert for a refused one.
 */
#include "feed/interaction/FeedTextLimit.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Utf16.h"

#include <algorithm>

bool FeedTextLimit::accepts(std::size_t length, platform::ui::Range range, std::size_t replacementLength) {
    // Clamped to the text so the unsigned subtraction cannot wrap: with length 200, a range of 5
    // at 198 replaces 2.
    const std::size_t replaced = std::min(range.length, length - std::min(range.location, length));
    return length - replaced + replacementLength <= kMaximumLength;
}

bool FeedTextLimit::accepts(std::size_t length, platform::ui::Range range, std::string_view replacement) {
    return accepts(length, range, platform::ui::utf16Length(replacement));
}

void FeedTextLimit::showRefusal() {
    platform::ui::AlertView::create("字数不能超过200个字符", "", nullptr, std::string("确定"), {"取消"})->show();
}
