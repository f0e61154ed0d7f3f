#pragma once

#include "platform/ui/TextField.h"

#include <memory>
#include <optional>
#include <string>

// Makes the profile form's rows: a 40-point text field with a faint underline, the 16-point
// system font, its text centred vertically and the clear button always shown. Stateless; main
// thread.
class InputText {
public:
    // `centerX` is the row's left edge.
    std::shared_ptr<platform::ui::TextField> setupWithtextY(double y, double centerX,
                                                            const std::optional<std::string>& point, double width) const;
};
