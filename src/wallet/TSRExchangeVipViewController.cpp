/*
 * Finds the receiver of a VIP level and hands the choice on to the confirmation screen. initUI
 * sets the starting pay type and builds the form from the level, price and agency flag, which must
 * be set before the view loads. exchangeClicked starts a search by the typed id;
 * userSearchWithResultBody checks the reply, fills userElement_ and memberDegree_, and runs
 * isMember and then enterExchangeConfirmVC, which compares levels and pushes. currentPayType_
 * links the form to the confirmation: it decides the amount shown here and travels along with the
 * fruit price.
 */
#include "wallet/TSRExchangeVipViewController.h"

#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "wallet/TSRExchangeConfirmViewController.h"
#include "wallet/VipLevels.h"
#include "wallet/WalletViews.h"

#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"

using platform::ui::Color;
using platform::ui::ControlEvent;
using platform::ui::ControlState;
using platform::ui::Rect;

void TSRExchangeVipViewController::viewDidLoad() {
    TSRBaseViewController2::viewDidLoad();
    setTitle("兑换会员");
    allSearchRequest_ = std::make_shared<TSRSaroletHttpRequest>();
    allSearchRequest_->setDelegate(this);
    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    // The tap only closes the keyboard; touches must still reach the buttons and the field under
    // it.
    tap->setCancelsTouchesInView(false);
    tap->addTarget(this, &TSRExchangeVipViewController::tapClicked);
    view()->addGestureRecognizer(tap);
    auto swipe = std::make_shared<platform::ui::SwipeGestureRecognizer>();
    swipe->setDirection(platform::ui::SwipeGestureRecognizer::Right);
    swipe->addTarget(this, &TSRExchangeVipViewController::backAction);
    view()->addGestureRecognizer(swipe);
    initUI();
}

void TSRExchangeVipViewController::viewWillAppear(bool animated) {
    TSRBaseViewController2::viewWillAppear(animated);
    // Pairs with the clearing in viewWillDisappear: once the confirmation covers this screen, a
    // late search reply cannot push a second one. The request object exists by now, as viewDidLoad
    // runs before the first appearance.
    allSearchRequest_->setDelegate(this);
}

void TSRExchangeVipViewController::viewWillDisappear(bool animated) {
    TSRBaseViewController2::viewWillDisappear(animated);
    allSearchRequest_->setDelegate(nullptr);
}

void TSRExchangeVipViewController::initUI() {
    auto& v = *view();
    const double w = v.bounds().width();
    v.setBackgroundColor(Color::rgb(240.0 / 255, 0.9447, 240.0 / 255));
    double y0 = 0;
    // isAgency_ is optional, and an unset one equals neither "1" nor "0": such a user gets no pay
    // buttons here and no hint about their own id further down.
    if (isAgency_ == "1") {
        currentPayType_ = "3";
        // Three equal gaps around two buttons of 125.5. At a width of 320 the gap is 23, the
        // buttons start at 23 and 171.5, and the second ends at 297, again 23 from the edge.
        const double g = (w - 251) / 3;
        auto payButton = [&](double x, const char* title, void (TSRExchangeVipViewController::*action)()) {
            auto b = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
            b->setFrame(Rect(x, 10, 125.5, 23.5));
            b->setTitle(std::string(title));
            b->setTitleColor(Color::grey(0.6), ControlState::Normal);
            b->setTitleColor(Color::white(), ControlState::Selected);
            b->setBackgroundImage(platform::ui::Image::named("select_payType_box_normal"), ControlState::Normal);
            b->setBackgroundImage(platform::ui::Image::named("select_payType_box_selected"), ControlState::Selected);
            b->addTarget(this, action, ControlEvent::TouchDown);
            v.addSubview(b);
            return b;
        };
        payTypeGoldCoinBtn_ = payButton(g, "用金币", &TSRExchangeVipViewController::payTypeGoldCoinBtnClicked);
        payTypeTessaroBtn_ = payButton(2 * g + 125.5, "用特萨", &TSRExchangeVipViewController::payTypeTessaroBtnClicked);
        // Must agree with currentPayType_ set to "3" above, since choosePayType, which keeps the
        // two in step, is not called during setup.
        payTypeGoldCoinBtn_->setSelected(true);
        y0 = 45;
    } else {
        currentPayType_ = "1";
    }

    promptBgView_ = std::make_shared<platform::ui::View>(Rect(0, y0, w, 104));
    promptBgView_->setBackgroundColor(Color::white());
    v.addSubview(promptBgView_);
    // An unknown level code gives a null level, and the caption is then left blank.
    const auto* level = VipLevels::byCode(vipState_);
    WalletViews::label(*promptBgView_, Rect(20, 12, w - 40, 25), level ? level->giftCaption : "", 17,
                       Color::grey(76.0 / 255));
    // Both labels start without text or final position. showAmount sets these, so it has to run
    // after the two exist.
    amountOfPaymentLabel_ = WalletViews::label(*promptBgView_, Rect(20, 50, 0, 40), "", 40, WalletViews::orange());
    amountOfPaymentLabel_->setAccessibilityIdentifier("amountOfPaymentLabel");
    unitOfPaymentLabel_ = WalletViews::label(*promptBgView_, Rect(0, 61, 65, 25), "", 21, WalletViews::orange());
    unitOfPaymentLabel_->setAccessibilityIdentifier("unitOfPaymentLabel");
    showAmount();

    auto strip = std::make_shared<platform::ui::View>(Rect(0, promptBgView_->frame().maxY() + 20, w, 43));
    strip->setBackgroundColor(Color::white());
    v.addSubview(strip);
    tessaroIdTextField_ = std::make_shared<platform::ui::TextField>(Rect(20, 0, w - 40, 43));
    tessaroIdTextField_->setPlaceholder("请填写需要兑换会员的特萨罗账号");
    tessaroIdTextField_->setTextColor(Color::grey(26.0 / 255));
    tessaroIdTextField_->setFont(platform::ui::Font::systemFont(15));
    tessaroIdTextField_->setKeyboardType(platform::ui::KeyboardType::NumberPad);
    tessaroIdTextField_->setDelegate(this);
    tessaroIdTextField_->setAccessibilityIdentifier("tessaroIdTextField");
    strip->addSubview(tessaroIdTextField_);

    // With no pay buttons the strip ends at 167, which puts the button at 187. The hint for "0"
    // fills 173 to 198 and moves it to 218. For an agency everything starts 45 lower and the
    // button is at 232.
    double buttonY = strip->frame().maxY() + 20;
    if (isAgency_ == "0") {
        WalletViews::label(v, Rect(20, strip->frame().maxY() + 14, 12, 12), "*", 17, WalletViews::orange());
        auto hint = WalletViews::label(v, Rect(30, strip->frame().maxY() + 6, w - 52, 25), "不能给自己兑换会员哦 亲~", 13,
                                       WalletViews::softGrey());
        buttonY = hint->frame().maxY() + 20;
    }
    auto exchange = WalletViews::button(v, Rect(20, buttonY, w - 40, 40), "兑换", 17, Color::white(),
                                        WalletViews::orange());
    exchange->layer()->setCornerRadius(3);
    exchange->addTarget(this, &TSRExchangeVipViewController::exchangeClicked, ControlEvent::TouchDown);
}

void TSRExchangeVipViewController::showAmount() {
    const bool gold = currentPayType_ == "3";
    // The same rule as TSRExchangeConfirmViewController::amountFor, which works out what is really
    // sent. Change both together, or the user confirms a different amount from the one seen here.
    const std::string amount = gold ? std::to_string(VipLevels::goldCoins(tessaroNum_)) : tessaroNum_;
    amountOfPaymentLabel_->setText(amount);
    const double w = promptBgView_->bounds().width();
    const double width =
        platform::ui::measureText(amount, amountOfPaymentLabel_->font(), platform::ui::Size{w - 105, 40}).width;
    amountOfPaymentLabel_->setFrame(Rect(20, 50, width, 40));
    unitOfPaymentLabel_->setText(gold ? "个金币" : "个特萨");
    unitOfPaymentLabel_->setFrame(Rect(amountOfPaymentLabel_->frame().maxX() + 5, 61, 65, 25));
}

// Sets the type first, because showAmount reads it. The buttons are null unless initUI took the
// agency branch, hence the tests.
void TSRExchangeVipViewController::choosePayType(const char* type) {
    currentPayType_ = type;
    const bool gold = currentPayType_ == "3";
    if (payTypeGoldCoinBtn_) payTypeGoldCoinBtn_->setSelected(gold);
    if (payTypeTessaroBtn_) payTypeTessaroBtn_->setSelected(!gold);
    showAmount();
}

void TSRExchangeVipViewController::payTypeGoldCoinBtnClicked() { choosePayType("3"); }
void TSRExchangeVipViewController::payTypeTessaroBtnClicked() { choosePayType("1"); }

void TSRExchangeVipViewController::tapClicked() { view()->endEditing(true); }

void TSRExchangeVipViewController::backAction() {
    if (auto* nav = navigationController()) nav->popViewController(true);
}

void TSRExchangeVipViewController::exchangeClicked() {
    // An empty field is the one input stopped before the search; whether the id belongs to a user
    // is left to the reply.
    if (tessaroIdTextField_->text().empty()) {
        Prompts::bar("请输入特萨罗号");
        return;
    }
    allSearchRequest_->userSearch(tessaroIdTextField_->text(), "uid");
    showLoadingHUDInView(*view(), "努力搜寻好友中");
}

bool TSRExchangeVipViewController::respondsTo(TSRSaroletHttpRequestDelegate::Method m) const {
    using M = TSRSaroletHttpRequestDelegate::Method;
    return m == M::UserSearchWithResultBody || m == M::UserSearchWithFailed;
}

void TSRExchangeVipViewController::userSearchWithResultBody(const nlohmann::json& body) {
    // Scheduled before the checks, so that the early returns below also take the loading sign
    // down.
    WalletViews::afterDelay<TSRExchangeVipViewController>(*this, 0.8, [](auto& me) { me.removeHUD(); });
    if (!replySucceeded(body)) {
        Prompts::bar("不存在此特萨用户");
        return;
    }
    // Compares the typed id, not the one in the reply, and only for "0": an agency may choose
    // itself at this point.
    if (isAgency_ == "0" && tessaroIdTextField_->text() == TSRSystemInfoTool::getUserId()) {
        Prompts::bar("不能给自己兑换会员");
        return;
    }
    const auto& users = platform::json::array(body, "userList");
    if (users.empty()) {
        Prompts::bar("不存在此特萨用户");
        return;
    }
    // The search was by id, so the first entry is taken as the receiver and further ones are
    // ignored.
    const auto& entry = users.front();
    auto user = std::make_shared<TSRUserElement>();
    user->userRealName = platform::json::text(entry, "realname");
    user->userId = platform::json::text(entry, "userId");
    user->mobileNumber = platform::json::text(entry, "mobile");
    user->userAvatar = platform::json::text(entry, "userAvatar");
    user->userNickName = platform::json::text(entry, "userNickName");
    user->userVIPState = platform::json::text(entry, "vipState");
    user->userSignature = platform::json::text(entry, "userSignature");
    userElement_ = std::move(user);
    memberDegree_ = platform::text::intValue(userElement_->userVIPState.value_or(""));
    // Has to come before enterExchangeConfirmVC, which shows the remind_ text chosen here when it
    // refuses.
    isMember();
    enterExchangeConfirmVC();
}

void TSRExchangeVipViewController::isMember() {
    // The text belongs to the level the receiver already holds, not the chosen one. When no level
    // is found, remind_ keeps its former value.
    if (const auto* level = VipLevels::level(memberDegree_)) remind_ = level->friendRefusal;
}

void TSRExchangeVipViewController::enterExchangeConfirmVC() {
    const int held = platform::text::intValue(userElement_->userVIPState.value_or(""));
    const int chosen = platform::text::intValue(vipState_);
    // A held level outside 0 to kCount ends here without a push, before any comparison.
    if (held < 0 || held > VipLevels::kCount) return;
    // Only a step down is refused: held 3 and chosen 2 gives the alert, held 3 and chosen 3 goes
    // on as a renewal, and held 0 lets any chosen level through.
    if (held > 0 && chosen < held) {
        Prompts::alert(remind_);
        return;
    }
    auto confirm = std::make_shared<TSRExchangeConfirmViewController>();
    confirm->setUserElement(userElement_);
    confirm->setVipState(vipState_);
    // The fruit price goes over unconverted even when gold coins are chosen. The confirmation
    // converts it itself, so passing the amount shown here would convert it twice.
    confirm->setTessaroNum(tessaroNum_);
    confirm->setCurrentPayType(currentPayType_);
    if (auto* nav = navigationController()) nav->pushViewController(confirm, true);
}

void TSRExchangeVipViewController::userSearchWithFailed() {
    // Shows the failure 3 seconds after it is reported. The form and the typed id are left as they
    // are for another search.
    WalletViews::afterDelay<TSRExchangeVipViewController>(*this, 3.0, [](auto& me) { me.loadDataFaild(); });
}

void TSRExchangeVipViewController::loadDataFaild() { showOperationResultHUDInView(*view(), "搜寻失败", false, 1.5); }
