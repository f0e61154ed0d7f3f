#pragma once

#include <string>

class NvEmojiLabel;

// The kinds of link an emoji label can mark, in their scanning order.
enum class NvEmojiLabelLinkType : int { URL = 0, PhoneNumber = 1, Email = 2, At = 3, PoundSign = 4 };

// The receiver of taps on the links an emoji label marks. The label calls it only while it
// answers respondsTo(). Main thread.
class NvEmojiLabelDelegate {
public:
    enum class Method { NvEmojiLabelDidSelectLink };

    virtual ~NvEmojiLabelDelegate() = default;
    // A marked link was tapped: its text and kind.
    virtual void nvEmojiLabelDidSelectLink(NvEmojiLabel& label, const std::string& link, NvEmojiLabelLinkType type) {}
    virtual bool respondsTo(Method) const { return true; }
};
