/*
 * Reformats the text after each edit, in two steps that rely on each other. The delegate method
 * first saves the text and selection as they stand; the editing-changed action then strips, counts
 * and regroups the new text, or puts the saved state back.
 */
#include "unreached/TSRBankCardFormatTextField.h"

#include "platform/ui/Utf16.h"

TSRBankCardFormatTextField::TSRBankCardFormatTextField(const platform::ui::Rect& frame)
    : platform::ui::TextField(frame) {
    setDelegate(this);
    addTarget(this, &TSRBankCardFormatTextField::reformatAsCardNumber, platform::ui::ControlEvent::EditingChanged);
}

bool TSRBankCardFormatTextField::textFieldShouldChangeCharactersInRange(platform::ui::TextField&,
                                                                         platform::ui::Range,
                                                                         const std::string&) {
    previousTextFieldContent_ = text();
    previousSelection_ = selectedRange();
    return true;
}

std::string TSRBankCardFormatTextField::removeNonDigits(const std::string& text, std::size_t& caret) {
    const std::size_t original = caret;
    const std::u16string units = platform::ui::toUtf16(text);
    std::string digits;
    // The test uses the caret's starting value, as caret itself shrinks during the loop. For "1234
    // 5678" with the caret at 6, the space at 4 is dropped and the caret becomes 5.
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t c = units[i];
        if (c >= u'0' && c <= u'9') {
            digits.push_back(char(c));
        } else if (i < original) {
            --caret;
        }
    }
    return digits;
}

std::string TSRBankCardFormatTextField::insertSpacesEveryFourDigitsIntoString(const std::string& digits,
                                                                                std::size_t& caret) {
    const std::size_t original = caret;
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && i % 4 == 0) {
            grouped.push_back(' ');
            // With "12345" and the caret at 5, the space put before index 4 moves it to 6; a caret
            // at 4 stays in front of that space.
            if (i < original) ++caret;
        }
        grouped.push_back(digits[i]);
    }
    return grouped;
}

void TSRBankCardFormatTextField::reformatAsCardNumber(platform::ui::TextField&) {
    std::size_t caret = selectedRange().location;
    const std::string digits = removeNonDigits(text(), caret);
    // Digits are counted without spaces, so a full number of 19 shows as 23 characters.
    if (digits.size() > kMaximumDigits) {
        setText(previousTextFieldContent_);
        setSelectedRange(previousSelection_);
        return;
    }
    const std::string grouped = insertSpacesEveryFourDigitsIntoString(digits, caret);
    setText(grouped);
    setSelectedRange({caret, 0});
}
