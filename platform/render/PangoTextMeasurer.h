#pragma once

#include "platform/render/PangoText.h"
#include "platform/ui/TextMeasurer.h"

namespace platform::render {

// The text measurer for real runs and snapshots: measures with the same Pango layouts the
// renderer draws, so labels sized to fit their text show all of it. Install it with
// installPangoTextMeasurer() (the window host and the snapshot tool do). Main thread.
class PangoTextMeasurer final : public ui::TextMeasurer {
public:
    explicit PangoTextMeasurer(PangoText& text = PangoText::shared()) : text_(text) {}

    ui::Size measure(const ui::AttributedString& text, const ui::Font& font, ui::Size bounds,
                     const ui::TextLayoutOptions& options) const override;
    double lineHeight(const ui::Font& font) const override;
    std::vector<std::string> shownLines(const ui::AttributedString& text, const ui::Font& font, ui::Size bounds,
                                        const ui::TextLayoutOptions& options) const override;

private:
    PangoText& text_;
};

// Makes PangoTextMeasurer the process's measurer.
void installPangoTextMeasurer();

}  // namespace platform::render
