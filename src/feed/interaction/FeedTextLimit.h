#pragma once

#include "platform/ui/Geometry.h"

#include <cstddef>
#include <string_view>

// The 200-character limit of a status and of a comment or reply: an edit is accepted when the
// text it leaves is at most 200 characters long (UTF-16 units, a custom emoji counting one),
// whatever is typed, pasted over a selection or inserted from the emoji board; a refused edit
// shows the alert "字数不能超过200个字符" with "确定" and "取消". Main thread.
namespace FeedTextLimit {

inline constexpr std::size_t kMaximumLength = 200;

// Whether replacing `range` of a text `length` long with `replacement` (`replacementLength`
// units) stays within the limit.
bool accepts(std::size_t length, platform::ui::Range range, std::size_t replacementLength);
bool accepts(std::size_t length, platform::ui::Range range, std::string_view replacement);
void showRefusal();

}  // namespace FeedTextLimit
