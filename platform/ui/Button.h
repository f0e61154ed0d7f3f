#pragma once

#include "platform/ui/AttributedString.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform::ui {

class Image;

enum class ButtonType { Custom, System, DetailDisclosure, InfoLight, InfoDark, ContactAdd };

// A control with a title, an image and a background image per state (normal, highlighted,
// selected, disabled; a state without its own value shows the normal one). Its title label
// and image view are real subviews, laid out by the overridable rectangle methods; the
// background image sits beneath them. Main thread.
class Button : public Control {
public:
    explicit Button(const Rect& frame = {}, ButtonType type = ButtonType::Custom);
    static std::shared_ptr<Button> withType(ButtonType type);

    ButtonType buttonType() const { return type_; }

    void setTitle(std::optional<std::string> title, unsigned state = ControlState::Normal);
    std::optional<std::string> title(unsigned state) const;
    void setAttributedTitle(std::optional<AttributedString> title, unsigned state = ControlState::Normal);
    void setTitleColor(std::optional<Color> color, unsigned state = ControlState::Normal);
    Color titleColor(unsigned state) const;
    void setTitleShadowColor(std::optional<Color> color, unsigned state = ControlState::Normal);
    void setImage(std::shared_ptr<const Image> image, unsigned state = ControlState::Normal);
    std::shared_ptr<const Image> image(unsigned state) const;
    void setBackgroundImage(std::shared_ptr<const Image> image, unsigned state = ControlState::Normal);
    std::shared_ptr<const Image> backgroundImage(unsigned state) const;

    std::string currentTitle() const;
    Color currentTitleColor() const { return titleColor(state()); }
    std::shared_ptr<const Image> currentImage() const { return image(state()); }
    std::shared_ptr<const Image> currentBackgroundImage() const { return backgroundImage(state()); }

    Label* titleLabel() const { return titleLabel_.get(); }
    ImageView* imageView() const { return imageView_.get(); }

    EdgeInsets contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(const EdgeInsets& i) { contentInsets_ = i; setNeedsLayout(); }
    EdgeInsets titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(const EdgeInsets& i) { titleInsets_ = i; setNeedsLayout(); }
    EdgeInsets imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(const EdgeInsets& i) { imageInsets_ = i; setNeedsLayout(); }
    bool adjustsImageWhenHighlighted() const { return adjustsImageHighlighted_; }
    void setAdjustsImageWhenHighlighted(bool a) { adjustsImageHighlighted_ = a; }
    bool adjustsImageWhenDisabled() const { return adjustsImageDisabled_; }
    void setAdjustsImageWhenDisabled(bool a) { adjustsImageDisabled_ = a; }
    bool showsTouchWhenHighlighted() const { return showsTouch_; }
    void setShowsTouchWhenHighlighted(bool s) { showsTouch_ = s; }

    // Layout hooks (screens override them to place title and image themselves).
    virtual Rect backgroundRectForBounds(const Rect& bounds) const;
    virtual Rect contentRectForBounds(const Rect& bounds) const;
    virtual Rect titleRectForContentRect(const Rect& contentRect) const;
    virtual Rect imageRectForContentRect(const Rect& contentRect) const;

    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override;
    void tintColorDidChange() override;
    std::string debugDetails() const override;

protected:
    void stateDidChange() override;

private:
    template <class T>
    static const T* lookup(const std::map<unsigned, T>& m, unsigned state) {
        if (auto it = m.find(state); it != m.end()) return &it->second;
        if (auto it = m.find(ControlState::Normal); it != m.end()) return &it->second;
        return nullptr;
    }
    // Keeps the value for the state, or forgets the state's own value when there is none.
    template <class T>
    static void store(std::map<unsigned, T>& m, unsigned state, std::optional<T> value) {
        if (value) m[state] = std::move(*value);
        else m.erase(state);
    }
    static std::shared_ptr<const Image> imageFor(const std::map<unsigned, std::shared_ptr<const Image>>& m,
                                                 unsigned state) {
        auto* i = lookup(m, state);
        return i ? *i : nullptr;
    }
    void update();
    Size titleSize() const;
    // The top `y` and height `h` of content of height `h` in `r`, by the vertical alignment.
    void placeVertically(const Rect& r, double& y, double& h) const;

    ButtonType type_;
    std::shared_ptr<ImageView> background_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<Label> titleLabel_;
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, AttributedString> attributedTitles_;
    std::map<unsigned, Color> titleColors_;
    std::map<unsigned, Color> shadowColors_;
    std::map<unsigned, std::shared_ptr<const Image>> images_;
    std::map<unsigned, std::shared_ptr<const Image>> backgrounds_;
    EdgeInsets contentInsets_, titleInsets_, imageInsets_;
    bool adjustsImageHighlighted_ = true;
    bool adjustsImageDisabled_ = true;
    bool showsTouch_ = false;
};

}  // namespace platform::ui
