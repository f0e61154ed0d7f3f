#include "orchard/employees/MyEmployeeViewController.h"

#include "core/ReplyCode.h"
#include "orchard/employees/BuyMyFriendViewController.h"
#include "orchard/employees/EmployeeRules.h"
#include "orchard/service/TSRSquareDataManager.h"
#include "orchard/service/UsableFruit.h"

#include "core/RemoteImageShowing.h"
#include "core/TSRSystemInfoTool.h"
#include "core/XDAlertView.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

#include <algorithm>

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

namespace {

constexpr const char* kEmployeesLog = "MyEmployeeViewController";

double employeesW() { return platform::ui::Screen::main().bounds().width(); }
double employeesH() { return platform::ui::Screen::main().bounds().height(); }

bool employeesModeIs(double width, double height) {
    const auto mode = platform::ui::Screen::main().currentModeSize();
    return mode && mode->width == width && mode->height == height;
}

void reportEvent(const char* id) { platform::services::AnalyticsClient::shared().event(id); }

std::string decimal(int n) { return std::to_string(n); }

constexpr const char* kEmployeesLoading = "正在加载...";

// The market loads asked so far (the number of the latest).
int marketLoadsAsked() {
    const auto market = TSRSquareDataManager::shareInstance()->employeeMarketInfo();
    return market ? market->loadsAsked : 0;
}

}  // namespace

class MyEmployeeViewController::Order final : public TSRSquareHttpRequestDelegate {
public:
    Order(std::weak_ptr<MyEmployeeViewController> screen, std::shared_ptr<TSREmployeeElement> employee, int loadHeld)
        : employee(std::move(employee)), loadHeld(loadHeld), screen_(std::move(screen)) {}

    bool respondsTo(Method method) const override {
        switch (method) {
        case Method::DistributeWorkWithResultBody:
        case Method::DistributeWorkFailed:
        case Method::AppeaseWithResultBody:
        case Method::AppeaseFailed:
        case Method::FawnOnBossWithResultBody:
        case Method::FawnOnBossFailed:
        case Method::BuyFreedomWithResultBody:
        case Method::BuyFreedomFailed:
        case Method::FireWithResultBody:
        case Method::FireFailed:
        case Method::ToTakeCareOfOrchardWithResultBody:
        case Method::ToTakeCareOfOrchardFailed: return true;
        default: return false;
        }
    }
    void distributeWorkWithResultBody(const nlohmann::json& body, const std::string& actionType) override {
        answered(&MyEmployeeViewController::workAnswered, body, actionType);
    }
    void appeaseWithResultBody(const nlohmann::json& body, const std::string& actionType) override {
        answered(&MyEmployeeViewController::giftAnswered, body, actionType);
    }
    void fawnOnBossWithResultBody(const nlohmann::json& body, const std::string& actionType) override {
        answered(&MyEmployeeViewController::fawnAnswered, body, actionType);
    }
    void buyFreedomWithResultBody(const nlohmann::json& body) override {
        answered(&MyEmployeeViewController::freedomAnswered, body, {});
    }
    void fireWithResultBody(const nlohmann::json& body) override {
        answered(&MyEmployeeViewController::fireAnswered, body, {});
    }
    void toTakeCareOfOrchardWithResultBody(const nlohmann::json& body) override {
        answered(&MyEmployeeViewController::guardAnswered, body, {});
    }
    void distributeWorkFailed() override { failed(); }
    void appeaseFailed() override { failed(); }
    void fawnOnBossFailed() override { failed(); }
    void buyFreedomFailed() override { failed(); }
    void fireFailed() override { failed(&MyEmployeeViewController::fireOrderFailed); }
    void toTakeCareOfOrchardFailed() override { failed(); }

    const std::shared_ptr<TSREmployeeElement> employee;   // null for a fawn, a freedom, a fire or a guard
    // The request object of its own the order went out on: it tells whether a failure leaves the
    // order's outcome unknown.
    std::weak_ptr<TSRSquareHttpRequest> request;
    // The market load the shared record held when the order went out.
    const int loadHeld;
    // Figures the server sent after the order went out may hold its change already: a market
    // load taken since (see settle) or a bought freedom's worth. Its answer adds nothing to them.
    bool overtaken = false;
    // Another order was answered while this one was out: the server may have served the two
    // the other way round, so the usable fruit held may be the later one's.
    bool crossed = false;

private:
    void answered(OrderAnswer answer, const nlohmann::json& body, const std::string& actionType) {
        if (auto screen = screen_.lock()) screen->settle(*this, answer, body, actionType);
    }
    // An order whose request may have reached the server is settled as answered with nothing:
    // the server may have carried it out. One the server cannot have carried out has failed.
    void failed(void (MyEmployeeViewController::*told)() = &MyEmployeeViewController::orderFailed) {
        auto screen = screen_.lock();
        if (!screen) return;
        if (const auto sent = request.lock(); sent && sent->lastFailureLeftOutcomeUnknown()) {
            screen->settle(*this, &MyEmployeeViewController::answerLost, nlohmann::json(), {});
            return;
        }
        const auto kept = screen->takeOrder(*this);
        ((*screen).*told)();
    }

    std::weak_ptr<MyEmployeeViewController> screen_;
};

// The delegate of the check's own market loads: while the screen shows, an answer is the
// screen's as any load's, and a failure only has the check ask again; what comes while another
// screen covers it reaches nobody, as the screen's own loads' answers do then.
class MyEmployeeViewController::CheckLoads final : public TSRSquareHttpRequestDelegate {
public:
    explicit CheckLoads(std::weak_ptr<MyEmployeeViewController> screen) : screen_(std::move(screen)) {}

    bool respondsTo(Method method) const override {
        return method == Method::LoadLongtermEmployeeMarketInfoWithResultBody ||
               method == Method::LoadLongtermEmployeeMarketInfoFailed;
    }
    void loadLongtermEmployeeMarketInfoWithResultBody(const nlohmann::json& body) override {
        if (auto screen = shown()) screen->loadLongtermEmployeeMarketInfoWithResultBody(body);
    }
    void loadLongtermEmployeeMarketInfoFailed() override {
        if (auto screen = shown()) screen->checkFailed();
    }

private:
    std::shared_ptr<MyEmployeeViewController> shown() const {
        auto screen = screen_.lock();
        return screen && screen->visible_ ? screen : nullptr;
    }

    std::weak_ptr<MyEmployeeViewController> screen_;
};

std::shared_ptr<MyEmployeeViewController> MyEmployeeViewController::self() {
    return std::static_pointer_cast<MyEmployeeViewController>(sharedController());
}

platform::ui::Size MyEmployeeViewController::itemSize() {
    return platform::ui::Size{employeesW() / 2.5, employeesH() / 2.5 + (employeesModeIs(640, 960) ? 30 : 0)};
}

void MyEmployeeViewController::viewDidLoad() {
    TSRBaseViewController2::viewDidLoad();
    showLoadingHUDInView(*view(), kEmployeesLoading);
    view()->setBackgroundColor(Color::white());
    setupTopView();
    httpManager_ = std::make_shared<TSRSquareHttpRequest>();
    httpManager_->setDelegate(this);
    checkLoads_ = std::make_shared<CheckLoads>(self());
    checkRequest_ = std::make_shared<TSRSquareHttpRequest>();
    checkRequest_->setDelegate(checkLoads_);
    httpManager_->loadUserListToHireWithUserId(TSRSystemInfoTool::getUserId());
    std::weak_ptr<MyEmployeeViewController> weak = self();
    usableFruitObserver_ = UsableFruit::observe([weak](const std::string& count) {
        auto me = weak.lock();
        if (!me || !me->employeeMarketInfo_) return;
        me->employeeMarketInfo_->userUsableFruitNumber = count;
        me->showHeaderCounts();
    });
}

void MyEmployeeViewController::viewWillAppear(bool animated) {
    visible_ = true;
    loadData();
    // A check that came due while the screen was covered is this load.
    check_.shown(marketLoadsAsked());
    showHeaderCounts();
    TSRBaseViewController2::viewWillAppear(animated);
    httpManager_->setDelegate(this);
    platform::services::AnalyticsClient::shared().beginPage(kPageName);
}

void MyEmployeeViewController::viewWillDisappear(bool animated) {
    TSRBaseViewController2::viewWillDisappear(animated);
    visible_ = false;
    check_.covered();
    // The loads that come while covered reach nobody here (the request object still keeps the
    // shared market up to date); those that come after the return are heard again. The orders
    // (work, gift, fawn, freedom, fire, guard) are settled whenever answered, their alerts shown
    // only while the screen is visible (Order).
    httpManager_->setDelegate(nullptr);
    platform::services::AnalyticsClient::shared().endPage(kPageName);
    // The freedom dialog is not opened on a screen the person has left.
    if (freedomWaits_) {
        freedomWaits_ = false;
        removeHUD();
    }
}

void MyEmployeeViewController::loadData() {
    httpManager_->loadLongtermEmployeeMarketInfoWithUserId(TSRSystemInfoTool::getUserId());
}

void MyEmployeeViewController::touchesBegan(const platform::ui::Touches&, const platform::ui::Event&) {
    closeChoices();
}

void MyEmployeeViewController::showHeaderCounts() {
    const auto& info = employeeMarketInfo_;
    ourcropText_->setText(info ? info->userUsableFruitNumber.value_or("") : "");
    myemployeeText_->setText(decimal(info ? static_cast<int>(info->employeeList->size()) : 0) + "/5");
}

void MyEmployeeViewController::setupTopView() {
    const double W = employeesW(), H = employeesH();
    iconView_ = std::make_shared<platform::ui::ImageView>(Rect(20, 30, 100, 100));
    iconView_->setImage(TSRSystemInfoTool::getUserAvatarImage());
    view()->addSubview(iconView_);
    auto caption = [&](double y, double width, const char* text) {
        auto l = std::make_shared<platform::ui::Label>(Rect(iconView_->frame().maxX() + 20, y, width, 16));
        l->setText(text);
        l->setFont(Font::boldSystemFont(16));
        l->setTextColor(Color::gray());
        view()->addSubview(l);
        return l;
    };
    auto name = caption(30, 48, "名称：");
    auto worth = caption(name->frame().maxY() + 10, 48, "身价：");
    auto fruit = caption(worth->frame().maxY() + 10, 80, "我的资产：");
    auto staff = caption(fruit->frame().maxY() + 10, 80, "我的职员：");
    auto value = [&](const platform::ui::Label& beside, double height, const char* id) {
        auto l = std::make_shared<platform::ui::Label>(Rect(beside.frame().maxX(), beside.frame().y(), W - 208, height));
        l->setAccessibilityIdentifier(id);
        view()->addSubview(l);
        return l;
    };
    nameText_ = value(*name, 19, "nameText");
    priceText_ = value(*worth, 16, "priceText");
    priceText_->setFrame(Rect(name->frame().maxX(), worth->frame().y(), W - 208, 16));
    ourcropText_ = value(*fruit, 16, "ourcropText");
    myemployeeText_ = value(*staff, 16, "myemployeeText");

    auto hire = std::make_shared<platform::ui::Button>(Rect(W - W / 3, staff->frame().maxY() + 5, W / 3, 40));
    hire->setBackgroundImage(platform::ui::Image::named("square_employeebtn_bg"));
    hire->setTitle(std::string(" 去雇佣职员"));
    hire->setTitleColor(EmployeeRules::marketOrange());
    hire->titleLabel()->setFont(Font::boldSystemFont(18));
    hire->setAccessibilityIdentifier("goEmployeeBtn");
    hire->addTarget(this, &MyEmployeeViewController::goEmployeeClick, platform::ui::ControlEvent::TouchUpInside);
    view()->addSubview(hire);

    segment_ = std::make_shared<platform::ui::SegmentedControl>(std::vector<std::string>{"我的职员", "我的老板"},
                                                                 Rect(-3, hire->frame().maxY() + 20, W + 6, 45));
    segment_->setSelectedSegmentIndex(0);
    segment_->setBackgroundColor(Color::white());
    segment_->setTintColor(EmployeeRules::marketOrange());
    // The chosen segment is filled with the tint: its title shows in white on it.
    segment_->setTitleTextAttributes(Font::boldSystemFont(18), EmployeeRules::marketOrange(),
                                     platform::ui::ControlState::Normal);
    segment_->setTitleTextAttributes(Font::boldSystemFont(18), Color::white(), platform::ui::ControlState::Selected);
    segment_->setAccessibilityIdentifier("employeeSegment");
    segment_->addTarget(this, &MyEmployeeViewController::segmentChangedValue, platform::ui::ControlEvent::ValueChanged);
    view()->addSubview(segment_);

    const double top = segment_->frame().maxY();
    myBossView_ = std::make_shared<platform::ui::View>(Rect(0, top, view()->frame().width(), H - 64 - top));
    myBossView_->setBackgroundColor(Color::clear());
    myBossView_->setHidden(true);
    myBossView_->setAccessibilityIdentifier("myBossView");
    myWorkerView_ = std::make_shared<platform::ui::CollectionView>(myBossView_->frame(), std::make_shared<MyWorkerLayout>());
    myWorkerView_->setBackgroundColor(Color::white());
    myWorkerView_->setDataSource(this);
    myWorkerView_->setDelegate(this);
    myWorkerView_->setAccessibilityIdentifier("myWorkerView");
    // A cell lays itself out from its size at creation: it is made at the grid's item size.
    myWorkerView_->registerCell("Cell", [] {
        const auto size = itemSize();
        return std::make_shared<MyWorkerCollectionViewCell>(Rect(0, 0, size.width, size.height));
    });
    view()->addSubview(myWorkerView_);
}

void MyEmployeeViewController::segmentChangedValue(platform::ui::SegmentedControl& sender) {
    if (sender.selectedSegmentIndex() == 1) {
        myWorkerView_->setHidden(true);
        myBossView_->setHidden(false);
    } else if (sender.selectedSegmentIndex() == 0) {
        myBossView_->setHidden(true);
        myWorkerView_->setHidden(false);
    }
}

void MyEmployeeViewController::goEmployeeClick() { BuyMyFriendViewController::openFrom(*this, toHireList_); }

bool MyEmployeeViewController::respondsTo(TSRSquareHttpRequestDelegate::Method method) const {
    using Method = TSRSquareHttpRequestDelegate::Method;
    switch (method) {
    case Method::LoadLongtermEmployeeMarketInfoWithResultBody:
    case Method::LoadLongtermEmployeeMarketInfoFailed:
    case Method::LoadUserListToHireWithEmployeeList:
    case Method::LoadUserListToHireFailed: return true;
    default: return false;
    }
}

void MyEmployeeViewController::loadLongtermEmployeeMarketInfoWithResultBody(const nlohmann::json& body) {
    std::weak_ptr<MyEmployeeViewController> weak = self();
    platform::performAfterDelay(1.5, [weak] {
        // The loading message of a freedom waiting for a check stays until the check is done.
        if (auto me = weak.lock(); me && !me->freedomWaits_) me->removeHUD();
    });
    employeeMarketInfo_ = TSRSquareDataManager::shareInstance()->employeeMarketInfo();
    nameText_->setText(employeeMarketInfo_->userNickName.value_or(""));
    priceText_->setText(employeeMarketInfo_->sellingPriceOfSlave.value_or(""));
    showHeaderCounts();
    myWorkerView_->reloadData();
    boss_ = employeeMarketInfo_->bossInfo;
    showBossArea();
    // Over the grid, in the grid's place, but under what lies over the screen: an open choice
    // panel (the fawn panel stays open when a fawn's answer never came, and its choices are what
    // the person touches) and the loading message.
    view()->insertSubviewAbove(myBossView_, myWorkerView_.get());
    if (replySucceeded(body)) checkAnswered();
    else checkFailed();
}

// A market that cannot be loaded says so rather than keeping its loading message for good.
void MyEmployeeViewController::loadLongtermEmployeeMarketInfoFailed() {
    showOperationResultHUDInView(*view(), EmployeeRules::kNetworkFault, false, 1.5);
    checkFailed();
}

// The figures on the screen are the server's only once a market load asked after the order
// went out has been answered after the server acted on it. A server that was out of reach (a
// network gone, a server frozen) may have had the order and the check waiting together, and
// may serve the check first: the answer is confirmed by one more load a few seconds later
// (OutcomeCheck). Checks go out only while the screen shows, and at each appearance; what is
// answered while it is covered is heard by nobody here.
void MyEmployeeViewController::startChecking() {
    // The load settle asks next, and every one after it.
    check_.start(marketLoadsAsked() + 1);
}

void MyEmployeeViewController::checkAnswered() {
    const auto market = TSRSquareDataManager::shareInstance()->employeeMarketInfo();
    // An older load's answer: the latest asked is still on its way.
    if (!check_.running() || !market || market->loadOut()) return;
    if (!check_.answered(market->loadHeld) || !freedomWaits_) return;
    freedomWaits_ = false;
    removeHUD();
    if (employeeMarketInfo_ && EmployeeRules::hasBoss(employeeMarketInfo_->bossInfo->userId)) openFreedomDialog();
}

void MyEmployeeViewController::checkFailed() {
    if (!check_.running()) return;
    check_.failed();
    if (!freedomWaits_) return;
    // Buying freedom names no worth the check has not answered.
    freedomWaits_ = false;
    tell(EmployeeRules::kOutcomeBeingChecked);
}

int MyEmployeeViewController::askQuietly() {
    checkRequest_->loadLongtermEmployeeMarketInfoWithUserId(TSRSystemInfoTool::getUserId());
    return marketLoadsAsked();
}

bool MyEmployeeViewController::freedomWaitsForCheck() {
    if (!check_.running()) return false;
    freedomWaits_ = true;
    showLoadingHUDInView(*view(), kEmployeesLoading);
    // Asked at once, unless an answer is being confirmed already.
    if (check_.askInstead()) loadData();
    return true;
}

void MyEmployeeViewController::loadUserListToHireWithEmployeeList(const TSREmployeeList& employeeList) {
    toHireList_ = employeeList;
}

void MyEmployeeViewController::loadUserListToHireFailed() { platform::logLine(kEmployeesLog, "fail"); }

void MyEmployeeViewController::showBossArea() {
    // Each load builds the area anew.
    for (const auto& old : myBossView_->subviews()) old->removeFromSuperview();
    bossView_.reset();
    if (!boss_ || !EmployeeRules::hasBoss(boss_->userId)) {
        showNoBossNote();
        return;
    }
    const double W = employeesW();
    const auto orange = EmployeeRules::marketOrange();
    bossView_ = std::make_shared<platform::ui::View>(Rect(15, 25, view()->frame().width() - 30, 160));
    bossView_->layer()->setBorderWidth(1.5);
    bossView_->layer()->setBorderColor(Color::rgb255(253, 153, 96));
    bossView_->setAccessibilityIdentifier("bossView");
    const double panelW = bossView_->frame().width();
    auto avatar = std::make_shared<platform::ui::ImageView>(Rect(bossView_->frame().x() + 10, bossView_->frame().y(), 110, 110));
    avatar->setBackgroundColor(orange);
    RemoteImageShowing::showInImageView(*avatar, boss_->userAvatar, TSRSystemInfoTool::getUserDefaultAvatarImage());
    bossView_->addSubview(avatar);
    auto label = [&](double y, const std::string& text) {
        auto l = std::make_shared<platform::ui::Label>(Rect(avatar->frame().maxX() + 10, y, panelW - 110 - 45, 16));
        l->setText(text);
        l->setFont(Font::boldSystemFont(16));
        l->setTextColor(orange);
        bossView_->addSubview(l);
        return l;
    };
    auto name = label(avatar->frame().y(), "名称：" + boss_->userNickName.value_or(""));
    auto worth = label(name->frame().maxY() + 10, "身价：" + boss_->sellingPriceOfSlave.value_or(""));
    auto button = [&](double x, const char* title, const char* id, void (MyEmployeeViewController::*action)()) {
        auto b = std::make_shared<platform::ui::Button>(Rect(x, worth->frame().maxY() + 40, W / 6, 30));
        b->setTitle(std::string(title));
        b->layer()->setCornerRadius(5);
        b->titleLabel()->setFont(Font::boldSystemFont(16));
        b->setBackgroundColor(orange);
        b->setAccessibilityIdentifier(id);
        b->addTarget(this, action, platform::ui::ControlEvent::TouchUpInside);
        bossView_->addSubview(b);
        return b;
    };
    auto redeem = button(name->frame().x(), "赎身", "redeemBtn", &MyEmployeeViewController::redeemBtnClick);
    const double gap = employeesModeIs(640, 960) || employeesModeIs(640, 1136) ? 20 : 50;
    button(redeem->frame().maxX() + gap, "讨好", "applyBtn", &MyEmployeeViewController::applyBtnClick);
    myBossView_->addSubview(bossView_);
}

void MyEmployeeViewController::showNoBossNote() {
    auto note = std::make_shared<platform::ui::Label>(Rect(employeesW() / 2 - 90, 100, 180, 18));
    note->setText(EmployeeRules::kNoBoss);
    note->setTextColor(Color::lightGray());
    note->setFont(Font::systemFont(18));
    myBossView_->addSubview(note);
}

std::shared_ptr<TSREmployeeElement> MyEmployeeViewController::employeeAt(int row) const {
    if (!employeeMarketInfo_ || row < 0) return nullptr;
    const auto& list = *employeeMarketInfo_->employeeList;
    return static_cast<std::size_t>(row) < list.size() ? list[static_cast<std::size_t>(row)] : nullptr;
}

int MyEmployeeViewController::collectionViewNumberOfItemsInSection(platform::ui::CollectionView&, int) {
    return employeeMarketInfo_ ? static_cast<int>(employeeMarketInfo_->employeeList->size()) : 0;
}

std::shared_ptr<platform::ui::CollectionViewCell> MyEmployeeViewController::collectionViewCellForItemAtIndexPath(
    platform::ui::CollectionView& view, const platform::ui::IndexPath& indexPath) {
    auto cell = std::static_pointer_cast<MyWorkerCollectionViewCell>(
        view.dequeueReusableCellWithReuseIdentifierForIndexPath("Cell", indexPath));
    cell->setDelegate(this);
    const int row = indexPath.item();
    const auto entry = employeeAt(row);
    if (!entry) return cell;
    const int state = platform::text::intValue(entry->employeeState.value_or(""));
    RemoteImageShowing::showInImageView(*cell->iconView(), entry->userAvatar, TSRSystemInfoTool::getUserDefaultAvatarImage());
    const auto note = BuyMyFriendViewController::noteFor(entry->userId.value_or(""));
    cell->nameLabel()->setText("名称：" + (note.empty() ? entry->userNickName.value_or("") : note));
    cell->priceLabel()->setText("身价：" + entry->sellingPriceOfSlave.value_or(""));
    for (auto* b : {cell->isWorkBtn(), cell->isPriceBtn(), cell->isLookBtn(), cell->fireBtn()}) b->setTag(row);
    const auto suffix = std::to_string(row);
    cell->isWorkBtn()->setAccessibilityIdentifier("isWorkBtn" + suffix);
    cell->isPriceBtn()->setAccessibilityIdentifier("isPriceBtn" + suffix);
    cell->isLookBtn()->setAccessibilityIdentifier("isLookBtn" + suffix);
    cell->fireBtn()->setAccessibilityIdentifier("fireBtn" + suffix);
    const char* work = state == 1 ? "square_iswork_nobg" : "square_iswork_yesbg";
    const char* look = state == 2 ? "square_islook_nobg" : "square_islook_yesbg";
    if (state >= 0 && state <= 2) {
        cell->isWorkBtn()->setBackgroundImage(platform::ui::Image::named(work));
        cell->isLookBtn()->setBackgroundImage(platform::ui::Image::named(look));
    }
    const int fawn = platform::text::intValue(entry->bossFawnState.value_or(""));
    if (fawn == 0 || fawn == 1) cell->isPriceBtn()->setBackgroundImage(platform::ui::Image::named("square_isprice_yesbg"));
    // The same target and action again on a reused cell is one action.
    cell->fireBtn()->addTarget(this, &MyEmployeeViewController::btnClick, platform::ui::ControlEvent::TouchUpInside);
    return cell;
}

std::optional<platform::ui::Size> MyEmployeeViewController::collectionViewLayoutSizeForItemAtIndexPath(
    platform::ui::CollectionView&, platform::ui::CollectionViewFlowLayout&, const platform::ui::IndexPath&) {
    return itemSize();
}

std::optional<platform::ui::EdgeInsets> MyEmployeeViewController::collectionViewLayoutInsetForSectionAtIndex(
    platform::ui::CollectionView&, platform::ui::CollectionViewFlowLayout&, int) {
    return platform::ui::EdgeInsets{25, 25, 10, 25};
}

void MyEmployeeViewController::alertViewWillDismissWithButtonIndex(platform::ui::AlertView&, int) {
    myWorkerView_->reloadData();
}

void MyEmployeeViewController::alert(const std::string& message) {
    platform::ui::AlertView::create("提示", message, this, std::string("确定"))->show();
}

void MyEmployeeViewController::tell(const std::string& message) {
    if (visible_ && !message.empty()) alert(message);
}

void MyEmployeeViewController::orderFailed() {
    platform::logLine(kEmployeesLog, "fail");
    tell(EmployeeRules::kNetworkFault);
}

// Not a failure: the market asked again (settle) shows what the server made of the order.
bool MyEmployeeViewController::answerLost(const Order&, const nlohmann::json&, const std::string&) {
    platform::logLine(kEmployeesLog, "no answer");
    tell(EmployeeRules::kOutcomeBeingChecked);
    startChecking();
    return true;
}

void MyEmployeeViewController::sendOrder(const std::shared_ptr<TSREmployeeElement>& employee,
                                         const std::function<void(TSRSquareHttpRequest&)>& send) {
    const auto market = TSRSquareDataManager::shareInstance()->employeeMarketInfo();
    auto order = std::make_shared<Order>(self(), employee, market ? market->loadHeld : 0);
    orders_.push_back(order);
    auto request = std::make_shared<TSRSquareHttpRequest>();
    order->request = request;
    request->sendsOrders();
    request->setDelegate(order);
    send(*request);
}

bool MyEmployeeViewController::addsChanges(const Order& order) { return !order.overtaken; }

void MyEmployeeViewController::overtakeOrdersOut() {
    for (const auto& order : orders_) order->overtaken = true;
}

std::shared_ptr<MyEmployeeViewController::Order> MyEmployeeViewController::takeOrder(const Order& order) {
    const auto it = std::find_if(orders_.begin(), orders_.end(), [&](const auto& o) { return o.get() == &order; });
    if (it == orders_.end()) return nullptr;
    auto taken = *it;
    orders_.erase(it);
    return taken;
}

// The server may serve this client's requests in any order. Whatever order it chose, once the
// answers are in the screen shows its figures: an answer whose order the server may have served
// after figures held now (a load taken since it went out, a freedom's worth), before a load still
// on its way, or in another order than an answer that came meanwhile, asks for the market again.
// So does an answer that says the server's state is not the one the screen offered the order
// on (a refusal such as "上次打工还没结束": the answer returns true), and an order whose answer
// never came though the server may have carried it out (a time-out, a connection cut:
// answerLost). That load is asked after the answer came, or was given up, so the server's
// figures in it hold the order, and only the latest load asked is taken (TSREmployeeMarketInfo).
void MyEmployeeViewController::settle(Order& order, OrderAnswer answer, const nlohmann::json& body,
                                      const std::string& actionType) {
    const auto kept = takeOrder(order);
    const auto market = TSRSquareDataManager::shareInstance()->employeeMarketInfo();
    if (market && market->loadHeld != order.loadHeld) order.overtaken = true;
    const bool askAgain = order.overtaken || order.crossed || (market && market->loadOut());
    for (const auto& other : orders_) other->crossed = true;
    const bool otherState = (this->*answer)(order, body, actionType);
    if (!askAgain && !otherState) return;
    // While the screen checks, the market is asked as the check asks it.
    if (check_.running()) askQuietly();
    else loadData();
}

void MyEmployeeViewController::openChoices(
    double height, const std::vector<std::string>& titles, double fontSize,
    const std::shared_ptr<TSREmployeeElement>& employee,
    void (MyEmployeeViewController::*choose)(int, const std::shared_ptr<TSREmployeeElement>&)) {
    const double W = employeesW(), H = employeesH();
    const auto orange = EmployeeRules::marketOrange();
    workView_ = std::make_shared<platform::ui::View>(Rect(0, 0, W, height));
    workView_->setBackgroundColor(Color::rgb255(103, 103, 103, 0.7));
    workView_->setAccessibilityIdentifier("workView");
    view()->addSubview(workView_);
    choiceButtons_.clear();
    std::weak_ptr<MyEmployeeViewController> weak = self();
    for (std::size_t i = 0; i < titles.size(); ++i) {
        auto b = std::make_shared<workBtn>(Rect(30, H / 4 + 80.0 * static_cast<double>(i), W - 60, 50));
        b->element = employee;
        b->setTitle(titles[i]);
        b->setTitleColor(orange);
        b->titleLabel()->setFont(Font::boldSystemFont(fontSize));
        b->setBackgroundColor(Color::white());
        b->layer()->setCornerRadius(25);
        b->layer()->setBorderWidth(1.5);
        b->layer()->setBorderColor(orange);
        const int number = static_cast<int>(i) + 1;
        b->addAction(
            [weak, choose, number](platform::ui::Control& sender) {
                auto me = weak.lock();
                if (me) ((*me).*choose)(number, static_cast<workBtn&>(sender).element);
            },
            platform::ui::ControlEvent::TouchUpInside);
        workView_->addSubview(b);
        choiceButtons_.push_back(b);
    }
}

void MyEmployeeViewController::closeChoices() {
    if (workView_) workView_->removeFromSuperview();
}

void MyEmployeeViewController::isWorkBtnClickWithElement(const std::shared_ptr<TSREmployeeElement>&,
                                                         platform::ui::Button& sender) {
    const auto employee = employeeAt(sender.tag());
    if (!employee) return;
    if (platform::text::intValue(employee->employeeState.value_or("")) == 2) {
        alert("该员工正在看护果园");
        return;
    }
    openChoices(employeesH() - 64, {EmployeeRules::jobTitle(1), EmployeeRules::jobTitle(2), EmployeeRules::jobTitle(3)},
                20, employee, &MyEmployeeViewController::chooseJob);
}

void MyEmployeeViewController::chooseJob(int job, const std::shared_ptr<TSREmployeeElement>& employee) {
    reportEvent("tsr_longtermEmployeeMarketInfo_distributeWork");
    sendOrder(employee, [&](TSRSquareHttpRequest& request) {
        request.distributeWorkWithUserId(TSRSystemInfoTool::getUserId(), TSRSystemInfoTool::getUserNickName(),
                                         employee->userId.value_or(""), std::to_string(job));
    });
    closeChoices();
}

void MyEmployeeViewController::isPriceBtnClickWithElement(const std::shared_ptr<TSREmployeeElement>&,
                                                          platform::ui::Button& sender) {
    const auto employee = employeeAt(sender.tag());
    if (!employee) return;
    std::vector<std::string> titles;
    for (int g = 1; g <= EmployeeRules::kGiftCount; ++g) titles.emplace_back(EmployeeRules::gift(g)->title);
    openChoices(employeesH() - 64, titles, 16, employee, &MyEmployeeViewController::chooseGift);
}

void MyEmployeeViewController::chooseGift(int gift, const std::shared_ptr<TSREmployeeElement>& employee) {
    reportEvent("tsr_longtermEmployeeMarketInfo_appease");
    sendOrder(employee, [&](TSRSquareHttpRequest& request) {
        request.appeaseWithUserId(TSRSystemInfoTool::getUserId(), TSRSystemInfoTool::getUserNickName(),
                                  employee->userId.value_or(""), std::to_string(gift));
    });
    closeChoices();
}

void MyEmployeeViewController::isLookBtnClickWithElement(const std::shared_ptr<TSREmployeeElement>&,
                                                         platform::ui::Button& sender) {
    reportEvent("tsr_longtermEmployeeMarketInfo_toTakeCareOfOrchard");
    const auto employee = employeeAt(sender.tag());
    if (!employee) return;
    if (platform::text::intValue(employee->employeeState.value_or("")) == 1) {
        alert("该员工正在打工");
        return;
    }
    auto dialog = XDAlertView::initWithTitle("", "您确定打发“" + employee->userNickName.value_or("") + "”去做园丁？",
                                             std::string("取消"), "确定", "职员：", employee->userAvatar);
    dialog->show();
    dialog->setLeftBlock([] { platform::logLine(kEmployeesLog, "left button clicked"); });
    std::weak_ptr<MyEmployeeViewController> weak = self();
    dialog->setRightBlock([weak, employee] {
        auto me = weak.lock();
        if (!me) return;
        me->sendOrder(employee, [&](TSRSquareHttpRequest& request) {
            request.toTakeCareOfOrchardWithUserId(TSRSystemInfoTool::getUserId(), TSRSystemInfoTool::getUserNickName(),
                                                  employee->userId.value_or(""));
        });
        me->myWorkerView_->reloadData();
    });
}

void MyEmployeeViewController::btnClick(platform::ui::Button& sender) {
    employeeElement_ = employeeAt(sender.tag());
    if (!employeeElement_) return;
    auto dialog = XDAlertView::initWithTitle("", "您确定要解雇“" + employeeElement_->userNickName.value_or("") + "”吗？",
                                             std::string("取消"), "确定", "解雇职员", std::nullopt);
    dialog->show();
    dialog->setLeftBlock([] { platform::logLine(kEmployeesLog, "left button clicked"); });
    std::weak_ptr<MyEmployeeViewController> weak = self();
    dialog->setRightBlock([weak] {
        auto me = weak.lock();
        if (!me || !me->employeeElement_) return;
        reportEvent("tsr_longtermEmployeeMarketInfo_fire");
        const auto employee = me->employeeElement_;
        me->sendOrder(employee, [&](TSRSquareHttpRequest& request) {
            request.fireWithUserId(TSRSystemInfoTool::getUserId(), TSRSystemInfoTool::getUserNickName(),
                                   employee->userId.value_or(""));
        });
    });
}

// The employee's record and the own worth take the order's gains only when nothing the server
// sent after the order went out has overtaken them (settle). Each answer returns whether it says
// the server's state is not the screen's: a refusal for an employee who is not the user's, who
// works or guards, or for fruit the user does not have.
bool MyEmployeeViewController::workAnswered(const Order& order, const nlohmann::json& body,
                                            const std::string& actionType) {
    const auto& employee = order.employee;
    const int code = replyCodeValue(body);
    if (code != 0) {
        tell(EmployeeRules::workReplyText(code));
        return code == 1 || code == 2;
    }
    const bool settles = addsChanges(order);
    // The employee is at work from the accepted order on, not only from the next load.
    if (employee && settles) employee->employeeState = "1";
    myWorkerView_->reloadData();
    const int job = platform::text::intValue(actionType);
    if (job < 1 || job > 3) return false;
    ourcropText_->setText(decimal(EmployeeRules::replyInt(body, "userUsableFruitNumber")));
    myWorkerView_->reloadData();
    const int own = EmployeeRules::replyInt(body, "employerSellingPriceChange");
    const int theirs = EmployeeRules::replyInt(body, "employeeSellingPriceChange");
    if (own > 0) {
        if (const auto market = TSRSquareDataManager::shareInstance()->employeeMarketInfo(); market && settles) {
            const int worth = platform::text::intValue(market->sellingPriceOfSlave.value_or("")) + own;
            market->sellingPriceOfSlave = decimal(worth);
            priceText_->setText(decimal(worth));
        }
        tell("您的职员的牺牲奉献让您的身价增长了" + decimal(own) + "个特萨罗哦~");
    }
    if (theirs > 0) {
        if (employee && settles)
            employee->sellingPriceOfSlave = decimal(platform::text::intValue(employee->sellingPriceOfSlave.value_or("")) + theirs);
        myWorkerView_->reloadData();
        tell("呦~主人真是幸运，您的职员身价增长了" + decimal(theirs) + "个特萨罗哦~");
    }
    return false;
}

// A short balance comes with the server's balance, which the label shows.
bool MyEmployeeViewController::giftAnswered(const Order& order, const nlohmann::json& body,
                                            const std::string& actionType) {
    // A refusal without the balance leaves the label as it was.
    if (body.contains("userUsableFruitNumber"))
        ourcropText_->setText(decimal(EmployeeRules::replyInt(body, "userUsableFruitNumber")));
    const int code = replyCodeValue(body);
    if (code != 0) {
        tell(EmployeeRules::giftReplyText(code));
        return code == 2;
    }
    const auto* gift = EmployeeRules::gift(platform::text::intValue(actionType));
    if (!gift) return false;
    if (const auto& employee = order.employee; employee && addsChanges(order))
        employee->sellingPriceOfSlave =
            decimal(platform::text::intValue(employee->sellingPriceOfSlave.value_or("")) + gift->worthAdded);
    myWorkerView_->reloadData();
    tell(gift->successText);
    return false;
}

// The request object has sent the guard to the orchard, or taken the fired employee off the
// shared list; a load served before the order and answered after it is not taken (settle).
bool MyEmployeeViewController::guardAnswered(const Order&, const nlohmann::json& body, const std::string&) {
    myWorkerView_->reloadData();
    const int code = replyCodeValue(body);
    const auto text = EmployeeRules::guardReplyText(code);
    if (text.empty()) return false;
    tell(text);
    if (code == 0) myWorkerView_->reloadData();
    return code != 0;
}

bool MyEmployeeViewController::fireAnswered(const Order&, const nlohmann::json& body, const std::string&) {
    myWorkerView_->reloadData();
    showHeaderCounts();
    const int code = replyCodeValue(body);
    tell(EmployeeRules::fireReplyText(code));
    return code >= 1 && code <= 3;
}

void MyEmployeeViewController::fireOrderFailed() { tell(EmployeeRules::kServerFault); }
