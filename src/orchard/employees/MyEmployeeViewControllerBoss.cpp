// The employee's side of the employees screen: buying freedom from the boss and fawning on the
// boss, with their answers.
#include "orchard/employees/EmployeeRules.h"
#include "orchard/employees/MyEmployeeViewController.h"
#include "orchard/service/TSRSquareDataManager.h"

#include "core/ReplyCode.h"
#include "core/TSRSystemInfoTool.h"
#include "core/XDAlertView.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/Screen.h"

namespace {

constexpr const char* kBossSideLog = "MyEmployeeViewController";

}  // namespace

void MyEmployeeViewController::redeemBtnClick() {
    platform::services::AnalyticsClient::shared().event("tsr_longtermEmployeeMarketInfo_buyFreedom");
    // While an order's outcome is unknown the worth held may not be the one the server takes.
    if (freedomWaitsForCheck()) return;
    openFreedomDialog();
}

void MyEmployeeViewController::openFreedomDialog() {
    const std::string worth = employeeMarketInfo_ ? employeeMarketInfo_->sellingPriceOfSlave.value_or("") : "";
    auto dialog = XDAlertView::initWithTitle("", "你现在身价是" + worth, std::string("取消"), "确定", "为自己赎身：",
                                             boss_ ? boss_->userAvatar : std::nullopt);
    dialog->show();
    dialog->setLeftBlock([] { platform::logLine(kBossSideLog, "left button clicked"); });
    std::weak_ptr<MyEmployeeViewController> weak = self();
    dialog->setRightBlock([weak] {
        auto me = weak.lock();
        if (!me || !me->employeeMarketInfo_) return;
        const auto bossId = me->employeeMarketInfo_->bossInfo->userId;
        // Nothing is ordered of a boss the market does not name.
        if (!EmployeeRules::hasBoss(bossId)) return;
        me->sendOrder(nullptr, [&](TSRSquareHttpRequest& request) {
            request.buyFreedomWithUserId(*bossId, TSRSystemInfoTool::getUserId(), TSRSystemInfoTool::getUserNickName());
        });
    });
}

bool MyEmployeeViewController::freedomAnswered(const Order&, const nlohmann::json& body, const std::string&) {
    const int code = replyCodeValue(body);
    platform::logLine(kBossSideLog, std::to_string(code));
    // The request object has taken the worth the reply brought.
    if (code == 0) overtakeOrdersOut();
    const auto text = EmployeeRules::freedomReplyText(code);
    if (text.empty()) return false;
    tell(text);
    // Short of fruit, or at work: not as the screen shows the user.
    if (code != 0) return true;
    if (bossView_) bossView_->removeFromSuperview();
    bossView_.reset();
    showNoBossNote();
    return false;
}

void MyEmployeeViewController::applyBtnClick() {
    openChoices(platform::ui::Screen::main().bounds().height(),
                {EmployeeRules::fawnTitle(1), EmployeeRules::fawnTitle(2), EmployeeRules::fawnTitle(3)}, 20, nullptr,
                &MyEmployeeViewController::chooseFawn);
}

void MyEmployeeViewController::chooseFawn(int way, const std::shared_ptr<TSREmployeeElement>&) {
    platform::services::AnalyticsClient::shared().event("tsr_longtermEmployeeMarketInfo_fawnOnBoss");
    if (!employeeMarketInfo_ || !EmployeeRules::hasBoss(employeeMarketInfo_->bossInfo->userId)) return;
    const auto bossId = *employeeMarketInfo_->bossInfo->userId;
    // The panel stays open until the answer.
    sendOrder(nullptr, [&](TSRSquareHttpRequest& request) {
        request.fawnOnBossWithUserId(bossId, TSRSystemInfoTool::getUserId(), TSRSystemInfoTool::getUserNickName(),
                                     std::to_string(way));
    });
}

bool MyEmployeeViewController::fawnAnswered(const Order& order, const nlohmann::json& body,
                                            const std::string& actionType) {
    const int code = replyCodeValue(body);
    if (code != 0) {
        const auto title = EmployeeRules::fawnRefusalTitle(code);
        if (title.empty()) return false;
        if (visible_) platform::ui::AlertView::create(title, "", this, std::string("确定"))->show();
        closeChoices();
        // Not the user's boss any more.
        return code == 1;
    }
    const int employeeFruit = EmployeeRules::replyInt(body, "employeeFruitNumberChange");
    const int worthChange = EmployeeRules::replyInt(body, "employeeSellingPriceChange");
    const int userFruit = EmployeeRules::replyInt(body, "userFruitNumberChange");
    ourcropText_->setText(std::to_string(EmployeeRules::replyInt(body, "userUsableFruitNumber")));
    // The own worth is the model's from here on, as after work: what the header shows is what
    // the freedom dialog names and the server charges, unless figures sent since overtook it.
    const auto market = TSRSquareDataManager::shareInstance()->employeeMarketInfo();
    if (market && addsChanges(order))
        market->sellingPriceOfSlave =
            std::to_string(platform::text::intValue(market->sellingPriceOfSlave.value_or("")) + worthChange);
    const std::string worth = market ? market->sellingPriceOfSlave.value_or("") : "";
    platform::logLine(kBossSideLog, worth);
    priceText_->setText(worth);
    closeChoices();
    tell(EmployeeRules::fawnMessage(platform::text::intValue(actionType), userFruit, employeeFruit, worthChange));
    return false;
}
