/*
 * Builds the bar's view tree once, then relays between its text field and a weakly held delegate.
 * The field asks and tells the bar about beginning, ending, changing and returning as its
 * TextFieldDelegate, while finished text changes arrive through an EditingChanged action. With no
 * live delegate, notifications are dropped and the yes/no questions answer yes, so the bar works
 * on its own.
 */
#include "platform/ui/SearchBar.h"

#include "platform/ui/ImageView.h"

namespace platform::ui {

// The height passed in is replaced by kHeight, and a width of zero or less becomes 320: a default
// Rect gives a bar of 320 by 44.
SearchBar::SearchBar(const Rect& frame) : View({frame.origin, {frame.width() > 0 ? frame.width() : 320, kHeight}}) {
    content_ = std::make_shared<View>(bounds());
    content_->setAutoresizingMask(Autoresizing::FlexibleSize);
    background_ = std::make_shared<ImageView>(bounds());
    background_->setAutoresizingMask(Autoresizing::FlexibleSize);
    field_ = std::make_shared<TextField>();
    field_->setBorderStyle(TextBorderStyle::RoundedRect);
    field_->setFont(Font::systemFont(14));
    field_->setClearButtonMode(TextFieldViewMode::WhileEditing);
    field_->setReturnKeyType(ReturnKeyType::Search);
    field_->setAccessibilityIdentifier("searchField");
    field_->setDelegate(this);
    field_->addAction([this](Control&) {
        if (auto d = delegate_.lock()) d->searchBarTextDidChange(*this, field_->text());
    }, ControlEvent::EditingChanged);
    cancel_ = std::make_shared<Button>(Rect{}, ButtonType::System);
    cancel_->setTitle("取消");
    cancel_->setHidden(true);
    cancel_->addAction([this](Control&) {
        if (auto d = delegate_.lock()) d->searchBarCancelButtonClicked(*this);
    }, ControlEvent::TouchUpInside);
    addSubview(content_);
    content_->addSubview(background_);
    // The cancel button goes in before the field, which keeps the field last among content_'s
    // subviews.
    content_->addSubview(cancel_);
    content_->addSubview(field_);
}

void SearchBar::setShowsCancelButton(bool shows, bool) {
    showsCancel_ = shows;
    cancel_->setHidden(!shows);
    setNeedsLayout();
}

// The cast holds because the constructor makes background_ an ImageView and nothing replaces it.
void SearchBar::setBackgroundImage(std::shared_ptr<const Image> i) {
    static_cast<ImageView*>(background_.get())->setImage(std::move(i));
}

void SearchBar::layoutSubviews() {
    Rect b = bounds();
    content_->setFrame(b);
    // Space kept free to the right of the field. In a 320 wide bar with a 40 wide cancel button it
    // grows from 8 to 56: the field runs from 8 to 264 and the button from 272 to 312.
    double right = 8;
    if (showsCancel_) {
        Size s = cancel_->sizeThatFits({});
        cancel_->setFrame({b.width() - s.width - 8, (b.height() - 30) / 2, s.width, 30});
        right += s.width + 8;
    }
    field_->setFrame({8, (b.height() - 28) / 2, b.width() - 8 - right, 28});
}

void SearchBar::drawRect(GraphicsContext& ctx, const Rect&) {
    ctx.fillRect(bounds(), barTint_.value_or(Color::grey(0.79)));
}

bool SearchBar::textFieldShouldBeginEditing(TextField&) {
    auto d = delegate_.lock();
    return !d || d->searchBarShouldBeginEditing(*this);
}

void SearchBar::textFieldDidBeginEditing(TextField&) {
    if (auto d = delegate_.lock()) d->searchBarTextDidBeginEditing(*this);
}

bool SearchBar::textFieldShouldEndEditing(TextField&) {
    auto d = delegate_.lock();
    return !d || d->searchBarShouldEndEditing(*this);
}

void SearchBar::textFieldDidEndEditing(TextField&) {
    if (auto d = delegate_.lock()) d->searchBarTextDidEndEditing(*this);
}

bool SearchBar::textFieldShouldChangeCharactersInRange(TextField&, Range range, const std::string& text) {
    auto d = delegate_.lock();
    return !d || d->searchBarShouldChangeTextInRange(*this, range, text);
}

bool SearchBar::textFieldShouldReturn(TextField&) {
    if (auto d = delegate_.lock()) d->searchBarSearchButtonClicked(*this);
    return false;
}

}  // namespace platform::ui
