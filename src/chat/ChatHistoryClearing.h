#pragma once

#include <functional>
#include <string>

namespace platform::ui {
class ViewController;
}

// How a chat clears its history when its settings ask it to: with no message rows on screen a
// hint says there is nothing to clear; otherwise the user confirms ("prompt", "sureToDelete",
// buttons "cancel" and "ok"), and only on "ok" every message of the conversation with
// `chatter` is removed from the messaging client and `onCleared` runs (the chat empties its
// rows). Asynchronous: the alert answers later on the main loop. Main thread.
namespace ChatHistoryClearing {

void removeAllMessageInConversion(platform::ui::ViewController& screen, const std::string& chatter, bool isGroup,
                                  bool hasMessageRows, std::function<void()> onCleared);

}  // namespace ChatHistoryClearing
