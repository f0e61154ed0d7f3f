#pragma once

#include "platform/foundation/WeakRef.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

class ActionSheet;

// Hears an action sheet's button taps and its showing and dismissal (empty defaults).
class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(ActionSheet&, int buttonIndex) {}
    virtual void actionSheetCancel(ActionSheet&) {}
    virtual void willPresentActionSheet(ActionSheet&) {}
    virtual void didPresentActionSheet(ActionSheet&) {}
    virtual void actionSheetWillDismissWithButtonIndex(ActionSheet&, int buttonIndex) {}
    virtual void actionSheetDidDismissWithButtonIndex(ActionSheet&, int buttonIndex) {}
};

enum class ActionSheetStyle { Automatic, Default, BlackTranslucent, BlackOpaque };

// The platform's action sheet: a title and buttons rising from the bottom of the screen over a
// dimmed backdrop, in a window above the others. Button indexes: the destructive button first
// (when given), then the other buttons in order, then the cancel button. A tap on a button
// calls clicked, will-dismiss, and did-dismiss on the next turn. The sheet on screen holds
// itself; showing another replaces it (cancelled). Main thread.
class ActionSheet : public View {
public:
    ActionSheet(std::string title, WeakRef<ActionSheetDelegate> delegate = nullptr,
                std::optional<std::string> cancelButtonTitle = std::nullopt,
                std::optional<std::string> destructiveButtonTitle = std::nullopt,
                std::vector<std::string> otherButtonTitles = {});
    static std::shared_ptr<ActionSheet> create(std::string title, WeakRef<ActionSheetDelegate> delegate = nullptr,
                                               std::optional<std::string> cancelButtonTitle = std::nullopt,
                                               std::optional<std::string> destructiveButtonTitle = std::nullopt,
                                               std::vector<std::string> otherButtonTitles = {});

    const std::string& title() const { return title_; }
    void setTitle(std::string t) { title_ = std::move(t); rebuild(); }
    void setDelegate(WeakRef<ActionSheetDelegate> d) { delegate_ = std::move(d); }
    ActionSheetDelegate* delegate() const { return delegate_.get(); }
    void setOnButton(std::function<void(ActionSheet&, int)> f) { onButton_ = std::move(f); }
    ActionSheetStyle actionSheetStyle() const { return style_; }
    void setActionSheetStyle(ActionSheetStyle s) { style_ = s; }

    int addButtonWithTitle(std::string title);
    int numberOfButtons() const { return static_cast<int>(buttons_.size()); }
    std::string buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return cancelIndex_; }
    void setCancelButtonIndex(int i) { cancelIndex_ = i; rebuild(); }
    int destructiveButtonIndex() const { return destructiveIndex_; }
    void setDestructiveButtonIndex(int i) { destructiveIndex_ = i; rebuild(); }
    int firstOtherButtonIndex() const;
    Button* buttonAt(int index) const;

    // Shows the sheet over the screen (the view names where it was asked from).
    void showInView(View* view);
    void dismissWithClickedButtonIndex(int index, bool animated);
    bool isVisible() const;

    static ActionSheet* visibleSheet();

    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override;

private:
    void rebuild();
    void dismiss(int index, bool clicked);

    std::string title_;
    WeakRef<ActionSheetDelegate> delegate_;
    std::function<void(ActionSheet&, int)> onButton_;
    std::vector<std::string> buttons_;
    int cancelIndex_ = -1;
    int destructiveIndex_ = -1;
    ActionSheetStyle style_ = ActionSheetStyle::Automatic;
    // The title stands on a panel of its own, above the buttons, like them.
    std::shared_ptr<View> titlePanel_;
    std::shared_ptr<Label> titleLabel_;
    std::vector<std::shared_ptr<Button>> buttonViews_;
    bool dismissing_ = false;
    bool closing_ = false;
};

}  // namespace platform::ui
