/*
 * Declares a bar that is the delegate of its own text field and passes what it hears to an outer
 * delegate. Text and placeholder live in the field and are read and written through it, so there
 * is no second copy to keep in step. The bar itself stores what drawing and layout need, the tint
 * and the cancel flag, and asks for a redraw or layout when they change. First responder requests
 * go on to the field.
 */
#pragma once

#include "platform/foundation/WeakRef.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

class Image;
class SearchBar;

// Hears a search bar's editing, text changes and its search and cancel buttons.
class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    // The questions default to true, so a delegate that overrides nothing leaves editing
    // unrestricted.
    virtual bool searchBarShouldBeginEditing(SearchBar&) { return true; }
    virtual void searchBarTextDidBeginEditing(SearchBar&) {}
    virtual bool searchBarShouldEndEditing(SearchBar&) { return true; }
    virtual void searchBarTextDidEndEditing(SearchBar&) {}
    virtual bool searchBarShouldChangeTextInRange(SearchBar&, Range range, const std::string& text) { return true; }
    virtual void searchBarTextDidChange(SearchBar&, const std::string& searchText) {}
    virtual void searchBarSearchButtonClicked(SearchBar&) {}
    virtual void searchBarCancelButtonClicked(SearchBar&) {}
    virtual void searchBarSelectedScopeButtonIndexDidChange(SearchBar&, int index) {}
};

// A search field on a bar with an optional cancel button. Its first subview holds the
// background and, as its last subview, the text field (screens reach in for it there), whose
// edits reach the delegate as the search bar's. 44 points high. Main thread.
class SearchBar : public View, public TextFieldDelegate {
public:
    // The constructor applies this height whatever the given frame says.
    static constexpr double kHeight = 44;

    explicit SearchBar(const Rect& frame = {});

    std::string text() const { return field_->text(); }
    // From code: the delegate hears nothing.
    void setText(std::string text) { field_->setText(std::move(text)); }
    const std::string& placeholder() const { return field_->placeholder(); }
    void setPlaceholder(std::string p) { field_->setPlaceholder(std::move(p)); }
    bool showsCancelButton() const { return showsCancel_; }
    // The change is made at once, whatever animated says.
    void setShowsCancelButton(bool shows, bool animated = false);
    // Without a value the bar is drawn in drawRect's default grey.
    const std::optional<Color>& barTintColor() const { return barTint_; }
    void setBarTintColor(std::optional<Color> c) { barTint_ = std::move(c); setNeedsDisplay(); }
    void setBackgroundImage(std::shared_ptr<const Image> i);
    const std::vector<std::string>& scopeButtonTitles() const { return scopes_; }
    void setScopeButtonTitles(std::vector<std::string> titles) { scopes_ = std::move(titles); }
    int selectedScopeButtonIndex() const { return scope_; }
    void setSelectedScopeButtonIndex(int i) { scope_ = i; }

    void setDelegate(WeakRef<SearchBarDelegate> d) { delegate_ = std::move(d); }
    // A plain pointer that does not keep the delegate alive, so use it at once rather than storing
    // it.
    SearchBarDelegate* delegate() const { return delegate_.get(); }
    // The bar keeps ownership; the constructor creates the field and it is not replaced
    // afterwards.
    TextField* searchField() const { return field_.get(); }
    Button* cancelButton() const { return cancel_.get(); }

    bool becomeFirstResponder() override { return field_->becomeFirstResponder(); }
    bool resignFirstResponder() override { return field_->resignFirstResponder(); }
    void layoutSubviews() override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;

private:
    // Private here, yet the field still reaches them through the TextFieldDelegate interface.
    bool textFieldShouldBeginEditing(TextField&) override;
    void textFieldDidBeginEditing(TextField&) override;
    bool textFieldShouldEndEditing(TextField&) override;
    void textFieldDidEndEditing(TextField&) override;
    bool textFieldShouldChangeCharactersInRange(TextField&, Range range, const std::string& text) override;
    bool textFieldShouldReturn(TextField&) override;

    std::shared_ptr<View> content_;
    std::shared_ptr<View> background_;
    std::shared_ptr<TextField> field_;
    std::shared_ptr<Button> cancel_;
    // setShowsCancelButton changes this together with cancel_'s hidden state; the initial false
    // matches the constructor hiding the button. Layout reads this flag, not the button.
    bool showsCancel_ = false;
    std::optional<Color> barTint_;
    std::vector<std::string> scopes_;
    int scope_ = 0;
    // Weak because a delegate may own the bar, as SearchDisplayController does; a strong reference
    // would then form a cycle.
    WeakRef<SearchBarDelegate> delegate_;
};

}  // namespace platform::ui
