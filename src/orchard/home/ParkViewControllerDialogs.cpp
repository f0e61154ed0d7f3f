// The orchard tab's dialog layers and their content panel, the touch that ends the count
// entry, the screen's one HUD, the pick result with its share, and the shaken bottle's view
// with its voice.

#include "orchard/home/ParkViewController.h"

#include "orchard/home/OrchardRules.h"
#include "orchard/home/OrchardViews.h"


#include "platform/foundation/Log.h"

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;
using platform::ui::TextAlignment;

// Builds the layers and panels of the dialogs afresh for each opening and keeps them in members
// that the button handlers read later. createSecondAlertbg only assembles the second layer; its
// caller has to add it to a view. pickFruit and bottleWave put the existing first layer on screen
// and then fill it, so firstView_ must have been made before either runs. createBottleWaveView
// makes the controls for several dialogs at once, and addToPanel places those that one dialog
// needs.
void ParkViewController::createSecondAlertbg(const std::string& imageName) {
    const Rect d = dialogFrame();
    secondView_ = std::make_shared<platform::ui::View>(view()->bounds());
    secondView_->setBackgroundColor(Color::clear());
    secondView_->setAccessibilityIdentifier("secondView");
    // breedBg_ is inherited, and this overwrites it, so whatever reads it afterwards gets the
    // second layer's picture.
    breedBg_ = OrchardViews::image(d, imageName);
    breedBg_->setAccessibilityIdentifier(imageName);
    secondDeleteBtn_ = OrchardViews::closeButton(dialogCloseFrame(d), "secondDeleteBtn");
    secondDeleteBtn_->addTarget(this, &ParkViewController::removeSecondView, platform::ui::ControlEvent::TouchUpInside);
    secondView_->addSubview(breedBg_);
    // Added after the picture so that it lies above it and receives the touch.
    secondView_->addSubview(secondDeleteBtn_);
}

void ParkViewController::removeSecondView(platform::ui::Button& sender) { removeAction(sender); }

// Makes the controls of the shaken bottle, the fertilising count and the pack purchase, but does
// not put them on the panel. Several are alternatives sharing one place, such as determineButton_
// and buySuperFertisButton_, so adding them all would stack them. Each call replaces the earlier
// controls, and with them any count typed so far.
void ParkViewController::createBottleWaveView() {
    const Color orange = OrchardRules::orange();
    bottleWaveView_ = addContentPanel();

    waveBottleImageView_ = OrchardViews::image({10, 29, 90, 120}, "squre_garden_wavebottlebg");
    userNickNameLabel_ = OrchardViews::label({110, 26, 140, 20}, "", Font::boldSystemFont(17), orange);
    userNickNameLabel_->setAccessibilityIdentifier("userNickNameLabel");
    messageLabel_ = OrchardViews::label({110, 45, 140, 60}, "", Font::boldSystemFont(15), orange, TextAlignment::Left, 0);
    messageLabel_->setAccessibilityIdentifier("messageLabel");
    // Covers part of the area of messageLabel_ (y 50 to 90 within 45 to 105), so the panel has
    // room for one of the two.
    receiveingRecordButton_ = OrchardViews::pictureButton({110, 50, 100, 40}, "sarolet_chat_receivebubble");
    receiveingRecordButton_->setAccessibilityIdentifier("receiveingRecordButton");
    receiveingRecordButton_->addTarget(this, &ParkViewController::playRecorderClick,
                                       platform::ui::ControlEvent::TouchUpInside);
    callBackButton_ = OrchardViews::titledButton({110, 125, 55, 20}, "回复", orange, 15, 5);
    callBackButton_->addTarget(this, &ParkViewController::callBackEvent, platform::ui::ControlEvent::TouchUpInside);
    throwOutButton_ = OrchardViews::titledButton({195, 125, 55, 20}, "扔掉", orange, 15, 5);
    throwOutButton_->addTarget(this, &ParkViewController::throwOutEvent, platform::ui::ControlEvent::TouchUpInside);

    const auto& o = userOrcharInfo_;
    // Falls back to "0" both when no orchard has been loaded and when the reply left the value
    // out. It is copied into the texts below, so a later reload does not change a panel already
    // built. A growth of "10" gives "+10" on the picture.
    const std::string growth = o ? o->spreadManureGrowth.value_or("0") : "0";
    fertisImageView_ = OrchardViews::image({20, 16, 80, 110}, "square_garden_fertissmall");
    fertisImageView_->addSubview(
        OrchardViews::label({20, 85, 50, 20}, "+" + growth, Font::systemFont(14), orange, TextAlignment::Right));
    fertisNumberLabel_ = OrchardViews::label({58, 130, 40, 10}, "x" + (o ? o->userSupperManureNumber.value_or("0") : "0"),
                                             Font::boldSystemFont(11), orange, TextAlignment::Right);
    // Priced for one pack to match the "1" the count field starts with; change the two together.
    // It overlaps the stock label above, so a dialog shows one or the other.
    acountPriceLabel_ = OrchardViews::label({20, 130, 80, 10}, OrchardRules::fertiliserPriceText(1),
                                            Font::boldSystemFont(11), orange, TextAlignment::Center);
    acountPriceLabel_->setAccessibilityIdentifier("acountPriceLabel");
    fertisNameLabel_ = OrchardViews::label({110, 16, 140, 20}, "", Font::boldSystemFont(17), orange);
    growFruitNumLabel_ = OrchardViews::label({110, 42, 140, 40}, "施肥后可增长" + growth + "的成长值",
                                             Font::systemFont(15), orange, TextAlignment::Left, 0);
    growFruitNumLabel_->setAccessibilityIdentifier("growFruitNumLabel");
    // Same frame as growFruitNumLabel_: this text gives the growth of one pack, while the other
    // speaks of the growth after fertilising.
    eachFertiGrowLabel_ = OrchardViews::label({110, 42, 140, 40}, "每一包超级肥料可增长" + growth + "的成长值",
                                              Font::systemFont(15), orange, TextAlignment::Left, 0);
    waterRemainLabel_ = OrchardViews::label({110, 85, 70, 20}, "施肥包数:", Font::boldSystemFont(12), orange);
    buySuperFertisLabel_ = OrchardViews::label({110, 85, 70, 20}, "购买包数:", Font::boldSystemFont(12), orange);
    subButton_ = OrchardViews::pictureButton({110, 115, 10, 10}, "square_garden_subbutton");
    subButton_->setAccessibilityIdentifier("subButton");
    subButton_->addTarget(this, &ParkViewController::subfertiClick, platform::ui::ControlEvent::TouchUpInside);
    // Sits between the two round buttons with equal gaps: minus ends at 120, the field runs from
    // 127 to 162, plus starts at 169. The buttons are 10 high at 115 and the field 20 high at 110,
    // so all three centre on 120.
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
    // Called on every change while typing, so the count is checked before the entry ends.
    numberTextField_->addTarget(this, &ParkViewController::limitNegativeNumber, platform::ui::ControlEvent::EditingChanged);
    addButton_ = OrchardViews::pictureButton({169, 115, 10, 10}, "square_garden_addbutton");
    addButton_->setAccessibilityIdentifier("addButton");
    addButton_->addTarget(this, &ParkViewController::addfertiClick, platform::ui::ControlEvent::TouchUpInside);
    determineButton_ = OrchardViews::titledButton({199, 110, 50, 20}, "确定", orange, 13, 4);
    determineButton_->setAccessibilityIdentifier("determineButton");
    determineButton_->addTarget(this, &ParkViewController::fertiDetermineClick, platform::ui::ControlEvent::TouchUpInside);
    // Takes the same frame as determineButton_, so a panel should get only one of them.
    buySuperFertisButton_ = OrchardViews::titledButton({199, 110, 50, 20}, "购买", orange, 13, 4);
    buySuperFertisButton_->setAccessibilityIdentifier("buySuperFertisButton");
    buySuperFertisButton_->addTarget(this, &ParkViewController::buySuperFertisClick,
                                     platform::ui::ControlEvent::TouchUpInside);
}

// Needs createBottleWaveView to have run, since bottleWaveView_ is used unchecked. Later views lie
// above earlier ones where they overlap.
void ParkViewController::addToPanel(std::initializer_list<std::shared_ptr<platform::ui::View>> views) {
    for (const auto& v : views) bottleWaveView_->addSubview(v);
}

void ParkViewController::touchesBegan(const platform::ui::Touches&, const platform::ui::Event&) {
    // Ends the count entry and puts the number pad away. The field is null until a panel has been
    // built, and touches arrive before that too.
    if (numberTextField_) numberTextField_->resignFirstResponder();
}

void ParkViewController::pickFruit() {
    view()->addSubview(firstView_);
    createPickFruitMessageRemainView();
}

// Only the picture and the message are placed here; the share and confirm buttons are wired but
// not added, as their arrangement differs between results. pickPanel_ is replaced on each call, so
// the accessors return the newest dialog's controls.
void ParkViewController::createPickFruitMessageRemainView() {
    pickPanel_ = makeResultPanel({80, 20, 170, 90}, "pick");
    pickPanel_.share->addTarget(this, &ParkViewController::shareClick, platform::ui::ControlEvent::TouchUpInside);
    pickPanel_.sure->addTarget(this, &ParkViewController::sureClick, platform::ui::ControlEvent::TouchUpInside);
    pickPanel_.view->addSubview(pickPanel_.picture);
    pickPanel_.view->addSubview(pickPanel_.message);
}

void ParkViewController::sureClick() { closeDialogLayer(); }

void ParkViewController::shareClick() { shareAction(); }

// Reads the number at the moment of the press, so pickNumStr_ must keep the harvest's value for as
// long as the dialog is open.
void ParkViewController::shareAction() { shareHarvest(pickNumStr_); }

// Leaves the panel without its texts and buttons; the caller fills them in and adds them through
// addToPanel.
void ParkViewController::bottleWave() {
    view()->addSubview(firstView_);
    createBottleWaveView();
}

void ParkViewController::playRecorderClick() {
    platform::logLine("ui", "the shaken bottle's voice plays");
    // Without a bottle, or with one that names no voice file, play is still called and gets an
    // empty name. What it starts is stopped by stopVoice when the screen goes away.
    voice_.play(wishBottleElement_ ? wishBottleElement_->wishContentFileName.value_or("") : std::string());
}
