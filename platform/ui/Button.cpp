/*
 * Keeps a button's title, colours and images per control state and shows those of the current
 * state in three subviews. Setters store a value and call update, which also runs on state and
 * tint changes; it resolves each value, hands it to the label and image views and asks for layout.
 * layoutSubviews then takes the frames from the overridable rectangle methods. Image and title are
 * placed as one group, each computing its position from the other's size.
 */
#include "platform/ui/Button.h"

#include "platform/ui/Image.h"

#include <cmath>

namespace platform::ui {

Button::Button(const Rect& frame, ButtonType type) : Control(frame), type_(type) {
    background_ = std::make_shared<ImageView>();
    imageView_ = std::make_shared<ImageView>();
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(Font::systemFont(15));
    titleLabel_->lineBreak_ = LineBreakMode::TruncateMiddle;
    // The background is added first so that it lies beneath the image and the title.
    addSubview(background_);
    addSubview(imageView_);
    addSubview(titleLabel_);
    if (type_ == ButtonType::DetailDisclosure || type_ == ButtonType::InfoLight || type_ == ButtonType::InfoDark ||
        type_ == ButtonType::ContactAdd) {
        // A caller's own size is kept; only an empty frame gets the 22 x 22 default.
        if (frame.size == Size{}) setFrame({frame.origin, {22, 22}});
    }
    update();
}

std::shared_ptr<Button> Button::withType(ButtonType type) { return std::make_shared<Button>(Rect{}, type); }

// No value removes the state's own title, and lookup then falls back to the normal one. An empty
// string is a value, so it blanks the title in that state.
void Button::setTitle(std::optional<std::string> title, unsigned state) {
    store(titles_, state, std::move(title));
    update();
}

std::optional<std::string> Button::title(unsigned state) const {
    if (auto* t = lookup(titles_, state)) return *t;
    return std::nullopt;
}

void Button::setAttributedTitle(std::optional<AttributedString> title, unsigned state) {
    store(attributedTitles_, state, std::move(title));
    update();
}

void Button::setTitleColor(std::optional<Color> color, unsigned state) {
    store(titleColors_, state, std::move(color));
    update();
}

Color Button::titleColor(unsigned state) const {
    // A colour set for the normal state also wins here for disabled and highlighted; the defaults
    // below apply when neither entry exists.
    if (auto* c = lookup(titleColors_, state)) return *c;
    if (type_ == ButtonType::Custom) return Color::white();
    Color tint = tintColor();
    // Tested before Highlighted, so a button in both states is grey.
    if (state & ControlState::Disabled) return Color::grey(0.5, 1);
    if (state & ControlState::Highlighted) return tint.withAlpha(0.2);
    return tint;
}

void Button::setTitleShadowColor(std::optional<Color> color, unsigned state) {
    store(shadowColors_, state, std::move(color));
    update();
}

void Button::setImage(std::shared_ptr<const Image> image, unsigned state) {
    // A null image is turned into no value: stored as a null pointer it would hide the normal
    // image instead of falling back to it.
    store(images_, state, image ? std::optional(std::move(image)) : std::nullopt);
    update();
}

std::shared_ptr<const Image> Button::image(unsigned state) const {
    return imageFor(images_, state);
}

void Button::setBackgroundImage(std::shared_ptr<const Image> image, unsigned state) {
    store(backgrounds_, state, image ? std::optional(std::move(image)) : std::nullopt);
    update();
}

std::shared_ptr<const Image> Button::backgroundImage(unsigned state) const {
    return imageFor(backgrounds_, state);
}

std::string Button::currentTitle() const {
    // An attributed title wins even through the fallback: one set for normal hides a plain title
    // set for highlighted. update makes the same choice.
    if (auto* a = lookup(attributedTitles_, state())) return a->string();
    return title(state()).value_or(std::string());
}

void Button::stateDidChange() { update(); }
void Button::tintColorDidChange() { update(); }

void Button::update() {
    unsigned s = state();
    if (auto* a = lookup(attributedTitles_, s)) titleLabel_->setAttributedText(*a);
    else titleLabel_->setText(title(s).value_or(std::string()));
    titleLabel_->setTextColor(titleColor(s));
    if (auto* c = lookup(shadowColors_, s)) titleLabel_->setShadowColor(*c);
    else titleLabel_->setShadowColor(std::nullopt);
    imageView_->setImage(image(s));
    background_->setImage(backgroundImage(s));
    // Without an image of its own for the state, a highlighted or disabled image is dimmed.
    bool dim = ((s & ControlState::Highlighted) && adjustsImageHighlighted_) ||
               ((s & ControlState::Disabled) && adjustsImageDisabled_);
    // count looks for the exact combination of state bits, while image(s) falls back to normal. An
    // image set for highlighted alone is thus not used when the button is highlighted and
    // selected, and the normal one is shown dimmed.
    imageView_->setAlpha(dim && !images_.count(s) ? 0.6 : 1.0);
    setNeedsLayout();
    setNeedsDisplay();
}

Rect Button::backgroundRectForBounds(const Rect& b) const { return b; }

Rect Button::contentRectForBounds(const Rect& b) const { return b.inset(contentInsets_); }

Size Button::titleSize() const {
    if (titleLabel_->text().empty()) return {};
    return titleLabel_->sizeThatFits({0, 0});
}

Rect Button::imageRectForContentRect(const Rect& c) const {
    auto img = currentImage();
    if (!img) return {c.midX(), c.midY(), 0, 0};
    Rect r = c.inset(imageInsets_);
    Size is = img->size();
    Size ts = titleSize();
    double w = std::min(is.width, r.width()), h = std::min(is.height, r.height());
    double x = 0, y = 0;
    switch (contentHorizontalAlignment()) {
    case ContentHorizontalAlignment::Left: x = r.minX(); break;
    case ContentHorizontalAlignment::Right: x = r.maxX() - w - ts.width; break;
    case ContentHorizontalAlignment::Fill: x = r.minX(); w = std::max(0.0, r.width() - ts.width); break;
    // Centres image and title together: in 100 units from 0, with an image of 20 and a title of
    // 40, the image starts at 50 - 30 = 20 and the title, by the matching case in
    // titleRectForContentRect, at 40.
    default: x = r.midX() - (w + ts.width) / 2; break;
    }
    placeVertically(r, y, h);
    return {x, y, w, h};
}

// `h` goes in as the wanted height and changes only for Fill. Centred, a height of 20 in a 44 high
// rectangle from 0 gives y = 22 - 10 = 12.
void Button::placeVertically(const Rect& r, double& y, double& h) const {
    switch (contentVerticalAlignment()) {
    case ContentVerticalAlignment::Top: y = r.minY(); break;
    case ContentVerticalAlignment::Bottom: y = r.maxY() - h; break;
    case ContentVerticalAlignment::Fill: y = r.minY(); h = r.height(); break;
    default: y = r.midY() - h / 2; break;
    }
}

Rect Button::titleRectForContentRect(const Rect& c) const {
    if (titleLabel_->text().empty()) return {c.midX(), c.midY(), 0, 0};
    Rect r = c.inset(titleInsets_);
    auto img = currentImage();
    double iw = img ? std::min(img->size().width, r.width()) : 0;
    Size ts = titleSize();
    // A title that may take several lines wraps within the room beside the image, and its
    // frame holds all its lines.
    if (titleLabel_->numberOfLines() != 1 && ts.width > r.width() - iw) {
        // With 100 units of room, an image of 20 and a title 150 wide, the label is measured again
        // at a width of 80, which gives the height of the wrapped lines.
        ts = titleLabel_->sizeThatFits({std::max(0.0, r.width() - iw), 0});
    }
    // Insets larger than the content can make r.width() negative; the outer max keeps the title's
    // width at zero or more.
    double w = std::max(0.0, std::min(ts.width, r.width() - iw));
    double h = std::min(ts.height, r.height());
    double x = 0, y = 0;
    switch (contentHorizontalAlignment()) {
    case ContentHorizontalAlignment::Left: x = r.minX() + iw; break;
    case ContentHorizontalAlignment::Right: x = r.maxX() - w; break;
    case ContentHorizontalAlignment::Fill: x = r.minX() + iw; w = std::max(0.0, r.width() - iw); break;
    default: x = r.midX() - (iw + w) / 2 + iw; break;
    }
    placeVertically(r, y, h);
    return {x, y, w, h};
}

void Button::layoutSubviews() {
    Rect b = bounds();
    background_->setFrame(backgroundRectForBounds(b));
    // Both rectangles must come from the same content rectangle, or image and title would no
    // longer line up.
    Rect content = contentRectForBounds(b);
    imageView_->setFrame(imageRectForContentRect(content));
    titleLabel_->setFrame(titleRectForContentRect(content));
}

// Ignores the offered size. Title and image widths add up while the taller one sets the height,
// and the background image acts as a minimum: content of 80 x 20 over a 100 x 29 background gives
// 100 x 29, or 100 x 30 for a System button. Only the content insets count; title and image insets
// don't.
Size Button::sizeThatFits(Size) const {
    Size ts = titleSize();
    auto img = currentImage();
    Size is = img ? img->size() : Size{};
    auto bg = currentBackgroundImage();
    Size bs = bg ? bg->size() : Size{};
    double w = ts.width + is.width + contentInsets_.left + contentInsets_.right;
    double h = std::max(ts.height, is.height) + contentInsets_.top + contentInsets_.bottom;
    if (type_ == ButtonType::System && h < 30) h = 30;
    return {std::max(w, bs.width), std::max(h, bs.height)};
}

std::string Button::debugDetails() const {
    std::string s = Control::debugDetails();
    // Names the background shown for the current state, including one taken from the normal state.
    if (auto bg = currentBackgroundImage()) s += " background=" + bg->name();
    return s;
}

}  // namespace platform::ui
