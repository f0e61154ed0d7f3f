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

class AlertView;
class TextField;

// Hears an alert's button taps and its showing and dismissal (empty defaults).
class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView&, int buttonIndex) {}
    virtual void alertViewCancel(AlertView&) {}
    virtual void willPresentAlertView(AlertView&) {}
    virtual void didPresentAlertView(AlertView&) {}
    virtual void alertViewWillDismissWithButtonIndex(AlertView&, int buttonIndex) {}
    virtual void alertViewDidDismissWithButtonIndex(AlertView&, int buttonIndex) {}
};

enum class AlertViewStyle { Default, SecureTextInput, PlainTextInput, LoginAndPasswordInput };

// The platform's alert: a title, a message and buttons (the cancel button, when given, is
// index 0; other buttons follow in order). Alerts are asynchronous: show() returns at once and
// a tap on a button reaches the delegate later. One alert is on screen at a time, in an alert
// window over everything (the other windows' tint dims); an alert shown while another is up
// waits its turn and appears once the earlier one has been dismissed. A tap on a button
// calls clicked, then will-dismiss; did-dismiss follows on the next turn of the main loop,
// and then the next waiting alert shows. Keep no reference: the queue holds the alert while it
// waits or shows. Main thread.
class AlertView : public View {
public:
    AlertView(std::string title, std::string message, WeakRef<AlertViewDelegate> delegate = nullptr,
              std::optional<std::string> cancelButtonTitle = std::nullopt, std::vector<std::string> otherButtonTitles = {});
    static std::shared_ptr<AlertView> create(std::string title, std::string message,
                                             WeakRef<AlertViewDelegate> delegate = nullptr,
                                             std::optional<std::string> cancelButtonTitle = std::nullopt,
                                             std::vector<std::string> otherButtonTitles = {});

    const std::string& title() const { return title_; }
    void setTitle(std::string t) { title_ = std::move(t); rebuild(); }
    const std::string& message() const { return message_; }
    void setMessage(std::string m) { message_ = std::move(m); rebuild(); }
    void setDelegate(WeakRef<AlertViewDelegate> d) { delegate_ = std::move(d); }
    AlertViewDelegate* delegate() const { return delegate_.get(); }
    // Runs after the delegate's clicked call (for callers that keep no delegate).
    void setOnButton(std::function<void(AlertView&, int)> f) { onButton_ = std::move(f); }

    int addButtonWithTitle(std::string title);
    int numberOfButtons() const { return static_cast<int>(buttons_.size()); }
    std::string buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return cancelIndex_; }
    void setCancelButtonIndex(int index) { cancelIndex_ = index; rebuild(); }
    int firstOtherButtonIndex() const;
    AlertViewStyle alertViewStyle() const { return style_; }
    void setAlertViewStyle(AlertViewStyle s);
    TextField* textFieldAtIndex(int index) const;
    Button* buttonAt(int index) const;

    void show();
    // Dismisses from code: will/did-dismiss with the index, no clicked call.
    void dismissWithClickedButtonIndex(int index, bool animated);
    bool isVisible() const;

    // The alert on screen, the ones waiting.
    static AlertView* visibleAlert();
    static std::vector<AlertView*> queuedAlerts();

    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;

private:
    void rebuild();
    void buttonTapped(int index);
    void dismiss(int index, bool clicked);
    static void presentNext();

    std::string title_;
    std::string message_;
    WeakRef<AlertViewDelegate> delegate_;
    std::function<void(AlertView&, int)> onButton_;
    std::vector<std::string> buttons_;
    int cancelIndex_ = -1;
    AlertViewStyle style_ = AlertViewStyle::Default;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> messageLabel_;
    std::vector<std::shared_ptr<Button>> buttonViews_;
    std::vector<std::shared_ptr<TextField>> fields_;
    bool dismissing_ = false;
    bool closing_ = false;
};

}  // namespace platform::ui
