#pragma once

#include <string>

// The status detail, handed the text of its comment bar (TSRReplyInputView). Main thread.
class InputDelegate {
public:
    virtual ~InputDelegate() = default;
    // The plain text sent, custom emoji as their tags.
    virtual void firstReplyInputWithReply(const std::string& reply) = 0;
    // The bar has closed (after sending, or a tap on the dimmed screen).
    virtual void destoryFirstInputView() = 0;
};
