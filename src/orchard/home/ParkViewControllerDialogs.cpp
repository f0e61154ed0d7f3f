// The orchard tab's dialog layers and their content panel, the touch that ends the count
// entry, the screen's one HUD, the pick result with its share, and the shaken bottle's view
// with its voice.

#include "orchard/home/ParkViewController.h"

#include "orchard/home/OrchardRules.h"
#include "orchard/home/OrchardViews.h"

#include "core/TSRShareTools.h"

#include "platform/foundation/Log.h"
#include "platform/media/AudioSession.h"

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;
using platform::ui::TextAlignment;

namespace {

// The box every dialog layer shows its picture in.
Rect dialogFrame(double W, double H) { return {(W - 290) / 2, H / 3, 290, 199}; }
Rect closeFrame(const Rect& d) { return {d.maxX() - 29, d.y() + 21, 25, 25}; }
Rect panelFrame(double W, double H) { return {(W - 290) / 2 + 10, 19 * H / 48, 255, 150}; }

}  // namespace

void ParkViewController::createAlertbg(const std::string& imageName) {
    const Rect d = dialogFrame(W(), H());
    firstView_ = std::make_shared<platform::ui::View>(view()->bounds());
    firstView_->setBackgroundColor(Color::clear());
    firstView_->setAccessibilityIdentifier("firstView");
    firstClearView_ = std::make_shared<platform::ui::View>(d);
    firstClearView_->setBackgroundColor(Color::clear());
    breedBg_ = OrchardViews::image(d, imageName);
    breedBg_->setAccessibilityIdentifier(imageName);
    deleteBtn_ = OrchardViews::closeButton(closeFrame(d), "deleteBtn");
    deleteBtn_->addTarget(this, &ParkViewController::removeAction, platform::ui::ControlEvent::TouchUpInside);
    firstView_->addSubview(breedBg_);
    firstView_->addSubview(firstClearView_);
    firstView_->addSubview(deleteBtn_);
}

void ParkViewController::createSecondAlertbg(const std::string& imageName) {
    const Rect d = dialogFrame(W(), H());
    secondView_ = std::make_shared<platform::ui::View>(view()->bounds());
    secondView_->setBackgroundColor(Color::clear());
    secondView_->setAccessibilityIdentifier("secondView");
    breedBg_ = OrchardViews::image(d, imageName);
    breedBg_->setAccessibilityIdentifier(imageName);
    secondDeleteBtn_ = OrchardViews::closeButton(closeFrame(d), "secondDeleteBtn");
    secondDeleteBtn_->addTarget(this, &ParkViewController::removeSecondView, platform::ui::ControlEvent::TouchUpInside);
    secondView_->addSubview(breedBg_);
    secondView_->addSubview(secondDeleteBtn_);
}

void ParkViewController::removeSecondView(platform::ui::Button& sender) { removeAction(sender); }

void ParkViewController::createBottleWaveView() {
    const Color orange = OrchardRules::orange();
    bottleWaveView_ = std::make_shared<platform::ui::View>(panelFrame(W(), H()));
    bottleWaveView_->setBackgroundColor(Color::clear());
    bottleWaveView_->setAccessibilityIdentifier("bottleWaveView");
    firstView_->addSubview(bottleWaveView_);

    waveBottleImageView_ = OrchardViews::image({10, 29, 90, 120}, "squre_garden_wavebottlebg");
    userNickNameLabel_ = OrchardViews::label({110, 26, 140, 20}, "", Font::boldSystemFont(17), orange);
    userNickNameLabel_->setAccessibilityIdentifier("userNickNameLabel");
    messageLabel_ = OrchardViews::label({110, 45, 140, 60}, "", Font::boldSystemFont(15), orange, TextAlignment::Left, 0);
    messageLabel_->setAccessibilityIdentifier("messageLabel");
    receiveingRecordButton_ = OrchardViews::pictureButton({110, 50, 100, 40}, "sarolet_chat_receivebubble");
    receiveingRecordButton_->setAccessibilityIdentifier("receiveingRecordButton");
    receiveingRecordButton_->addTarget(this, &ParkViewController::playRecorderClick,
                                       platform::ui::ControlEvent::TouchUpInside);
    callBackButton_ = OrchardViews::titledButton({110, 125, 55, 20}, "回复", orange, 15, 5);
    callBackButton_->addTarget(this, &ParkViewController::callBackEvent, platform::ui::ControlEvent::TouchUpInside);
    throwOutButton_ = OrchardViews::titledButton({195, 125, 55, 20}, "扔掉", orange, 15, 5);
    throwOutButton_->addTarget(this, &ParkViewController::throwOutEvent, platform::ui::ControlEvent::TouchUpInside);

    const auto& o = userOrcharInfo_;
    const std::string growth = o ? o->spreadManureGrowth.value_or("0") : "0";
    fertisImageView_ = OrchardViews::image({20, 16, 80, 110}, "square_garden_fertissmall");
    fertisImageView_->addSubview(
        OrchardViews::label({20, 85, 50, 20}, "+" + growth, Font::systemFont(14), orange, TextAlignment::Right));
    fertisNumberLabel_ = OrchardViews::label({58, 130, 40, 10}, "x" + (o ? o->userSupperManureNumber.value_or("0") : "0"),
                                             Font::boldSystemFont(11), orange, TextAlignment::Right);
    acountPriceLabel_ = OrchardViews::label({20, 130, 80, 10}, OrchardRules::fertiliserPriceText(1),
                                            Font::boldSystemFont(11), orange, TextAlignment::Center);
    acountPriceLabel_->setAccessibilityIdentifier("acountPriceLabel");
    fertisNameLabel_ = OrchardViews::label({110, 16, 140, 20}, "", Font::boldSystemFont(17), orange);
    growFruitNumLabel_ = OrchardViews::label({110, 42, 140, 40}, "施肥后可增长" + growth + "的成长值",
                                             Font::systemFont(15), orange, TextAlignment::Left, 0);
    growFruitNumLabel_->setAccessibilityIdentifier("growFruitNumLabel");
    eachFertiGrowLabel_ = OrchardViews::label({110, 42, 140, 40}, "每一包超级肥料可增长" + growth + "的成长值",
                                              Font::systemFont(15), orange, TextAlignment::Left, 0);
    waterRemainLabel_ = OrchardViews::label({110, 85, 70, 20}, "施肥包数:", Font::boldSystemFont(12), orange);
    buySuperFertisLabel_ = OrchardViews::label({110, 85, 70, 20}, "购买包数:", Font::boldSystemFont(12), orange);
    subButton_ = OrchardViews::pictureButton({110, 115, 10, 10}, "square_garden_subbutton");
    subButton_->setAccessibilityIdentifier("subButton");
    subButton_->addTarget(this, &ParkViewController::subfertiClick, platform::ui::ControlEvent::TouchUpInside);
    numberTextField_ = std::make_shared<platform::ui::TextField>(Rect(127, 110, 35, 20));
    numberTextField_->setKeyboardType(platform::ui::KeyboardType::NumberPad);
    numberTextField_->setDelegate(this);
    numberTextField_->layer()->setCornerRadius(4);
    numberTextField_->setClipsToBounds(true);
    numberTextField_->setBackgroundColor(orange);
    numberTextField_->setText("1");
    numberTextField_->setTextColor(Color::white());
    numberTextField_->setFont(Font::boldSystemFont(15));
    numberTextField_->setTextAlignment(TextAlignment::Center);
    numberTextField_->setAccessibilityIdentifier("numberTextField");
    numberTextField_->addTarget(this, &ParkViewController::limitNegativeNumber, platform::ui::ControlEvent::EditingChanged);
    addButton_ = OrchardViews::pictureButton({169, 115, 10, 10}, "square_garden_addbutton");
    addButton_->setAccessibilityIdentifier("addButton");
    addButton_->addTarget(this, &ParkViewController::addfertiClick, platform::ui::ControlEvent::TouchUpInside);
    determineButton_ = OrchardViews::titledButton({199, 110, 50, 20}, "确定", orange, 13, 4);
    determineButton_->setAccessibilityIdentifier("determineButton");
    determineButton_->addTarget(this, &ParkViewController::fertiDetermineClick, platform::ui::ControlEvent::TouchUpInside);
    buySuperFertisButton_ = OrchardViews::titledButton({199, 110, 50, 20}, "购买", orange, 13, 4);
    buySuperFertisButton_->setAccessibilityIdentifier("buySuperFertisButton");
    buySuperFertisButton_->addTarget(this, &ParkViewController::buySuperFertisClick,
                                     platform::ui::ControlEvent::TouchUpInside);
}

void ParkViewController::addToPanel(std::initializer_list<std::shared_ptr<platform::ui::View>> views) {
    for (const auto& v : views) bottleWaveView_->addSubview(v);
}

void ParkViewController::touchesBegan(const platform::ui::Touches&, const platform::ui::Event&) {
    if (numberTextField_) numberTextField_->resignFirstResponder();
}

void ParkViewController::removeHUD() { hud_.removeHUD(); }

void ParkViewController::showOperationResultHUDInView(platform::ui::View& view, const std::string& message,
                                                      bool succeedFlag, double duration) {
    hud_.showOperationResultHUDInView(view, message, succeedFlag, duration, sharedController());
}

void ParkViewController::showLoadingHUDInView(platform::ui::View& view, const std::string& message) {
    hud_.showLoadingHUDInView(view, message);
}

void ParkViewController::showProgressHUDInView(platform::ui::View& view, const std::string& message) {
    hud_.showProgressHUDInView(view, message);
}

void ParkViewController::updateProgressHUD(double progress) { hud_.updateProgressHUD(progress); }

void ParkViewController::pickFruit() {
    view()->addSubview(firstView_);
    createPickFruitMessageRemainView();
}

void ParkViewController::createPickFruitMessageRemainView() {
    pickView_ = std::make_shared<platform::ui::View>(panelFrame(W(), H()));
    pickView_->setBackgroundColor(Color::clear());
    pickView_->setAccessibilityIdentifier("pickView");
    firstView_->addSubview(pickView_);
    pickImageView_ = OrchardViews::image({20, 30, 50, 67}, "square_garden_ourcrop");
    pickMessageLabel_ = OrchardViews::label({80, 20, 170, 90}, "", Font::boldSystemFont(15), OrchardRules::orange(),
                                            TextAlignment::Left, 0);
    pickMessageLabel_->setAccessibilityIdentifier("pickMessageLabel");
    pickShareButton_ = OrchardViews::titledButton({}, "分享", Color::red(), 17, 5);
    pickShareButton_->setAccessibilityIdentifier("pickShareButton");
    pickShareButton_->addTarget(this, &ParkViewController::shareClick, platform::ui::ControlEvent::TouchUpInside);
    pickSureButton_ = OrchardViews::titledButton({}, "确定", Color::red(), 17, 5);
    pickSureButton_->setAccessibilityIdentifier("pickSureButton");
    pickSureButton_->addTarget(this, &ParkViewController::sureClick, platform::ui::ControlEvent::TouchUpInside);
    pickView_->addSubview(pickImageView_);
    pickView_->addSubview(pickMessageLabel_);
}

void ParkViewController::sureClick() {
    if (firstView_) firstView_->removeFromSuperview();
}

void ParkViewController::shareClick() { shareAction(); }

void ParkViewController::shareAction() {
    TSRShareTools::showShareSheet(TSRShareTools::inviteContent(OrchardRules::pickShareTitle(pickNumStr_)));
}

void ParkViewController::bottleWave() {
    view()->addSubview(firstView_);
    createBottleWaveView();
}

void ParkViewController::playRecorderClick() {
    platform::logLine("ui", "the shaken bottle's voice plays");
    if (playerRecord_ && playerRecord_->isPlaying()) playerRecord_->stop();
    auto player = platform::media::AudioPlayer::create(wishBottleElement_ ? wishBottleElement_->wishContentFileName.value_or("")
                                                                          : std::string());
    if (!player) {
        playerRecord_.reset();
        return;
    }
    playerRecord_ = *player;
    playerRecord_->setVolume(1.0f);
    playerRecord_->prepareToPlay();
    // The screen darkens at the ear only while the voice plays: the end of this playback
    // switches that off, unless a newer playback has begun meanwhile.
    std::weak_ptr<ParkViewController> weak = self();
    std::weak_ptr<platform::media::AudioPlayer> played = playerRecord_;
    if (playerRecord_->play([weak, played](platform::media::PlaybackEnd) {
            auto me = weak.lock();
            if (me && me->playerRecord_ != played.lock()) return;
            platform::media::AudioSession::shared().setProximityMonitoringEnabled(false);
        })) {
        platform::media::AudioSession::shared().setProximityMonitoringEnabled(true);
    }
}
