#pragma once

#include "platform/ui/TextField.h"

#include <cstddef>
#include <string>

// A text field that keeps a bank-card number readable while it is typed or pasted: only the
// digits stay, grouped in fours by single spaces, with the caret kept behind the same digit;
// a change that would bring the number past 19 digits is refused, text and selection going
// back to what they were before it. The field is its own delegate. Offsets count UTF-16
// units, as the field's selection does. Main thread.
class TSRBankCardFormatTextField : public platform::ui::TextField, public platform::ui::TextFieldDelegate {
public:
    static constexpr std::size_t kMaximumDigits = 19;

    explicit TSRBankCardFormatTextField(const platform::ui::Rect& frame = {});

    const std::string& previousTextFieldContent() const { return previousTextFieldContent_; }
    platform::ui::Range previousSelection() const { return previousSelection_; }

    bool textFieldShouldChangeCharactersInRange(platform::ui::TextField&, platform::ui::Range range,
                                                const std::string& replacement) override;
    void reformatAsCardNumber(platform::ui::TextField& field);

    // The ASCII digits of `text`; `caret` moves left by each character dropped before it.
    static std::string removeNonDigits(const std::string& text, std::size_t& caret);
    // `digits` with a space before every fourth; `caret` moves right by each space put before
    // a position below it.
    static std::string insertSpacesEveryFourDigitsIntoString(const std::string& digits, std::size_t& caret);

private:
    std::string previousTextFieldContent_;
    platform::ui::Range previousSelection_;
};
