#pragma once

#include "core/TSRStepper.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The client's own modal dialog: a white card over a dimmed backdrop on the topmost screen,
// dropping in from above with a slight tilt and leaving through the bottom edge, tilted
// towards the side of the button that closed it. Three layouts: confirmation (title,
// scrolling content, one or two buttons, close button), icon (top title, icon from a URL,
// content beside it, buttons) and purchase (quantity of fruit with a stepper and the amount
// payable; the dialog stays where it rests while the number pad is up, and a tap on it outside
// the field puts the pad away).
// Callbacks take nothing; a caller that needs the quantity keeps the dialog and reads
// qualityTF and moneyLabel. Made with std::make_shared then one of the layout methods, or
// the create helpers. Main thread.
class XDAlertView : public platform::ui::View, public platform::ui::TextFieldDelegate {
public:
    using Block = std::function<void()>;

    explicit XDAlertView(const platform::ui::Rect& frame = {});
    ~XDAlertView() override;

    // The confirmation dialog; no left title shows the right button alone.
    static std::shared_ptr<XDAlertView> initWithTitle(const std::string& title, const std::string& contentText,
                                                      const std::optional<std::string>& leftButtonTitle,
                                                      const std::string& rightButtonTitle);
    // The icon dialog; the title is accepted and not shown. Without an icon (none, or an empty
    // address) the icon's place stays empty and the content keeps its place beside it.
    static std::shared_ptr<XDAlertView> initWithTitle(const std::string& title, const std::string& contentText,
                                                      const std::optional<std::string>& leftButtonTitle,
                                                      const std::string& rightButtonTitle, const std::string& topTitle,
                                                      const std::optional<std::string>& iconImg);
    // The purchase dialog.
    static std::shared_ptr<XDAlertView> initWithTitle(const std::string& title, const std::string& QualityTF,
                                                      const std::string& moneyLabel, const std::string& letfButton,
                                                      const std::string& rightButtonTitle);

    // Places the dialog on the host screen's view and starts the entrance.
    void show();
    // Starts the exit, then runs the dismiss callback.
    void dismissAlert();

    static double alertWidth();
    static double alertHeight() { return 200; }

    const Block& leftBlock() const { return leftBlock_; }
    void setLeftBlock(Block b) { leftBlock_ = std::move(b); }
    const Block& rightBlock() const { return rightBlock_; }
    void setRightBlock(Block b) { rightBlock_ = std::move(b); }
    const Block& dismissBlock() const { return dismissBlock_; }
    void setDismissBlock(Block b) { dismissBlock_ = std::move(b); }

    const std::shared_ptr<platform::ui::Label>& alertTitleLabel() const { return alertTitleLabel_; }
    void setAlertTitleLabel(std::shared_ptr<platform::ui::Label> v) { alertTitleLabel_ = std::move(v); }
    const std::shared_ptr<platform::ui::TextView>& alertContentTV() const { return alertContentTV_; }
    void setAlertContentTV(std::shared_ptr<platform::ui::TextView> v) { alertContentTV_ = std::move(v); }
    const std::shared_ptr<platform::ui::Label>& alertContentLabel() const { return alertContentLabel_; }
    void setAlertContentLabel(std::shared_ptr<platform::ui::Label> v) { alertContentLabel_ = std::move(v); }
    const std::shared_ptr<platform::ui::Label>& moneyLabel() const { return moneyLabel_; }
    void setMoneyLabel(std::shared_ptr<platform::ui::Label> v) { moneyLabel_ = std::move(v); }
    const std::shared_ptr<platform::ui::TextField>& qualityTF() const { return qualityTF_; }
    void setQualityTF(std::shared_ptr<platform::ui::TextField> v) { qualityTF_ = std::move(v); }
    const std::shared_ptr<TSRStepper>& stepper() const { return stepper_; }
    void setStepper(std::shared_ptr<TSRStepper> v) { stepper_ = std::move(v); }
    const std::shared_ptr<platform::ui::Label>& topTItleLabel() const { return topTItleLabel_; }
    void setTopTItleLabel(std::shared_ptr<platform::ui::Label> v) { topTItleLabel_ = std::move(v); }
    const std::shared_ptr<platform::ui::ImageView>& iconView() const { return iconView_; }
    void setIconView(std::shared_ptr<platform::ui::ImageView> v) { iconView_ = std::move(v); }
    const std::shared_ptr<platform::ui::Button>& leftBtn() const { return leftBtn_; }
    void setLeftBtn(std::shared_ptr<platform::ui::Button> v) { leftBtn_ = std::move(v); }
    const std::shared_ptr<platform::ui::Button>& rightBtn() const { return rightBtn_; }
    void setRightBtn(std::shared_ptr<platform::ui::Button> v) { rightBtn_ = std::move(v); }
    const std::shared_ptr<platform::ui::View>& backImageView() const { return backImageView_; }
    void setBackImageView(std::shared_ptr<platform::ui::View> v) { backImageView_ = std::move(v); }

    // Actions inside the dialog.
    void leftBtnAction(platform::ui::Control& sender);
    void rightBtnAction(platform::ui::Control& sender);
    void closeAction(platform::ui::Control& sender);
    void tapClick();
    // Recomputes the amount from the quantity (every user edit of the quantity).
    void buyAction();
    // The key window's root screen, or the last screen it presents.
    static platform::ui::ViewController* appRootViewController();

    // The quantity field's delegate: at most six characters.
    bool textFieldShouldBeginEditing(platform::ui::TextField&) override { return true; }
    bool textFieldShouldChangeCharactersInRange(platform::ui::TextField& field, platform::ui::Range range,
                                                const std::string& replacement) override;

    // The exit animation; the dialog leaves its superview when it ends.
    void removeFromSuperview() override;
    // Makes the backdrop and starts the entrance when the dialog enters a superview.
    void willMoveToSuperview(platform::ui::View* newSuperview) override;

private:
    // Leaves to the side of the button (left or right), then runs that button's block.
    void leaveThroughButton(bool left, const Block& block);
    void layoutConfirmation(const std::string& title, const std::string& content,
                            const std::optional<std::string>& leftTitle, const std::string& rightTitle);
    void layoutIcon(const std::string& content, const std::optional<std::string>& leftTitle,
                    const std::string& rightTitle, const std::string& topTitle, const std::optional<std::string>& icon);
    void layoutPurchase(const std::string& title, const std::string& quantity, const std::string& amount,
                        const std::string& leftTitle, const std::string& rightTitle);
    void setUpCard();
    void addRule(const platform::ui::Rect& frame);
    void addButtons(const std::optional<std::string>& leftTitle, const std::string& rightTitle, bool boldTitles);
    void addCloseButton();

    bool leftLeave_ = false;
    bool removing_ = false;
    Block leftBlock_;
    Block rightBlock_;
    Block dismissBlock_;
    std::shared_ptr<platform::ui::Label> alertTitleLabel_;
    std::shared_ptr<platform::ui::TextView> alertContentTV_;
    std::shared_ptr<platform::ui::Label> alertContentLabel_;
    std::shared_ptr<platform::ui::Label> moneyLabel_;
    std::shared_ptr<platform::ui::TextField> qualityTF_;
    std::shared_ptr<TSRStepper> stepper_;
    std::shared_ptr<platform::ui::Label> topTItleLabel_;
    std::shared_ptr<platform::ui::ImageView> iconView_;
    std::shared_ptr<platform::ui::Button> leftBtn_;
    std::shared_ptr<platform::ui::Button> rightBtn_;
    std::shared_ptr<platform::ui::View> backImageView_;
    platform::ObserverToken quantityObserver_;
};
