#pragma once

// What the chat settings ask of the chat that opened them. Held weakly; the method has an
// empty default, and respondsTo tells whether the chat implements it (the settings do nothing
// when it does not).
class TSRChatOptionViewControllerDelegate {
public:
    enum class Method { RemoveAllMessageInConversion };
    virtual ~TSRChatOptionViewControllerDelegate() = default;
    virtual bool respondsTo(Method) const { return false; }

    // Clears the chat's history (the chat asks the user to confirm).
    virtual void removeAllMessageInConversion() {}
};
