#pragma once

#include "friends/QzAlertViewDelegate.h"

#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class TSRUITextField;

// The modal dialog of the friends features: a full-window view that dims what lies behind it
// and shows a white panel in the middle with a title, an optional content view, a message or
// the fruit-count controls, and one or two buttons. Four layouts: the message dialog, the gift
// and ask amount dialogs (minus, count, plus; minus stops at 1, a typed count above 500 starts
// again from 1, plus has no limit) and the confirm-again dialog. The choice comes back through
// the completion (once, with `cancelled`) and, in the fruit layouts, through the delegate.
// Dialogs are shown through QzAlertViewQueue, which keeps only the newest on screen, in an
// alert-level window of its own that is hidden again once no dialog is left. Made by the
// factories; main thread.
class QzAlertView : public platform::ui::View {
public:
    using Text = std::optional<std::string>;
    using Completion = std::function<void(bool cancelled)>;

    enum class Kind { Message, Gift, Ask, ConfirmAgain };
    // What closed the dialog.
    enum class Sender { CancelButton, OtherButton, BackgroundTap };

    static constexpr int kMaximumCount = 500;

    // The message dialog.
    static std::shared_ptr<QzAlertView> initAlertWithTitle(const Text& title, const Text& message,
                                                           const Text& cancelTitle, const Text& otherTitle,
                                                           std::shared_ptr<platform::ui::View> contentView,
                                                           Completion completion);
    // The gift amount dialog.
    static std::shared_ptr<QzAlertView> initAlertWithTitle(const Text& title, const Text& subButton,
                                                           const Text& addButton, const Text& number,
                                                           const Text& textField, const Text& cancelTitle,
                                                           const Text& otherTitle,
                                                           std::shared_ptr<platform::ui::View> contentView,
                                                           Completion completion);
    // The ask amount dialog.
    static std::shared_ptr<QzAlertView> initAlertWithAskForTitle(const Text& title, const Text& subButton,
                                                                 const Text& addButton, const Text& number,
                                                                 const Text& textField, const Text& cancelTitle,
                                                                 const Text& otherTitle,
                                                                 std::shared_ptr<platform::ui::View> contentView,
                                                                 Completion completion);
    // The confirm-again dialog (the message layout; its other button confirms a gift).
    static std::shared_ptr<QzAlertView> initAlertWithTitle1(const Text& title, const Text& message,
                                                            const Text& cancelTitle, const Text& otherTitle,
                                                            std::shared_ptr<platform::ui::View> contentView,
                                                            Completion completion);

    // Build, show and return. The first three message forms use the string-table text of "Ok"
    // as the cancel title.
    static std::shared_ptr<QzAlertView> showAlertWithTitle(const Text& title);
    static std::shared_ptr<QzAlertView> showAlertWithTitle(const Text& title, const Text& message);
    static std::shared_ptr<QzAlertView> showAlertWithTitle(const Text& title, const Text& message,
                                                           Completion completion);
    static std::shared_ptr<QzAlertView> showAlertWithTitle(const Text& title, const Text& message,
                                                           const Text& cancelTitle, Completion completion);
    static std::shared_ptr<QzAlertView> showAlertWithTitle(const Text& title, const Text& message,
                                                           const Text& cancelTitle, const Text& otherTitle,
                                                           Completion completion);
    static std::shared_ptr<QzAlertView> showAlertWithTitle(const Text& title, const Text& message,
                                                           const Text& cancelTitle, const Text& otherTitle,
                                                           std::shared_ptr<platform::ui::View> contentView,
                                                           Completion completion);
    static std::shared_ptr<QzAlertView> showAlertWithTitle(const Text& title, const Text& subButton,
                                                           const Text& addButton, const Text& number,
                                                           const Text& textField, const Text& cancelTitle,
                                                           const Text& otherTitle,
                                                           std::shared_ptr<platform::ui::View> contentView,
                                                           Completion completion);
    static std::shared_ptr<QzAlertView> showAlertWithAskForTitle(const Text& title, const Text& subButton,
                                                                 const Text& addButton, const Text& number,
                                                                 const Text& textField, const Text& cancelTitle,
                                                                 const Text& otherTitle,
                                                                 std::shared_ptr<platform::ui::View> contentView,
                                                                 Completion completion);
    static std::shared_ptr<QzAlertView> showAlertWithTitle1(const Text& title, const Text& message,
                                                            const Text& cancelTitle, const Text& otherTitle,
                                                            std::shared_ptr<platform::ui::View> contentView,
                                                            Completion completion);

    explicit QzAlertView(Kind kind);
    ~QzAlertView() override;

    // Hands the dialog to the queue, which puts it on screen.
    void show();
    // Queue only: on screen (topmost in the alert window, animated in) / off screen, kept.
    void _show();
    void hide();

    // Close actions.
    void dismiss(Sender sender);
    void determineAndCancel(Sender sender);
    void askFordetermineAndCancel(Sender sender);
    void determineAgain(Sender sender);
    // Closes unless already closing, tells the delegate of a confirmation through `confirmed`,
    // then runs the completion.
    void closeWith(Sender sender, const std::function<void(QzAlertViewDelegate&)>& confirmed);

    // Amount dialogs: the minus and plus buttons and each edit of the count field.
    void subFruitNumbers();
    void addFruitNumbers();
    void limitNumber();

    // The platform's reading of a number in text: leading spaces, a sign and leading digits;
    // 0 when there are none; clamped to the int range.
    static int intValue(const std::string& text);

    static platform::ui::Window* windowWithLevel(double level);
    static platform::ui::Rect adjustLabelFrameHeight(const platform::ui::Label& label);

    Kind kind() const { return kind_; }
    bool isVisible() const { return visible_; }
    bool isClosing() const { return closing_; }
    QzAlertViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(platform::WeakRef<QzAlertViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const Completion& completion() const { return completion_; }

    const std::shared_ptr<platform::ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::ui::View>& contentView() const { return contentView_; }
    const std::shared_ptr<platform::ui::Label>& messageLabel() const { return messageLabel_; }
    const std::shared_ptr<platform::ui::Button>& cancelButton() const { return cancelButton_; }
    const std::shared_ptr<platform::ui::Button>& otherButton() const { return otherButton_; }
    const std::shared_ptr<platform::ui::Button>& subButton() const { return subButton_; }
    const std::shared_ptr<platform::ui::Button>& addButton() const { return addButton_; }
    const std::shared_ptr<platform::ui::TextField>& numberLabel() const { return numberLabel_; }
    const std::shared_ptr<TSRUITextField>& inputTextField() const { return inputTextField_; }
    const std::shared_ptr<platform::ui::TapGestureRecognizer>& tap() const { return tap_; }
    platform::ui::Window* mainWindow() const { return mainWindow_.get(); }
    const std::shared_ptr<platform::ui::View>& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<platform::ui::View>& alertView() const { return alertView_; }

private:
    // The message layout (message and confirm-again dialogs) and the amount layout (gift and ask).
    static std::shared_ptr<QzAlertView> makeMessageAlert(Kind kind, const Text& title, const Text& message,
                                                         const Text& cancelTitle, const Text& otherTitle,
                                                         std::shared_ptr<platform::ui::View> contentView,
                                                         Completion completion);
    static std::shared_ptr<QzAlertView> makeAmountAlert(Kind kind, const Text& title, const Text& subButton,
                                                        const Text& addButton, const Text& number,
                                                        const Text& textField, const Text& cancelTitle,
                                                        const Text& otherTitle,
                                                        std::shared_ptr<platform::ui::View> contentView,
                                                        Completion completion);
    // Hands a built dialog to the queue and returns it.
    static std::shared_ptr<QzAlertView> shown(std::shared_ptr<QzAlertView> alert);
    void buildCommon(const Text& title, platform::ui::Rect titleFrame, double titleFontSize,
                     std::shared_ptr<platform::ui::View> contentView, double halfWidth);
    void buildMessage(const Text& message);
    void buildAmount(const Text& subTitle, const Text& addTitle, const Text& number, const Text& words);
    void buildButtons(const Text& cancelTitle, const Text& otherTitle);
    void finish(Completion completion);
    void setupGestures();
    void resizeViews();
    void showBackgroundView();
    void showAlertAnimation();
    void close();
    void dismissFromButton(Sender sender);

    Kind kind_;
    bool visible_ = false;
    bool closing_ = false;
    platform::WeakRef<QzAlertViewDelegate> delegate_;
    Completion completion_;
    platform::WeakRef<platform::ui::Window> mainWindow_;
    double y_ = 0;       // layout cursor
    double lineBottom_ = 0;

    std::shared_ptr<platform::ui::View> backgroundView_;
    std::shared_ptr<platform::ui::View> alertView_;
    std::shared_ptr<platform::ui::Label> titleLabel_;
    std::shared_ptr<platform::ui::View> contentView_;
    std::shared_ptr<platform::ui::Label> messageLabel_;
    std::shared_ptr<platform::ui::Button> cancelButton_;
    std::shared_ptr<platform::ui::Button> otherButton_;
    std::shared_ptr<platform::ui::Button> subButton_;
    std::shared_ptr<platform::ui::Button> addButton_;
    std::shared_ptr<platform::ui::TextField> numberLabel_;
    std::shared_ptr<TSRUITextField> inputTextField_;
    std::shared_ptr<platform::ui::TapGestureRecognizer> tap_;
};
