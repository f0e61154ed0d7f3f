// The orchard tab's fertiliser choice, its two count dialogs (apply super fertiliser, buy it)
// with the rules of the count field, and the super-fertiliser purchase through the payment app.

#include "orchard/home/ParkViewController.h"

#include "orchard/home/OrchardRules.h"
#include "orchard/home/OrchardViews.h"
#include "wallet/PaymentBooking.h"
#include "wallet/PaymentPurchase.h"
#include "wallet/PendingPayment.h"

#include "core/KeyboardLift.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"
#include "platform/services/AnalyticsClient.h"

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;
using platform::ui::TextAlignment;

namespace {

constexpr const char* kCountPicture = "square_garden_wavebottlebg";
constexpr const char* kSuperFertiliserName = "特殊肥料";
constexpr const char* kPurchaseName = "超级肥料购买";

}  // namespace

void ParkViewController::fertiAction() {
    view()->addSubview(firstView_);
    createSvWithQuality(2, 0, fertiImageArr_, fertiArr_, fertiNumArr_);
    // The count label built last is the common fertiliser's: it has no count.
    if (fertisNumberLabel_) fertisNumberLabel_->setHidden(true);
}

void ParkViewController::createSvWithQuality(int quality, int starNum, const std::vector<std::string>& imageNames,
                                             const std::vector<std::string>& names,
                                             const std::vector<std::string>& numbers) {
    sv_ = std::make_shared<platform::ui::ScrollView>(Rect(20, 65, 255, 122));
    sv_->setContentSize({breedBg_->frame().width() * ((quality + 3) / 4), 102});
    sv_->setDelegate(static_cast<platform::ui::ScrollViewDelegate*>(this));
    sv_->setShowsHorizontalScrollIndicator(false);
    sv_->setShowsVerticalScrollIndicator(false);
    sv_->setAccessibilityIdentifier("fertiliserChoice");
    const auto at = [](const std::vector<std::string>& list, std::size_t k) { return k < list.size() ? list[k] : ""; };
    const std::string growth = userOrcharInfo_ ? userOrcharInfo_->spreadManureGrowth.value_or("0") : "0";
    for (int i = starNum; i < starNum + static_cast<int>(names.size()); ++i) {
        const auto k = static_cast<std::size_t>(i - starNum);
        const double x = 70.0 * static_cast<double>(k);
        fertilizationBtn_ = std::make_shared<platform::ui::Button>(Rect(x + 10, 0, 55, 72));
        fertilizationBtn_->setTag(i);
        fertilizationBtn_->setAccessibilityIdentifier("fertiliser" + std::to_string(i));
        if (i == 0) {
            fertilizationBtn_->addSubview(OrchardViews::label({30, 50, 20, 20}, "+" + growth, Font::systemFont(14),
                                                              OrchardRules::orange(), TextAlignment::Right));
        }
        fertilizationBtn_->addTarget(this, &ParkViewController::bottleAction, platform::ui::ControlEvent::TouchUpInside);
        fertisNumberLabel_ = OrchardViews::label({x, 80, 60, 10}, "x" + at(numbers, k), Font::boldSystemFont(11),
                                                 OrchardRules::orange(), TextAlignment::Right);
        if (i == 0) {
            superCountLabel_ = fertisNumberLabel_;
            superCountLabel_->setAccessibilityIdentifier("superFertiliserCount");
        }
        sv_->addSubview(fertisNumberLabel_);
        fertilizationBtn_->setImage(platform::ui::Image::named(at(imageNames, k)));
        sv_->addSubview(OrchardViews::label({x + 10, 92, 55, 15}, at(names, k), Font::boldSystemFont(11), Color::orange(),
                                            TextAlignment::Center));
        sv_->addSubview(fertilizationBtn_);
        firstClearView_->addSubview(sv_);
    }
}

void ParkViewController::openCountDialog() {
    secondView_->addSubview(bottleWaveView_);
    firstView_->addSubview(secondView_);
    fertisNameLabel_->setText(kSuperFertiliserName);
}

void ParkViewController::bottleAction(platform::ui::Button& sender) {
    if (sender.tag() == 1) {
        platform::services::AnalyticsClient::shared().event("tsr_orchard_spreadManure");
        placeFertilise("1", "1");
        return;
    }
    if (sender.tag() != 0) return;
    const int held = userOrcharInfo_ && userOrcharInfo_->userSupperManureNumber
                         ? platform::text::intValue(*userOrcharInfo_->userSupperManureNumber)
                         : 0;
    if (held <= 0) {
        platform::ui::AlertView::create("购买超级肥料", "确定要购买超级肥料吗", this, std::string("取消"), {"确定"})->show();
        return;
    }
    platform::services::AnalyticsClient::shared().event("tsr_orchard_spreadManure");
    createSecondAlertbg(kCountPicture);
    createBottleWaveView();
    addToPanel({fertisImageView_, fertisNumberLabel_, fertisNameLabel_, growFruitNumLabel_, waterRemainLabel_, subButton_,
                numberTextField_, addButton_, determineButton_});
    openCountDialog();
}

void ParkViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView&, int buttonIndex) {
    if (buttonIndex != 1 || !firstView_) return;
    createSecondAlertbg(kCountPicture);
    createBottleWaveView();
    addToPanel({fertisImageView_, fertisNameLabel_, eachFertiGrowLabel_, acountPriceLabel_, buySuperFertisLabel_,
                subButton_, numberTextField_, addButton_, buySuperFertisButton_});
    openCountDialog();
}

void ParkViewController::updateCountTexts() {
    const int packs = platform::text::intValue(numberTextField_->text());
    const int growth = userOrcharInfo_ && userOrcharInfo_->spreadManureGrowth
                           ? platform::text::intValue(*userOrcharInfo_->spreadManureGrowth)
                           : 0;
    growFruitNumLabel_->setText(OrchardRules::fertiliserGrowthText(packs, growth));
    acountPriceLabel_->setText(OrchardRules::fertiliserPriceText(packs));
}

void ParkViewController::subfertiClick() {
    if (auto count = OrchardRules::fertiliserCountAfterSubtract(numberTextField_->text())) {
        numberTextField_->setText(*count);
        updateCountTexts();
    }
}

void ParkViewController::addfertiClick() {
    if (auto count = OrchardRules::fertiliserCountAfterAdd(numberTextField_->text())) {
        numberTextField_->setText(*count);
        updateCountTexts();
    }
}

void ParkViewController::limitNegativeNumber(platform::ui::TextField& field) {
    const std::string limited = OrchardRules::fertiliserCountAfterEdit(field.text());
    if (limited != field.text()) field.setText(limited);
    updateCountTexts();
}

bool ParkViewController::textFieldShouldChangeCharactersInRange(platform::ui::TextField& field,
                                                                platform::ui::Range range,
                                                                const std::string& replacement) {
    return OrchardRules::acceptsCountEdit(field.text(), range.length, replacement, 3);
}

void ParkViewController::textFieldDidBeginEditing(platform::ui::TextField&) { KeyboardLift::raise(secondView_); }

void ParkViewController::textFieldDidEndEditing(platform::ui::TextField&) { KeyboardLift::lower(secondView_); }

void ParkViewController::fertiDetermineClick() {
    // While a fertilising's outcome is checked the dialog stays as it is: nothing went out.
    if (!placeFertilise("2", numberTextField_->text())) return;
    if (secondView_) secondView_->removeFromSuperview();
}

void ParkViewController::buySuperFertisClick() {
    platform::services::AnalyticsClient::shared().event("tsr_orchard_buySupperManure");
    loginAlipay(acountPriceLabel_->text());
}

void ParkViewController::loginAlipay(const std::string& price) {
    // What is bought is fixed when the order is made: the booking carries these, whatever the
    // controls show by the time the payment app answers.
    const std::string packs = numberTextField_->text();
    const std::string buyer = TSRSystemInfoTool::getUserId();
    const wallet::PurchaseOrder purchase{kPurchaseName, kPurchaseName, price, std::nullopt};
    std::weak_ptr<ParkViewController> weak = self();
    wallet::startPurchase(
        purchase,
        [packs, price](const wallet::PaymentOrder& order) {
            PendingPayment pending;
            pending.targetUserId = "";
            pending.manureNumber = packs;
            pending.paymentMode = "1";
            pending.buyer = order.tradeNO;
            pending.moneyAmount = price;
            pending.buyType = "2";
            wallet::PendingPurchase::record(std::move(pending));
        },
        [weak, buyer, packs](const wallet::PaymentOrder& order, const nlohmann::json& result) {
            if (!wallet::isPaid(result)) return;
            const std::string status = platform::json::text(result, "resultStatus").value_or("");
            // Paid money is booked even when the orchard screen has gone meanwhile (its answer then
            // shows as the application shows booked fertiliser's), and kept until the server answers.
            wallet::PaymentBooking::shared().book(
                wallet::PaymentBooking::superManure(buyer, packs, "1",
                                                    order.tradeNO.value_or(""), order.amount.value_or(""), status),
                [weak](const nlohmann::json& body) {
                    if (auto me = weak.lock()) me->buySupperManureWithResultBody(body);
                    else wallet::PaymentBooking::bookingReplyOf(wallet::Booking::Kind::SuperManure)(body);
                });
        });
}
