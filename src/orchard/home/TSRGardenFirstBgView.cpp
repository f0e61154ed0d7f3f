/*
 * Runs a watering from the bottle tapped to the words that tell its outcome. A tap copies the
 * bottle into gardenBottleElement_; the first bottle goes straight to water(), the others pass
 * through the count layer and the confirm layer, which read that copy and the number field.
 * water() hands the order to OrchardOrders, and progress comes back through orderMovedOn, which
 * leads answers into wateringWithResultBody. Since the bottle and the field are read again when
 * the answer comes, both stay held after their layers are taken down.
 */
#include "orchard/home/TSRGardenFirstBgView.h"

#include "core/CountStep.h"
#include "core/KeyboardLift.h"
#include "core/ReplyCode.h"
#include "orchard/home/OrchardOrders.h"
#include "orchard/home/OrchardRules.h"
#include "orchard/home/OrchardViews.h"
#include "orchard/service/TSRSquareDataManager.h"

#include "core/Prompts.h"
#include "core/TSRShareTools.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;
using platform::ui::TextAlignment;

namespace {

constexpr double kToastSeconds = 1.5;
constexpr const char* kLayerPicture = "square_garden_wavebottlebg";

// Moves a rectangle given relative to the box into the coordinates of the full-size view around
// it. On a 320 by 480 view the box starts at (15, 160), so a close button at (261, 21) lands at
// (276, 181).
Rect offsetBy(const Rect& r, const Rect& box) { return {box.x() + r.x(), box.y() + r.y(), r.width(), r.height()}; }

// Looks the bottle up in the orchard data as it is now, while the index dates from the building of
// the strip. The list may have shrunk or gone since, so an index past its end gives null, as an
// empty slot does.
std::shared_ptr<TSRGardenBottleElement> bottleAt(std::size_t index) {
    const auto& own = TSRSquareDataManager::shareInstance()->myOrchardInfo();
    if (!own || !own->gardenBottleArray || index >= own->gardenBottleArray->size()) return nullptr;
    return (*own->gardenBottleArray)[index];
}

// What a watering came to, said over whatever shows once the dialog has gone: the dialog's
// words.
void tellWateringElsewhere(const UnsettledOrder& order, const std::string& bottleType, std::int32_t harvest) {
    using State = UnsettledOrder::State;
    // Brings two kinds of success to one code: an order found to be carried out counts as "0", an
    // answered one gives the code of its reply. The other states get an empty code, which matches
    // none of the numbered cases below.
    const std::string code = order.state() == State::CarriedOut ? "0"
                             : order.state() == State::Answered ? replyCode(order.body()).value_or("")
                                                                : std::string();
    if (code == "0") {
        OrchardOrders::tellElsewhere(bottleType == "-1"  ? std::string("成长值+1")
                                     : bottleType == "0" ? std::string("成长值+2")
                                                         : platform::text::format("恭喜您，浇灌成功，将会产生%d个特萨罗", {harvest}));
    } else if (code == "1") {
        OrchardOrders::tellElsewhere("冷却时间中");
    } else if (code == "2") {
        OrchardOrders::tellElsewhere("道具账户余额不足");
    } else if (order.state() == State::Answered) {
        // Catches an answer with an unlisted code and one with no code at all. States other than
        // Answered, CarriedOut and Failed fall through the whole chain and say nothing.
        OrchardOrders::tellElsewhere("服务器处理异常");
    } else if (order.state() == State::Failed) {
        OrchardOrders::tellElsewhere(OrchardRules::kNetworkFailure);
    }
}

}  // namespace

// Centred across, with its top a third of the way down: a 320 by 480 view gives (15, 160, 290,
// 199). Layers and their children take their places from this, so a change here moves them
// together.
Rect TSRGardenFirstBgView::dialogBox(double W, double H) { return {(W - 290) / 2, H / 3, 290, 199}; }

// Chosen by the screen mode's exact size; another size, or no known mode, gets the last frame. The
// frames are relative to the clipping view of the first layer, which is 259 wide, so the part left
// of zero is cut off.
Rect TSRGardenFirstBgView::stripFrame() {
    const auto mode = platform::ui::Screen::main().currentModeSize();
    if (mode && mode->width == 750 && mode->height == 1334) return {-155, 69, 415, 122};
    if (mode && mode->width == 1242 && mode->height == 2208) return {-175, 69, 435, 122};
    return {-120, 69, 390, 122};
}

// The message label is made after the box so that it lies above the box's picture. The delayed
// hide below needs the label too, so it comes last.
TSRGardenFirstBgView::TSRGardenFirstBgView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::clear());
    setAccessibilityIdentifier("TSRGardenFirstBgView");
    createFirstAlertView();
    request_ = std::make_shared<TSRSquareHttpRequest>();
    request_->setDelegate(this);
    createMessageRemain();
    // The toast may be shown within the first moments; this hide comes all the same.
    std::weak_ptr<platform::ui::Label> toast = messageRemainLabel_;
    // Holds the label weakly, so a dialog released within the delay is not kept alive and the call
    // then does nothing.
    platform::performAfterDelay(kToastSeconds, [toast] {
        if (auto t = toast.lock()) t->setHidden(true);
    });
}

void TSRGardenFirstBgView::createFirstAlertView() {
    const Rect box = dialogBox(bounds().width(), bounds().height());
    breedBg_ = OrchardViews::image(box, "square_watering_bg.png");
    addSubview(breedBg_);
    // Narrower than the box so that the strip's bottles vanish inside the picture's edges: on a
    // width of 320 the box spans 15 to 305 and this view 29 to 288. It needs the clipping set
    // below, as the strip is wider than it.
    firstClearView_ = std::make_shared<platform::ui::View>(
        Rect((bounds().width() - 260) / 2 - 1, box.y(), 259, box.height()));
    firstClearView_->setBackgroundColor(Color::clear());
    firstClearView_->setClipsToBounds(true);
    addSubview(firstClearView_);
    deleteBtn_ = OrchardViews::closeButton(offsetBy({261, 21, 25, 25}, box), "deleteBtn");
    deleteBtn_->addTarget(this, &TSRGardenFirstBgView::removeAction, platform::ui::ControlEvent::TouchUpInside);
    addSubview(deleteBtn_);

    std::vector<std::shared_ptr<platform::ui::View>> items;
    const auto& own = TSRSquareDataManager::shareInstance()->myOrchardInfo();
    if (own && own->gardenBottleArray) {
        int index = 0;
        // A null bottle still gets an item, with empty texts, and still uses up an index. Skipping
        // it would shift the tags after it away from the array positions that bottleAt looks up.
        for (const auto& bottle : *own->gardenBottleArray) {
            items.push_back(createScrollViewWithBtnImage(bottle ? bottle->bottleImage.value_or("") : "",
                                                         bottle ? bottle->bottleNumber.value_or("") : "",
                                                         bottle ? bottle->bottleName.value_or("") : "", index++));
        }
    }
    // Watering starts only from a bottle's button; the strip's own choice changes nothing.
    strip_ = std::make_shared<platform::ui::SlidingStrip>(stripFrame(), std::move(items));
    strip_->setAccessibilityIdentifier("bottleStrip");
    firstClearView_->addSubview(strip_);
}

std::shared_ptr<platform::ui::View> TSRGardenFirstBgView::createScrollViewWithBtnImage(const std::string& image,
                                                                                      const std::string& number,
                                                                                      const std::string& name,
                                                                                      int tag) {
    auto item = std::make_shared<platform::ui::View>(Rect(0, 0, 60, 122));
    item->setBackgroundColor(Color::clear());
    auto button = std::make_shared<platform::ui::Button>(Rect(2.5, 0, 55, 72));
    button->setBackgroundColor(Color::red());
    button->setImage(platform::ui::Image::named(image));
    // The tag is the bottle's position in the array. btnImageClick uses it both to find the bottle
    // and to tell the first one, which waters without a count.
    button->setTag(tag);
    button->setAccessibilityIdentifier("bottle" + std::to_string(tag));
    button->addTarget(this, &TSRGardenFirstBgView::btnImageClick, platform::ui::ControlEvent::TouchUpInside);
    item->addSubview(button);
    item->addSubview(OrchardViews::label({5, 92, 55, 15}, name, Font::boldSystemFont(11), OrchardRules::orange(),
                                         TextAlignment::Center));
    item->addSubview(OrchardViews::label({0, 80, 60, 10}, "x" + number, Font::boldSystemFont(11),
                                         OrchardRules::orange(), TextAlignment::Right));
    return item;
}

void TSRGardenFirstBgView::createMessageRemain() {
    messageRemainLabel_ = OrchardViews::label({bounds().width() / 2 - 80, 170, 160, 20}, "", Font::boldSystemFont(14),
                                              Color::white(), TextAlignment::Center);
    messageRemainLabel_->setBackgroundColor(Color::lightGray());
    messageRemainLabel_->layer()->setCornerRadius(5);
    messageRemainLabel_->setClipsToBounds(true);
    messageRemainLabel_->setAccessibilityIdentifier("messageRemainLabel");
    messageRemainLabel_->setHidden(true);
    addSubview(messageRemainLabel_);
}

void TSRGardenFirstBgView::showToast(const std::string& text) {
    messageRemainLabel_->setText(text);
    messageRemainLabel_->setHidden(false);
    // Never cancelled: an earlier toast's hide may end a later one early.
    std::weak_ptr<platform::ui::Label> toast = messageRemainLabel_;
    platform::performAfterDelay(kToastSeconds, [toast] {
        if (auto t = toast.lock()) t->setHidden(true);
    });
}

// Builds the frame shared by the count, confirm and result layers. The view fills the dialog, so
// children put on it directly need offsetBy, while those put on the picture or the clear view use
// box coordinates as they are. The close button is added last, to lie above the clear view, which
// covers the same spot. The caller has to store the view, since the matching close method works on
// the stored member.
TSRGardenFirstBgView::Layer TSRGardenFirstBgView::makeLayer(platform::ui::View& parent,
                                                            void (TSRGardenFirstBgView::*close)(), const char* closeId) {
    const Rect box = dialogBox(bounds().width(), bounds().height());
    Layer layer;
    layer.view = std::make_shared<platform::ui::View>(bounds());
    layer.view->setBackgroundColor(Color::clear());
    parent.addSubview(layer.view);
    layer.background = OrchardViews::image(box, kLayerPicture);
    layer.view->addSubview(layer.background);
    layer.clearView = std::make_shared<platform::ui::View>(box);
    layer.clearView->setBackgroundColor(Color::clear());
    layer.view->addSubview(layer.clearView);
    layer.closeButton = OrchardViews::closeButton(offsetBy({261, 21, 25, 25}, box), closeId);
    layer.closeButton->addTarget(this, close, platform::ui::ControlEvent::TouchUpInside);
    layer.view->addSubview(layer.closeButton);
    return layer;
}

// Gives 0 until a count layer has been made. The member keeps the field alive after its layer is
// removed, so the last count can still be read when the answer arrives.
int TSRGardenFirstBgView::countInField() const {
    return numberTextField_ ? platform::text::intValue(numberTextField_->text()) : 0;
}

// The yield of one bottle of the picked kind, or 0 when none has been picked or its output is
// missing.
int TSRGardenFirstBgView::singleOutput() const {
    return gardenBottleElement_ ? platform::text::intValue(gardenBottleElement_->bottleSingleOutput.value_or("")) : 0;
}

// Goes through the number instead of passing the field's text on, so an emptied field becomes "0"
// and what is sent is always a plain decimal number.
std::string TSRGardenFirstBgView::countToSend() const { return std::to_string(countInField()); }

// Shows the yield for the whole count: an output of 3 with 4 in the field passes 12 to the text.
// Each change of the field has to end here, or the label keeps the yield of the former count.
void TSRGardenFirstBgView::updateYieldText() {
    if (growFruitNumLabel_) {
        growFruitNumLabel_->setText(OrchardRules::wateringYieldText(OrchardRules::clampedProduct(singleOutput(), countInField())));
    }
}

void TSRGardenFirstBgView::btnImageClick(platform::ui::Button& sender) {
    const int index = sender.tag();
    auto bottle = bottleAt(static_cast<std::size_t>(index));
    if (!bottle) return;
    // Has to come before both ways on: water() takes the type and yield for its messages from this
    // copy, and createCountLayer reads it without a check.
    gardenBottleElement_ = *bottle;
    if (index == 0) {
        // The white bottle waters at once, as the plain white bottle whatever its own type.
        water("-1", "1");
        return;
    }
    createCountLayer();
}

// Needs gardenBottleElement_ to be set. Each call builds a new layer and replaces the stored view,
// field and yield label, so a count typed for an earlier bottle does not carry over.
void TSRGardenFirstBgView::createCountLayer() {
    auto layer = makeLayer(*this, &TSRGardenFirstBgView::removeSecondViewAction, "secondDeleteBtn");
    secondView_ = layer.view;
    secondView_->setAccessibilityIdentifier("secondView");
    const auto& bottle = *gardenBottleElement_;
    auto& picture = *layer.background;
    picture.addSubview(OrchardViews::image({25, 55, 80, 110}, bottle.bottleImage.value_or("")));
    auto held = OrchardViews::label({40, 168, 60, 10}, "x" + bottle.bottleNumber.value_or(""), Font::boldSystemFont(11),
                                    OrchardRules::orange(), TextAlignment::Right);
    held->setAccessibilityIdentifier("bottleCountLabel");
    picture.addSubview(held);
    picture.addSubview(OrchardViews::label({112, 55, 140, 20}, bottle.bottleName.value_or(""), Font::boldSystemFont(17),
                                           OrchardRules::orange()));
    // Starts with the yield of a single bottle while the field says 0; the first change of the
    // count replaces it with the yield for that count.
    growFruitNumLabel_ = OrchardViews::label({112, 80, 140, 40}, OrchardRules::wateringYieldText(singleOutput()),
                                             Font::systemFont(15), OrchardRules::orange(), TextAlignment::Left, 0);
    picture.addSubview(growFruitNumLabel_);
    picture.addSubview(OrchardViews::label({112, 125, 70, 20}, "浇灌个数:", Font::boldSystemFont(12),
                                           OrchardRules::orange()));

    // The clear view has the same frame as the picture, so the controls here and the labels above
    // share one set of coordinates.
    auto& controls = *layer.clearView;
    auto minus = OrchardViews::pictureButton({112, 150, 10, 10}, "square_garden_subbutton");
    minus->setAccessibilityIdentifier("subButton");
    minus->addTarget(this, &TSRGardenFirstBgView::subBottleClick, platform::ui::ControlEvent::TouchUpInside);
    controls.addSubview(minus);
    numberTextField_ = std::make_shared<platform::ui::TextField>(Rect(124, 145, 45, 20));
    numberTextField_->setKeyboardType(platform::ui::KeyboardType::NumberPad);
    numberTextField_->setText("0");
    numberTextField_->setTextColor(Color::white());
    numberTextField_->setFont(Font::boldSystemFont(15));
    numberTextField_->setTextAlignment(TextAlignment::Center);
    numberTextField_->setBackgroundColor(OrchardRules::orange());
    numberTextField_->layer()->setCornerRadius(4);
    numberTextField_->setClipsToBounds(true);
    // The field is watched twice: the delegate judges an edit before it is made, and the
    // EditingChanged action below corrects the result and refreshes the yield afterwards.
    numberTextField_->setDelegate(this);
    numberTextField_->setAccessibilityIdentifier("numberTextField");
    numberTextField_->addTarget(this, &TSRGardenFirstBgView::limitBottlesNegativeNumber,
                                platform::ui::ControlEvent::EditingChanged);
    controls.addSubview(numberTextField_);
    auto plus = OrchardViews::pictureButton({171, 150, 10, 10}, "square_garden_addbutton");
    plus->setAccessibilityIdentifier("addButton");
    plus->addTarget(this, &TSRGardenFirstBgView::addBottleClick, platform::ui::ControlEvent::TouchUpInside);
    controls.addSubview(plus);
    auto confirm = OrchardViews::titledButton({206, 145, 50, 20}, "确定", OrchardRules::orange(), 13, 4);
    confirm->setAccessibilityIdentifier("determineButton");
    confirm->addTarget(this, &TSRGardenFirstBgView::determineClick, platform::ui::ControlEvent::TouchUpInside);
    controls.addSubview(confirm);
}

// When steppedCount gives no value, both the field and the yield stay as they are. Otherwise the
// yield is refreshed here by hand, since the text is set by code and not typed.
void TSRGardenFirstBgView::subBottleClick() {
    const auto n = steppedCount(numberTextField_->text(), -1, 0);
    if (!n) return;
    numberTextField_->setText(std::to_string(*n));
    updateYieldText();
}

void TSRGardenFirstBgView::addBottleClick() {
    // The number of bottles held goes into the step up; a missing bottle or number counts as 0. It
    // comes from the copy made at the tap, so it matches the count shown on the layer.
    const int held = gardenBottleElement_ ? platform::text::intValue(gardenBottleElement_->bottleNumber.value_or("")) : 0;
    const auto n = steppedCount(numberTextField_->text(), +1, 0, held);
    if (!n) return;
    numberTextField_->setText(std::to_string(*n));
    updateYieldText();
}

// Runs after the text has changed, so a negative number is put back to "0" before the yield is
// worked out from it.
void TSRGardenFirstBgView::limitBottlesNegativeNumber(platform::ui::TextField& field) {
    if (platform::text::intValue(field.text()) < 0) field.setText("0");
    updateYieldText();
}

void TSRGardenFirstBgView::determineClick() {
    // A count that reads as nothing (an emptied field, "00") is no count either.
    if (!numberTextField_ || countInField() <= 0) {
        platform::ui::AlertView::create("请输入浇灌数量", "", nullptr, std::string("取消"), {"确定"})->show();
        return;
    }
    // The bottle can be read without a check: the field tested above exists only once
    // createCountLayer has run, and that needs a picked bottle.
    const auto confirmation =
        OrchardRules::wateringConfirmation(gardenBottleElement_->bottleType, singleOutput(), countInField());

    // Hung on the count layer and not on the dialog, so removing the count layer takes this one
    // off the screen too. Success relies on that, as it removes only secondView_.
    auto layer = makeLayer(*secondView_, &TSRGardenFirstBgView::removeThirdViewAction, "thirdDeleteBtn");
    thirdView_ = layer.view;
    thirdView_->setAccessibilityIdentifier("thirdView");
    const Rect box = dialogBox(bounds().width(), bounds().height());
    thirdView_->addSubview(OrchardViews::label(offsetBy({25, 35, 240, 120}, box), confirmation.message,
                                               Font::boldSystemFont(15), OrchardRules::orange(), TextAlignment::Left,
                                               0));
    // The upgrade button is created either way, but gets a place in the box only with a warning.
    // Without one the frame stays as constructed by default and is not moved into the box.
    Rect upgradeFrame;
    if (confirmation.warning) {
        upgradeFrame = gardenBottleElement_->bottleType == std::optional<std::string>("1")
                           ? Rect(165, 150, 70, 35)
                           : Rect(165, 150, 75, 35);
        upgradeFrame = offsetBy(upgradeFrame, box);
    }
    auto upgrade = OrchardViews::titledButton(upgradeFrame, "升级会员", Color::red(), 17, 5);
    upgrade->addTarget(this, &TSRGardenFirstBgView::upVipClick, platform::ui::ControlEvent::TouchUpInside);
    thirdView_->addSubview(upgrade);
    // With a warning this button takes the left, 35 to 105, beside the upgrade button that starts
    // at 165; alone it is wider and runs from 95 to 215. Within this method the local name hides
    // the member function water(), so the tap goes through wateringDeterminClick.
    auto water = OrchardViews::titledButton(
        offsetBy(confirmation.warning ? Rect(35, 150, 70, 35) : Rect(95, 150, 120, 35), box), "浇 灌", Color::red(),
        17, 5);
    water->addTarget(this, &TSRGardenFirstBgView::wateringDeterminClick, platform::ui::ControlEvent::TouchUpInside);
    thirdView_->addSubview(water);
}

// Reads the count at the press, from the field beneath this layer. A bottle without a type is sent
// with an empty one.
void TSRGardenFirstBgView::wateringDeterminClick() {
    if (!gardenBottleElement_) return;
    water(gardenBottleElement_->bottleType.value_or(""), countToSend());
}

void TSRGardenFirstBgView::water(const std::string& bottleType, const std::string& bottleQuantity) {
    // Taken weakly, so `again` repeats the same type and quantity while the dialog lives and does
    // nothing afterwards. This needs the dialog to be owned by a shared_ptr; otherwise the weak
    // pointer is empty from the start.
    std::weak_ptr<platform::ui::Responder> weak = weak_from_this();
    const auto again = [weak, bottleType, bottleQuantity] {
        if (auto self = std::dynamic_pointer_cast<TSRGardenFirstBgView>(weak.lock())) self->water(bottleType, bottleQuantity);
    };
    // Stands before everything else, so a watering that may not go leaves no order behind.
    if (!RecordedOrder::mayGo(OrchardOrders::waterKind(), this, again)) return;
    // The fruit the watering brings, as the dialog shows it, for its telling elsewhere.
    const std::int32_t harvest = OrchardRules::clampedProduct(singleOutput(), platform::text::intValue(bottleQuantity));
    // The type for the messages is the picked bottle's own, which can differ from the type sent. A
    // first bottle of type "0" is sent as "-1" but told as growth +2, the same words
    // wateringWithResultBody chooses.
    const std::string shownType = gardenBottleElement_ ? gardenBottleElement_->bottleType.value_or("") : bottleType;
    // Copied out of the dialog because the callback below can run after the dialog has gone. For
    // the same reason the callback captures values only and not `this`.
    platform::WeakRef<TSRGardenFirstBgViewDelegate> owner = delegate_;
    OrchardOrders::water(bottleType, bottleQuantity,
                         {this, [shownType, harvest, owner](const UnsettledOrder& order) {
                              tellWateringElsewhere(order, shownType, harvest);
                              // Counts the same outcomes as success that the dialog itself does,
                              // so the owner hears of a finished watering whichever of the two
                              // tells it.
                              const bool watered = order.state() == UnsettledOrder::State::CarriedOut ||
                                                   (order.state() == UnsettledOrder::State::Answered &&
                                                    replySucceeded(order.body()));
                              if (auto d = owner.lock(); d && watered) d->wateringFinish();
                          }});
}

// True only while the dialog is in a window, has a parent and is not hidden. A dialog that has
// been closed but is still held somewhere therefore does not claim the order's messages.
bool TSRGardenFirstBgView::showsOrder(const UnsettledOrder&) const { return window() && superview() && !isHidden(); }

void TSRGardenFirstBgView::orderMovedOn(UnsettledOrder& order) {
    using State = UnsettledOrder::State;
    switch (order.state()) {
    case State::Sending: return;
    case State::Answered: wateringWithResultBody(order.body()); return;
    case State::Checking: UnsettledOrders::sayBeingChecked(); return;
    // Hands on a success reply made up here, so an order confirmed by a later check closes the
    // layers, shows the yield and tells the delegate just as a direct answer does.
    case State::CarriedOut: wateringWithResultBody({{"resultCode", "0"}}); return;
    case State::Failed: wateringFailed(); return;
    // Said in the order's own words (UnsettledOrder).
    case State::NotFound:
    case State::NotKnown: return;
    }
}

void TSRGardenFirstBgView::upVipClick() {
    if (auto d = delegate_.lock()) d->jumpToVipView();
}

// Only the two replies to a watering are claimed; the delegate's other methods are reported as not
// handled.
bool TSRGardenFirstBgView::respondsTo(TSRSquareHttpRequestDelegate::Method method) const {
    using Method = TSRSquareHttpRequestDelegate::Method;
    return method == Method::WateringWithResultBody || method == Method::WateringFailed;
}

// Code "0" takes the layers down, while the other codes leave the count and confirm layers
// standing with their count, so the user can change it or press again. A reply without a code
// becomes an empty string and ends in the general server alert.
void TSRGardenFirstBgView::wateringWithResultBody(const nlohmann::json& body) {
    const auto code = replyCode(body).value_or("");
    if (code == "0") {
        // Takes the confirm layer along, as that is its child. After a first-bottle watering there
        // may be no count layer, and then this does nothing.
        removeSecondViewAction();
        const auto type = gardenBottleElement_ ? gardenBottleElement_->bottleType : std::nullopt;
        if (type == std::optional<std::string>("-1")) {
            showToast("成长值+1");
        } else if (type == std::optional<std::string>("0")) {
            showToast("成长值+2");
        } else {
            // The count layer has only been detached, so the field still gives its count: an
            // output of 3 and a count of 4 make 12 for both the toast and the result layer.
            const std::int32_t harvest = OrchardRules::clampedProduct(singleOutput(), countInField());
            showToast(platform::text::format("可结出%d个果子", {harvest}));
            wateringSuccessView(harvest);
        }
        // Comes after the result is on show and for each bottle type, so what the owner does on
        // hearing it cannot hold back the message.
        if (auto d = delegate_.lock()) d->wateringFinish();
    } else if (code == "1") {
        showToast("冷却时间中");
    } else if (code == "2") {
        platform::ui::AlertView::create("道具账户余额不足", "", nullptr, std::string("确定"))->show();
    } else {
        platform::ui::AlertView::create("服务器处理异常", "", nullptr, std::string("确定"))->show();
    }
}

void TSRGardenFirstBgView::wateringFailed() { showToast(OrchardRules::kNetworkFailure); }

void TSRGardenFirstBgView::wateringSuccessView(int harvest) {
    // Put on the dialog itself, because the count layer has just been removed and a child of it
    // would not be seen.
    auto layer = makeLayer(*this, &TSRGardenFirstBgView::removefourThViewAction, "fourthDeleteBtn");
    fourthView_ = layer.view;
    fourthView_->setAccessibilityIdentifier("fourthView");
    const Rect box = dialogBox(bounds().width(), bounds().height());
    fourthView_->addSubview(OrchardViews::image(offsetBy({20, 65, 45, 63}, box), "square_garden_ourcrop"));
    pickMessageLabel_ = OrchardViews::label(offsetBy({80, 35, 160, 120}, box),
                                            platform::text::format("恭喜您，浇灌成功，将会产生%d个特萨罗", {harvest}),
                                            Font::boldSystemFont(15), OrchardRules::orange(), TextAlignment::Left, 0);
    fourthView_->addSubview(pickMessageLabel_);
    auto share = OrchardViews::titledButton(offsetBy({55, 150, 70, 35}, box), "分享", Color::red(), 17, 5);
    share->addTarget(this, &TSRGardenFirstBgView::shareClick, platform::ui::ControlEvent::TouchUpInside);
    fourthView_->addSubview(share);
    auto ok = OrchardViews::titledButton(offsetBy({165, 150, 70, 35}, box), "确定", Color::red(), 17, 5);
    ok->addTarget(this, &TSRGardenFirstBgView::sureClick, platform::ui::ControlEvent::TouchUpInside);
    fourthView_->addSubview(ok);
    // Kept for shareClick, which runs on a later tap and has no other access to the number.
    harvestedFruit_ = std::to_string(harvest);
}

// Uses the yield stored by the result layer and leaves that layer open, so the user can share
// again or confirm afterwards.
void TSRGardenFirstBgView::shareClick() {
    TSRShareTools::showShareSheet(TSRShareTools::inviteContent(OrchardRules::wateringShareTitle(harvestedFruit_)));
}

void TSRGardenFirstBgView::sureClick() { removefourThViewAction(); }

// Closes the dialog by way of the button's parent, so the button has to stay a direct child of the
// dialog. Inside another view, only that view would go.
void TSRGardenFirstBgView::removeAction(platform::ui::Button& sender) {
    if (auto* parent = sender.superview()) parent->removeFromSuperview();
}

// Detaches the layer but keeps the pointer, as the two methods below do. A non-null layer pointer
// therefore means that it was once made, not that it shows.
void TSRGardenFirstBgView::removeSecondViewAction() {
    if (secondView_) secondView_->removeFromSuperview();
}

// Uncovers the count layer again with its number unchanged, so the count can be corrected and
// confirmed anew.
void TSRGardenFirstBgView::removeThirdViewAction() {
    if (thirdView_) thirdView_->removeFromSuperview();
}

void TSRGardenFirstBgView::removefourThViewAction() {
    if (fourthView_) fourthView_->removeFromSuperview();
}

bool TSRGardenFirstBgView::textFieldShouldChangeCharactersInRange(platform::ui::TextField& field,
                                                                  platform::ui::Range range,
                                                                  const std::string& replacement) {
    // Judged by the current text, the length replaced and the new text; the position of the edit
    // is not passed. Nor is the held count, unlike in addBottleClick, so a typed count is not
    // compared with it here.
    return OrchardRules::acceptsCountEdit(field.text(), range.length, replacement, std::nullopt);
}

// Lifts the whole count layer, so the field, its buttons and the confirm layer on top move
// together. The end of editing has to lower the same view.
void TSRGardenFirstBgView::textFieldDidBeginEditing(platform::ui::TextField&) {
    KeyboardLift::raise(secondView_);
}

void TSRGardenFirstBgView::textFieldDidEndEditing(platform::ui::TextField&) {
    KeyboardLift::lower(secondView_);
}

void TSRGardenFirstBgView::touchesBegan(const platform::ui::Touches&, const platform::ui::Event&) {
    // A touch that reaches the dialog ends the editing, which in turn lowers the count layer.
    // Before the first count layer there is no field to release.
    if (numberTextField_) numberTextField_->resignFirstResponder();
}
