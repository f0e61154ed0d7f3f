#pragma once

#include "orchard/home/TSRChatVoiceRecordViewController.h"
#include "orchard/service/TSRSquareHttpRequest.h"

#include "core/UnsettledOrder.h"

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
// panel open. Hosted by a friend's garden and by the wish-bottle screen. A hang goes out as an
// order on a request of its own: while one is out, a press only says so; one whose answer was
// lost cannot be checked (the server keeps no list of a tree's bottles), so the person is told
// that it may hang already, and the panel stays as it was (kHangNotKnown). What a hang came to
// once the host screen is covered or gone shows over whatever shows. Main thread.
class WishHangPanel : public platform::LifeTracked, public UnsettledOrderWatcher {
public:
    struct Host {
        platform::ui::View* view = nullptr;    // the host screen's view (outlives the panel)
        std::function<std::string()> targetUserId;
        std::function<void(const std::string&)> showMessage;
        // After a voice bottle went out (the garden closes its own panel beneath).
        std::function<void()> voiceSent;
        // The host's own backdrop with its close button, when it has one; else the panel makes
        // the dark veil with the overlays' close button, on top of the card and the bar.
        std::function<std::shared_ptr<platform::ui::View>()> makeBackdrop;
    };

    // What a hang whose answer was lost says: its outcome cannot be learnt, and what the person
    // can do.
    static constexpr const char* kHangNotKnown =
        "网络不给力，未能确认瓶子是否已挂上树，它可能已经挂好了。如果再挂一次，树上可能会多一个同样的瓶子。";
    static constexpr const char* kScope = "wishes.hang";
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

    // The hang was answered, or got no answer whole.
    void hangWishBottleWithResultBody(const nlohmann::json& body);
    void hangWishBottleFailed();

    // The hang, which outlives the panel: what it comes to is said here while the host shows.
    bool showsOrder(const UnsettledOrder& order) const override;
    void orderMovedOn(UnsettledOrder& order) override;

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
    // Whether the hang went out (nothing does while one is unsettled).
    bool send(const std::string& contentType, const std::optional<std::string>& wav, const std::optional<std::string>& amr);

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
