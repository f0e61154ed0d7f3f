#pragma once

#include <string>

// The status detail, handed the text of its reply bar (TSRReplyOtherInputView). The text
// reaches only an owner that answers respondsTo() for it. Main thread.
class TSRReplyOtherInputDelegate {
public:
    enum class Method { SecondReplyInputWithReply };
    virtual ~TSRReplyOtherInputDelegate() = default;
    virtual bool respondsTo(Method) const { return false; }

    virtual void secondReplyInputWithReply(const std::string& reply) {}
    virtual void destorySeondInputView() = 0;
    // Declared for a reply with a tag; the bar never sends them.
    virtual void TSRReplyOtherInputWithReply(const std::string& reply, const std::string& appendTag) {}
    virtual void destoryOtherSelf() {}
};
