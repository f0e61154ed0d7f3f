#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"

#include <memory>
#include <string>

// A text view with a grey placeholder in its top-left corner, shown while it holds no text:
// typing hides it, and so does text set through setText(). The placeholder is cut to one line
// of 17 points, whatever its length. Main thread.
class TSRTextView : public platform::ui::TextView {
public:
    explicit TSRTextView(const platform::ui::Rect& frame = {});

    const std::string& placehoder() const { return placehoder_; }
    void setPlacehoder(std::string placeholder);
    const platform::ui::Color& placehoderColor() const { return placehoderColor_; }
    void setPlacehoderColor(const platform::ui::Color& color);
    platform::ui::Label* placehoderLabel() const { return placehoderLabel_.lock().get(); }

    // Also the placeholder's font.
    void setFont(const platform::ui::Font& font);
    // Shows or hides the placeholder as typing does.
    void setText(std::string text);
    void textDidChange();

    void layoutSubviews() override;

private:
    std::string placehoder_;
    platform::ui::Color placehoderColor_ = platform::ui::Color::lightGray();
    std::weak_ptr<platform::ui::Label> placehoderLabel_;
    platform::ObserverToken textObserver_;
};
