#include "orchard/wishes/WishHangPanel.h"

#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "orchard/home/OrchardOrders.h"
#include "orchard/home/OrchardRules.h"
#include "orchard/home/OrchardViews.h"
#include "orchard/service/VoiceConverter.h"

#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Paths.h"
#include "platform/media/AudioWav.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <array>
#include <cmath>

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

namespace {

constexpr double kToastSeconds = 1.0;

Color recordingGrey() { return Color::rgb(0.5725, 0.5761, 0.5725, 0.85); }
Color lightGrey() { return Color::grey(2.0 / 3); }

struct MeterBand {
    double low, high;
    const char* image;
};
constexpr std::array<MeterBand, 8> kMeterBands = {{
    {0.0, 0.1, "sarolet_chat_peak001"},
    {0.1, 0.2, "sarolet_chat_peak002"},
    {0.3, 0.4, "sarolet_chat_peak003"},
    {0.4, 0.5, "sarolet_chat_peak004"},
    {0.5, 0.6, "sarolet_chat_peak005"},
    {0.7, 0.8, "sarolet_chat_peak006"},
    {0.8, 0.9, "sarolet_chat_peak007"},
    {0.9, 1.0, "sarolet_chat_peak008"},
}};

std::optional<std::string> fileBytes(const std::string& path) {
    auto bytes = platform::files::read(path);
    return bytes ? std::optional<std::string>(std::move(*bytes)) : std::nullopt;
}

// The microphone and the caption every recording picture shows.
void addMicrophone(platform::ui::View& box, const std::string& caption) {
    auto mic = OrchardViews::image({20, 10, 40, 90}, "sarolet_chat_microphone");
    mic->setTag(10004);
    box.addSubview(mic);
    auto hint = OrchardViews::label({10, 110, 120, 20}, caption, Font::boldSystemFont(13), Color::white(),
                                    platform::ui::TextAlignment::Center);
    box.addSubview(hint);
}

}  // namespace

WishHangPanel::WishHangPanel(Host host)
    : host_(std::move(host)), recorder_(std::make_shared<TSRChatVoiceRecordViewController>()) {}

WishHangPanel::~WishHangPanel() {
    stopMeter();
    if (backdrop_) backdrop_->removeFromSuperview();
}

std::optional<std::string> WishHangPanel::meterImageForLevel(double level) {
    for (const auto& band : kMeterBands) {
        if (level >= band.low && level <= band.high) return std::string(band.image);
    }
    return std::nullopt;
}

void WishHangPanel::open() {
    if (backdrop_) close();
    build();
    host_.view->addSubview(backdrop_);
}

void WishHangPanel::build() {
    const auto screen = platform::ui::Screen::main().bounds();
    const double W = screen.width(), H = screen.height();

    if (host_.makeBackdrop) {
        backdrop_ = host_.makeBackdrop();
    } else {
        backdrop_ = std::make_shared<platform::ui::View>(host_.view->bounds());
        backdrop_->setBackgroundColor(OrchardRules::darkVeil());
    }
    backdrop_->setAccessibilityIdentifier("hangBackdrop");

    overlay_ = std::make_shared<platform::ui::View>(Rect(W / 2 - 60, H / 2, 140, 140));
    overlay_->setBackgroundColor(recordingGrey());
    overlay_->setHidden(true);
    overlay_->setAccessibilityIdentifier("recordingOverlay");
    addMicrophone(*overlay_, "手指上滑，取消发送");
    meter_ = std::make_shared<platform::ui::ImageView>(Rect(80, 10, 50, 90));
    meter_->setBackgroundColor(Color::clear());
    meter_->setTag(10005);
    overlay_->addSubview(meter_);
    backdrop_->addSubview(overlay_);

    card_ = OrchardViews::image({W / 2 - 145, 104, 290, H - 174}, "square_gardenwishbottle_hangbg");
    backdrop_->addSubview(card_);
    textView_ = std::make_shared<platform::ui::TextView>(Rect(W / 2 - 105, 164, 210, H - 274));
    textView_->setBackgroundColor(Color::clear());
    textView_->setAccessibilityIdentifier("wishTextView");
    backdrop_->addSubview(textView_);

    bar_ = std::make_shared<platform::ui::View>(Rect(0, H - 48, W, 48));
    bar_->setBackgroundColor(Color::white());
    switchButton_ = std::make_shared<platform::ui::Button>(Rect(10, 12, 24, 24));
    switchButton_->setBackgroundImage(platform::ui::Image::named("square_gardenwishbottle_horn"));
    switchButton_->setBackgroundImage(platform::ui::Image::named("square_gardenwishbottle_keyboard"),
                                      platform::ui::ControlState::Selected);
    switchButton_->setAccessibilityIdentifier("wishHornButton");
    switchButton_->addTarget(this, &WishHangPanel::recordSwitch, platform::ui::ControlEvent::TouchUpInside);
    bar_->addSubview(switchButton_);

    auto barButton = [&](const char* title, const char* id) {
        auto b = std::make_shared<platform::ui::Button>(Rect(44, 12, W - 54, 24));
        b->setBackgroundColor(Color::clear());
        b->layer()->setBorderWidth(1);
        b->layer()->setBorderColor(lightGrey());
        b->setTitle(std::string(title));
        b->setTitleColor(lightGrey());
        b->titleLabel()->setFont(Font::boldSystemFont(12));
        b->setAccessibilityIdentifier(id);
        bar_->addSubview(b);
        return b;
    };
    hangButton_ = barButton("挂上树", "hangButton");
    hangButton_->addTarget(this, &WishHangPanel::hangUpTreeClick, platform::ui::ControlEvent::TouchUpInside);
    talkButton_ = barButton("按住说话", "talkButton");
    talkButton_->setTitle(std::string("松开说话"), platform::ui::ControlState::Highlighted);
    talkButton_->setHidden(true);
    talkButton_->addTarget(this, &WishHangPanel::recordStart, platform::ui::ControlEvent::TouchDown);
    talkButton_->addTarget(this, &WishHangPanel::recordStop, platform::ui::ControlEvent::TouchUpInside);
    talkButton_->addTarget(this, &WishHangPanel::recordCancel, platform::ui::ControlEvent::TouchUpOutside);
    backdrop_->addSubview(bar_);

    if (!host_.makeBackdrop) {
        closeButton_ = OrchardViews::overlayCloseButton();
        closeButton_->addTarget(this, &WishHangPanel::close, platform::ui::ControlEvent::TouchUpInside);
        backdrop_->addSubview(closeButton_);
    }
}

void WishHangPanel::close() {
    if (recorder_->recorder() && recorder_->recorder()->isRecording()) {
        stopMeter();
        recorder_->endRecord();
    }
    if (backdrop_) backdrop_->removeFromSuperview();
}

void WishHangPanel::recordSwitch() {
    switchButton_->setSelected(!switchButton_->isSelected());
    const bool voice = switchButton_->isSelected();
    talkButton_->setHidden(!voice);
    hangButton_->setHidden(!talkButton_->isHidden());
    textView_->setUserInteractionEnabled(!voice);
    if (voice) {
        textView_->endEditing(true);
        textView_->setText("");
    }
}

void WishHangPanel::hangUpTreeClick() {
    platform::services::AnalyticsClient::shared().event("tsr_orchard_hangWishBottle");
    send("1", std::nullopt, std::nullopt);
}

namespace {

constexpr const char* kHangKind = "wishes.hang";

// What a hang came to, said over whatever shows once its host is covered or gone.
void tellHangElsewhere(const UnsettledOrder& order) {
    using State = UnsettledOrder::State;
    if (order.state() == State::NotKnown) {
        OrchardOrders::tellElsewhere(WishHangPanel::kHangNotKnown);
    } else if (order.state() == State::Answered && replySucceeded(order.body())) {
        OrchardOrders::tellElsewhere("成功挂好瓶子");
    } else {
        OrchardOrders::tellElsewhere(order.state() == State::Answered ? "服务器处理异常" : "网络异常");
    }
}

}  // namespace

bool WishHangPanel::send(const std::string& contentType, const std::optional<std::string>& wav,
                         const std::optional<std::string>& amr) {
    const std::string member = TSRSystemInfoTool::getUserId();
    UnsettledOrder::Course course;
    course.kind = kHangKind;
    course.scope = kScope;
    course.memberId = member;
    course.tellElsewhere = tellHangElsewhere;
    course.name = "挂愿望瓶";
    auto order = UnsettledOrders::press(std::move(course), this);
    if (!order) return false;
    // A request of its own: the hang is settled whether or not the host is still there.
    auto request = std::make_shared<TSRSquareHttpRequest>();
    request->carry(order);
    request->hangWishBottleWithUserId(member, host_.targetUserId(), contentType, textView_->text(), wav, amr);
    return true;
}

bool WishHangPanel::showsOrder(const UnsettledOrder&) const { return host_.view && host_.view->window(); }

void WishHangPanel::orderMovedOn(UnsettledOrder& order) {
    using State = UnsettledOrder::State;
    switch (order.state()) {
    case State::Sending:
    case State::Checking: return;
    case State::Answered: hangWishBottleWithResultBody(order.body()); return;
    // The panel stays as it was: the person chooses whether to hang again.
    case State::NotKnown: Prompts::alert(kHangNotKnown); return;
    case State::Failed:
    case State::CarriedOut:
    case State::NotFound: hangWishBottleFailed(); return;
    }
}

void WishHangPanel::recordStart() {
    backdrop_->bringSubviewToFront(overlay_.get());
    overlay_->setHidden(false);
    recorder_->beginRecordByFileName(TSRVoiceRecorderBaseViewController::getCurrentTimeString());
    removeBubble();
    bubble_ = std::make_shared<platform::ui::Button>(Rect(15, 10, textView_->bounds().width() / 2, 30));
    bubble_->setBackgroundImage(platform::ui::Image::named("sarolet_chat_receivebubble"));
    bubble_->layer()->setCornerRadius(5);
    bubble_->setClipsToBounds(true);
    bubble_->setAccessibilityIdentifier("wishBubble");
    textView_->addSubview(bubble_);
    stopMeter();
    platform::WeakRef<WishHangPanel> me(this);
    dynamicTimer_ = platform::Timer::scheduled(kMeterSeconds, true, [me](platform::Timer&) {
        if (auto* panel = me.get()) panel->meterTick();
    });
}

void WishHangPanel::meterTick() {
    const auto& recorder = recorder_->recorder();
    if (!recorder) return;
    recorder->updateMeters();
    const double level = std::pow(10.0, 0.05 * recorder->peakPower(0));
    if (auto image = meterImageForLevel(level)) meter_->setImage(platform::ui::Image::named(*image));
}

void WishHangPanel::recordStop() {
    recorder_->endRecord();
    stopMeter();
    const std::string wavPath = recorder_->recordFilePath();
    const std::string amrPath = TSRVoiceRecorderBaseViewController::getPathByFileName(recorder_->recordFileName(), "amr");
    const auto duration = platform::media::wavFileDuration(wavPath);
    const double seconds = duration ? *duration : 0.0;
    hideOverlay();
    if (seconds < kMinimumSeconds) {
        removeBubble();
        showToast("录音时间太短", "sarolet_chat_recordless!", {93, 25, 10, 60});
        return;
    }
    // A recording whose conversion failed goes up without its AMR file, which the request
    // refuses: nothing half-made is sent.
    const bool converted = VoiceConverter::wavToAmr(wavPath, amrPath);
    if (send("3", fileBytes(wavPath), converted ? fileBytes(amrPath) : std::nullopt) && host_.voiceSent) host_.voiceSent();
}

void WishHangPanel::recordCancel() {
    hideOverlay();
    stopMeter();
    recorder_->endRecord();
    showToast("松开手指，取消发送", "sarolet_chat_cancelx", {80, 10, 40, 90});
    removeBubble();
}

void WishHangPanel::stopMeter() {
    if (dynamicTimer_) dynamicTimer_->invalidate();
    dynamicTimer_.reset();
}

void WishHangPanel::hideOverlay() {
    overlay_->setHidden(true);
    backdrop_->sendSubviewToBack(overlay_.get());
}

void WishHangPanel::removeBubble() {
    if (bubble_) bubble_->removeFromSuperview();
    bubble_.reset();
}

void WishHangPanel::showToast(const std::string& text, const std::string& image, const Rect& imageFrame) {
    const auto screen = platform::ui::Screen::main().bounds();
    toast_ = std::make_shared<platform::ui::View>(Rect(screen.width() / 2 - 60, screen.height() / 2, 140, 140));
    toast_->setBackgroundColor(recordingGrey());
    toast_->setHidden(true);
    toast_->setAccessibilityIdentifier("recordToast");
    addMicrophone(*toast_, text);
    auto picture = OrchardViews::image(imageFrame, image);
    picture->setBackgroundColor(Color::clear());
    toast_->addSubview(picture);
    host_.view->addSubview(toast_);
    std::weak_ptr<platform::ui::View> weak = toast_;
    platform::ui::View::transition(
        toast_.get(), kToastSeconds, platform::ui::AnimationOptions::TransitionFlipFromTop,
        [weak] {
            if (auto t = weak.lock()) t->setHidden(false);
        },
        [weak](bool) {
            if (auto t = weak.lock()) t->setHidden(true);
        });
}

void WishHangPanel::hangWishBottleWithResultBody(const nlohmann::json& body) {
    close();
    const bool hung = replySucceeded(body);
    host_.showMessage(hung ? "成功挂好瓶子" : "服务器处理异常");
}

void WishHangPanel::hangWishBottleFailed() { host_.showMessage("网络异常"); }
