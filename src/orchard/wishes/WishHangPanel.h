#pragma once

#include "orchard/home/TSRChatVoiceRecordViewController.h"
#include "orchard/service/TSRSquareHttpRequest.h"

#include "platform/foundation/Timer.h"
#include "platform/foundation/WeakRef.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The panel on which a wish bottle is written or spoken and hung on a tree: a translucent
// backdrop over the host screen with a close button, the bottle's card holding a text view,
// and a bar below with the switch between text and voice, "挂上树" for a text bottle and the
// hold-to-talk button for a voice bottle. A voice bottle is recorded while the button is held
// (a level meter ticks every half second), sent as its WAV and AMR files when it lasted at least
// a second, and refused with a toast below that or when the finger is slid off. Any reply
// closes the panel and its result shows in the host's message; a transport failure leaves the
// panel open. Hosted by a friend's garden and by the wish-bottle screen, which forward their
// request's hang replies here. Main thread.
class WishHangPanel : public platform::LifeTracked {
public:
    struct Host {
        platform::ui::View* view = nullptr;    // the host screen's view (outlives the panel)
        std::function<std::shared_ptr<TSRSquareHttpRequest>()> request;
        std::function<std::string()> targetUserId;
        std::function<void(const std::string&)> showMessage;
        // After a voice bottle went out (the garden closes its own panel beneath).
        std::function<void()> voiceSent;
        // The host's own backdrop with its close button, when it has one; else the panel makes
        // the dark veil with the overlays' close button, on top of the card and the bar.
        std::function<std::shared_ptr<platform::ui::View>()> makeBackdrop;
    };

    static constexpr double kMinimumSeconds = 1.0;
    static constexpr double kMeterSeconds = 0.5;

    explicit WishHangPanel(Host host);
    ~WishHangPanel() override;
    WishHangPanel(const WishHangPanel&) = delete;
    WishHangPanel& operator=(const WishHangPanel&) = delete;

    // The meter picture of a linear level 0-1: the first band that holds it, both ends
    // included; none for the gaps (0.2-0.3 and 0.6-0.7), which leave the picture as it was.
    static std::optional<std::string> meterImageForLevel(double level);

    // Builds a new panel in text mode over the host's view.
    void open();
    // Removes the backdrop with everything on it; a recording in progress is cancelled.
    void close();
    bool isOpen() const { return backdrop_ && backdrop_->superview(); }

    void recordSwitch();
    void hangUpTreeClick();
    void recordStart();
    void recordStop();
    void recordCancel();
    void meterTick();

    // The host's request answered the hang.
    void hangWishBottleWithResultBody(const nlohmann::json& body);
    void hangWishBottleFailed();

    // The views, for the tests.
    platform::ui::View* backdrop() const { return backdrop_.get(); }
    platform::ui::View* overlay() const { return overlay_.get(); }
    platform::ui::ImageView* meter() const { return meter_.get(); }
    platform::ui::TextView* textView() const { return textView_.get(); }
    platform::ui::Button* switchButton() const { return switchButton_.get(); }
    platform::ui::Button* hangButton() const { return hangButton_.get(); }
    platform::ui::Button* talkButton() const { return talkButton_.get(); }
    platform::ui::Button* bubble() const { return bubble_.get(); }
    platform::ui::View* lastToast() const { return toast_.get(); }
    TSRChatVoiceRecordViewController& recorder() { return *recorder_; }

private:
    void build();
    void stopMeter();
    void hideOverlay();
    void removeBubble();
    void showToast(const std::string& text, const std::string& image, const platform::ui::Rect& imageFrame);
    void send(const std::string& contentType, const std::optional<std::string>& wav, const std::optional<std::string>& amr);

    Host host_;
    std::shared_ptr<TSRChatVoiceRecordViewController> recorder_;
    std::shared_ptr<platform::Timer> dynamicTimer_;
    std::shared_ptr<platform::ui::View> backdrop_;
    std::shared_ptr<platform::ui::Button> closeButton_;
    std::shared_ptr<platform::ui::View> overlay_;
    std::shared_ptr<platform::ui::ImageView> meter_;
    std::shared_ptr<platform::ui::ImageView> card_;
    std::shared_ptr<platform::ui::TextView> textView_;
    std::shared_ptr<platform::ui::View> bar_;
    std::shared_ptr<platform::ui::Button> switchButton_;
    std::shared_ptr<platform::ui::Button> hangButton_;
    std::shared_ptr<platform::ui::Button> talkButton_;
    std::shared_ptr<platform::ui::Button> bubble_;
    std::shared_ptr<platform::ui::View> toast_;
};
