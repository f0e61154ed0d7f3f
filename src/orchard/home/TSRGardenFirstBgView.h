#pragma once

#include "orchard/service/TSRGardenBottleElement.h"
#include "orchard/service/TSRSquareHttpRequest.h"
#include "orchard/service/TSRSquareHttpRequestDelegate.h"

#include "core/UnsettledOrder.h"

#include "platform/foundation/WeakRef.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/SlidingStrip.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

// What the watering dialog tells its owner: a watering went through (reload the orchard), or
// the user asked for the membership purchase.
class TSRGardenFirstBgViewDelegate {
public:
    virtual ~TSRGardenFirstBgViewDelegate() = default;
    virtual void wateringFinish() {}
    virtual void jumpToVipView() {}
};

// The watering dialog over the orchard tab: the own orchard's bottles in a sliding strip, as
// they were when the dialog opened. The first (white) bottle waters at once with one bottle;
// any other opens a count layer, whose confirmation opens a confirm layer that warns when an
// annual member would get more from that bottle and offers the upgrade. The server's answer
// shows as a toast, a result layer with a share button, or an alert; every successful watering
// tells the delegate. Layers stack over the box and each takes every touch beneath it; the
// dialog itself covers the whole screen. The bottle picked is copied when it is tapped, so a
// reload of the orchard meanwhile cannot take it away. Owns its request object; a reply that
// comes after the dialog has gone does nothing. A watering goes out as an order of its own
// (OrchardOrders): one whose answer was lost is checked with the server while a press says so,
// and what it came to shows here as its answer would have, or, once the dialog has gone, over
// whatever shows (a watering that went through then still tells the delegate). Main thread.
class TSRGardenFirstBgView : public platform::ui::View,
                             public TSRSquareHttpRequestDelegate,
                             public platform::ui::TextFieldDelegate,
                             public UnsettledOrderWatcher {
public:
    // `frame`: the main screen's bounds.
    explicit TSRGardenFirstBgView(const platform::ui::Rect& frame);

    void setDelegate(platform::WeakRef<TSRGardenFirstBgViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // The box all layers share, and where the strip lies in the first layer.
    static platform::ui::Rect dialogBox(double W, double H);
    static platform::ui::Rect stripFrame();

    const std::shared_ptr<TSRSquareHttpRequest>& request() const { return request_; }
    const std::optional<TSRGardenBottleElement>& gardenBottleElement() const { return gardenBottleElement_; }
    const std::string& harvestedFruit() const { return harvestedFruit_; }
    platform::ui::SlidingStrip* strip() const { return strip_.get(); }
    platform::ui::View* secondView() const { return secondView_.get(); }
    platform::ui::View* thirdView() const { return thirdView_.get(); }
    platform::ui::View* fourthView() const { return fourthView_.get(); }
    platform::ui::TextField* numberTextField() const { return numberTextField_.get(); }
    platform::ui::Label* messageRemainLabel() const { return messageRemainLabel_.get(); }

    // Actions.
    void btnImageClick(platform::ui::Button& sender);
    void subBottleClick();
    void addBottleClick();
    void limitBottlesNegativeNumber(platform::ui::TextField& field);
    void determineClick();
    void wateringDeterminClick();
    void upVipClick();
    void shareClick();
    void sureClick();
    void removeAction(platform::ui::Button& sender);
    void removeSecondViewAction();
    void removeThirdViewAction();
    void removefourThViewAction();

    // The water operation's replies.
    bool respondsTo(TSRSquareHttpRequestDelegate::Method method) const override;
    void wateringWithResultBody(const nlohmann::json& body) override;
    void wateringFailed() override;

    // The watering, which outlives the dialog: what it comes to is said here while it shows.
    bool showsOrder(const UnsettledOrder& order) const override;
    void orderMovedOn(UnsettledOrder& order) override;

    // The count field.
    bool textFieldShouldChangeCharactersInRange(platform::ui::TextField& field, platform::ui::Range range,
                                                const std::string& replacement) override;
    void textFieldDidBeginEditing(platform::ui::TextField& field) override;
    void textFieldDidEndEditing(platform::ui::TextField& field) override;
    void touchesBegan(const platform::ui::Touches& touches, const platform::ui::Event& event) override;

private:
    // Sends a watering with `bottleType` and `bottleQuantity`, unless one's outcome is being
    // checked (then it says so).
    void water(const std::string& bottleType, const std::string& bottleQuantity);
    void createFirstAlertView();
    std::shared_ptr<platform::ui::View> createScrollViewWithBtnImage(const std::string& image,
                                                                     const std::string& number,
                                                                     const std::string& name, int tag);
    void createMessageRemain();
    void createCountLayer();
    void wateringSuccessView(int harvest);
    void showToast(const std::string& text);
    // A clear full-size layer with the box's picture and a close button, on `parent`.
    struct Layer {
        std::shared_ptr<platform::ui::View> view;
        std::shared_ptr<platform::ui::ImageView> background;
        std::shared_ptr<platform::ui::View> clearView;
        std::shared_ptr<platform::ui::Button> closeButton;
    };
    Layer makeLayer(platform::ui::View& parent, void (TSRGardenFirstBgView::*close)(), const char* closeId);
    int countInField() const;
    int singleOutput() const;
    std::string countToSend() const;
    void updateYieldText();

    platform::WeakRef<TSRGardenFirstBgViewDelegate> delegate_;
    std::shared_ptr<TSRSquareHttpRequest> request_;
    std::optional<TSRGardenBottleElement> gardenBottleElement_;
    std::string harvestedFruit_;

    std::shared_ptr<platform::ui::ImageView> breedBg_;
    std::shared_ptr<platform::ui::View> firstClearView_;
    std::shared_ptr<platform::ui::Button> deleteBtn_;
    std::shared_ptr<platform::ui::SlidingStrip> strip_;
    std::shared_ptr<platform::ui::View> secondView_;
    std::shared_ptr<platform::ui::TextField> numberTextField_;
    std::shared_ptr<platform::ui::Label> growFruitNumLabel_;
    std::shared_ptr<platform::ui::View> thirdView_;
    std::shared_ptr<platform::ui::View> fourthView_;
    std::shared_ptr<platform::ui::Label> pickMessageLabel_;
    std::shared_ptr<platform::ui::Label> messageRemainLabel_;
};
