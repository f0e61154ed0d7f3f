#include "orchard/wishes/TSRWishBottleViewController.h"

#include "core/ReplyCode.h"
#include "orchard/home/OrchardRules.h"
#include "orchard/home/OrchardViews.h"
#include "orchard/service/TSRSquareDataManager.h"
#include "orchard/wishes/TSRWishBottleTableViewCell.h"

#include "core/TSRNavigation.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Json.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

namespace {

constexpr double kMessageSeconds = 1.0;

double screenW() { return platform::ui::Screen::main().bounds().width(); }
double screenH() { return platform::ui::Screen::main().bounds().height(); }

}  // namespace

TSRWishBottleViewController::TSRWishBottleViewController() = default;
TSRWishBottleViewController::~TSRWishBottleViewController() = default;

std::shared_ptr<TSRWishBottleViewController> TSRWishBottleViewController::self() {
    return std::static_pointer_cast<TSRWishBottleViewController>(sharedController());
}

void TSRWishBottleViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setTitle("许愿瓶");
    request_ = std::make_shared<TSRSquareHttpRequest>();
    request_->setDelegate(this);
    WishHangPanel::Host host;
    host.view = view().get();
    host.targetUserId = [] { return TSRSystemInfoTool::getUserId(); };
    host.showMessage = [this](const std::string& message) { showMessage(message); };
    host.makeBackdrop = [this] { return createTransparent(); };
    hangPanel_ = std::make_unique<WishHangPanel>(std::move(host));
    createUI();
}

void TSRWishBottleViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    request_->setDelegate(this);
    platform::services::AnalyticsClient::shared().beginPage(kPageName);
    loadData();
    hud_.showLoadingHUDInView(*view(), "加载中");
}

void TSRWishBottleViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    request_->setDelegate(nullptr);
    platform::services::AnalyticsClient::shared().endPage(kPageName);
}

void TSRWishBottleViewController::touchesBegan(const platform::ui::Touches&, const platform::ui::Event&) {
    view()->endEditing(true);
}

void TSRWishBottleViewController::loadData() {
    const std::string me = TSRSystemInfoTool::getUserId();
    request_->loadOrchardInfoWithUserId(me, me);
}

void TSRWishBottleViewController::createUI() {
    const double W = screenW(), H = screenH();
    auto& root = *view();
    gardenbg_ = OrchardViews::image(root.bounds(), "square_garden_whitetreebg");
    gardenbg_->setAccessibilityIdentifier("gardenbg");
    root.addSubview(gardenbg_);
    struct RoundButton {
        double x;
        double captionX;
        const char* image;
        const char* caption;
        const char* id;
        void (TSRWishBottleViewController::*action)();
    };
    const RoundButton buttons[] = {
        {30, 20, "square_gardenwish_wishbottle", "我晃的瓶子", "waveBottleButton", &TSRWishBottleViewController::waveBottle},
        {W / 2 - 22.5, W / 2 - 32.5, "square_gardenwishbottle_hangbottle", "挂一个", "hangBottleButton",
         &TSRWishBottleViewController::hangBottle},
        {W - 75, W - 82, "square_gardenwishbottle_mybottle", "我的瓶子", "myBottleButton",
         &TSRWishBottleViewController::myBottle},
    };
    for (const auto& b : buttons) {
        auto button = std::make_shared<platform::ui::Button>(Rect(b.x, H - 85, 45, 45));
        button->setBackgroundImage(platform::ui::Image::named(b.image));
        button->setAccessibilityIdentifier(b.id);
        button->addTarget(this, b.action, platform::ui::ControlEvent::TouchUpInside);
        root.addSubview(button);
        root.addSubview(OrchardViews::label({b.captionX, H - 45, 65, 20}, b.caption, Font::boldSystemFont(12), Color::white(),
                                            platform::ui::TextAlignment::Center));
    }
    messageRemainLabel_ = OrchardViews::label({W / 2 - 60, root.frame().height() - 140, 120, 26}, "",
                                              Font::boldSystemFont(15), Color::white(),
                                              platform::ui::TextAlignment::Center);
    messageRemainLabel_->setBackgroundColor(OrchardRules::darkVeil());
    messageRemainLabel_->layer()->setCornerRadius(5);
    messageRemainLabel_->setClipsToBounds(true);
    messageRemainLabel_->setHidden(true);
    messageRemainLabel_->setAccessibilityIdentifier("messageRemainLabel");
    root.addSubview(messageRemainLabel_);
}

std::shared_ptr<platform::ui::View> TSRWishBottleViewController::createTransparent() {
    transparentView_ = std::make_shared<platform::ui::View>(view()->bounds());
    transparentView_->setBackgroundColor(OrchardRules::darkVeil());
    transparentView_->setAccessibilityIdentifier("transparentView");
    auto close = OrchardViews::overlayCloseButton();
    close->addTarget(this, &TSRWishBottleViewController::deleteWishButton, platform::ui::ControlEvent::TouchUpInside);
    transparentView_->addSubview(close);
    view()->addSubview(transparentView_);
    return transparentView_;
}

void TSRWishBottleViewController::deleteWishButton(platform::ui::Button& sender) {
    if (auto* overlay = sender.superview()) overlay->removeFromSuperview();
}

std::shared_ptr<platform::ui::TableView> TSRWishBottleViewController::makeList() {
    auto table = std::make_shared<platform::ui::TableView>(Rect(0, 104, screenW(), screenH() - 104));
    table->setDataSource(this);
    table->setDelegate(this);
    table->setBackgroundColor(Color::clear());
    table->setAutoresizingMask(platform::ui::Autoresizing::FlexibleSize);
    table->setAlwaysBounceVertical(true);
    table->setRowHeight(45);
    table->setSeparatorColor(Color::clear());
    table->setSeparatorInset({0, 5, 0, 5});
    return table;
}

void TSRWishBottleViewController::waveBottle() {
    auto overlay = createTransparent();
    waveBottleTableView_ = makeList();
    waveBottleTableView_->setAccessibilityIdentifier("waveBottleTableView");
    overlay->addSubview(waveBottleTableView_);
    wishBottleArray_ = TSRSquareDao::getAllShakeDownWishBottles();
}

void TSRWishBottleViewController::myBottle() {
    auto overlay = createTransparent();
    myWishBottleTableView_ = makeList();
    myWishBottleTableView_->setAccessibilityIdentifier("myWishBottleTableView");
    overlay->addSubview(myWishBottleTableView_);
    myWishBottleArray_ = TSRSquareDao::getAllOfMyWishBottles();
    updateOwnHeader();
    myWishBottleTableView_->reloadData();
}

void TSRWishBottleViewController::updateOwnHeader() {
    // An empty list has no header; otherwise the own avatar and the nickname kept with the
    // bottles (the user's nickname when they were hung).
    if (myWishBottleArray_.empty()) return;
    auto header = std::make_shared<platform::ui::View>(Rect(0, 0, screenW(), WishBottleRows::kRowHeight));
    auto avatar = std::make_shared<platform::ui::ImageView>(Rect(12, 7, 51, 51));
    avatar->setImage(TSRSystemInfoTool::getUserAvatarImage());
    avatar->layer()->setBorderWidth(1);
    avatar->layer()->setBorderColor(Color::white());
    header->addSubview(avatar);
    auto name = std::make_shared<platform::ui::Label>(Rect(72, 7, 150, 20));
    name->setText(myWishBottleArray_.front()->userNickName.value_or(""));
    name->setAccessibilityIdentifier("myWishBottleNickName");
    header->addSubview(name);
    header->addSubview(WishBottleRows::bottomLine());
    myWishBottleTableView_->setTableHeaderView(header);
}

void TSRWishBottleViewController::hangBottle() { hangPanel_->open(); }

void TSRWishBottleViewController::showMessage(const std::string& message) {
    messageRemainLabel_->setText(message);
    messageRemainLabel_->setHidden(false);
    // Each message has its own timer: the first to fire hides the label.
    std::weak_ptr<TSRWishBottleViewController> weak = self();
    platform::performAfterDelay(kMessageSeconds, [weak] {
        if (auto me = weak.lock()) me->messageRemainLabel_->setHidden(true);
    });
}

bool TSRWishBottleViewController::respondsTo(TSRSquareHttpRequestDelegate::Method method) const {
    using Method = TSRSquareHttpRequestDelegate::Method;
    return method == Method::LoadOrchardInfoWithResultBody || method == Method::LoadOrchardInfoFailed ||
           method == Method::HangWishBottleWithResultBody || method == Method::HangWishBottleFailed;
}

void TSRWishBottleViewController::loadOrchardInfoWithResultBody(const nlohmann::json& body) {
    std::weak_ptr<TSRWishBottleViewController> weak = self();
    platform::performAfterDelay(1.5, [weak] {
        if (auto me = weak.lock()) me->hud_.removeHUD();
    });
    const auto& info = TSRSquareDataManager::shareInstance()->myOrchardInfo();
    if (!replySucceeded(body) || !info) return;
    if (auto images = OrchardRules::treeImagesForGrowthType(info->treeGrowthType)) {
        gardenbg_->setImage(platform::ui::Image::named(images->background));
    }
}

void TSRWishBottleViewController::loadOrchardInfoFailed() {
    std::weak_ptr<TSRWishBottleViewController> weak = self();
    platform::performAfterDelay(2.0, [weak] {
        if (auto me = weak.lock()) {
            me->hud_.showOperationResultHUDInView(*me->view(), "加载失败", false, 1.5, me->sharedController());
        }
    });
}

void TSRWishBottleViewController::hangWishBottleWithResultBody(const nlohmann::json& body) {
    hangPanel_->hangWishBottleWithResultBody(body);
}

// A dropped hang says so here too, and the panel stays open with what was written.
void TSRWishBottleViewController::hangWishBottleFailed() { hangPanel_->hangWishBottleFailed(); }

TSRSquareDao::WishBottleList& TSRWishBottleViewController::rowsOf(const platform::ui::TableView& tableView) {
    return &tableView == waveBottleTableView_.get() ? wishBottleArray_ : myWishBottleArray_;
}

int TSRWishBottleViewController::tableViewNumberOfRowsInSection(platform::ui::TableView& tableView, int) {
    return static_cast<int>(rowsOf(tableView).size());
}

std::optional<double> TSRWishBottleViewController::tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                                                    const platform::ui::IndexPath&) {
    return WishBottleRows::kRowHeight;
}

std::shared_ptr<platform::ui::TableViewCell> TSRWishBottleViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) {
    const auto& rows = rowsOf(tableView);
    const auto row = static_cast<std::size_t>(indexPath.row);
    // The row's cell of its list's kind, reused under that kind's identifier or made.
    auto show = [&](auto made) -> std::shared_ptr<platform::ui::TableViewCell> {
        using Cell = typename decltype(made)::element_type;
        auto cell = std::dynamic_pointer_cast<Cell>(tableView.dequeueReusableCellWithIdentifier(Cell::kReuseIdentifier));
        if (!cell) cell = std::make_shared<Cell>(platform::ui::TableViewCellStyle::Subtitle, Cell::kReuseIdentifier);
        if (row < rows.size()) cell->showBottle(*rows[row]);
        return cell;
    };
    if (&tableView == waveBottleTableView_.get()) return show(std::shared_ptr<TSRWishBottleTableViewCell>());
    return show(std::shared_ptr<TSRMyWishBottleTableViewCell>());
}

void TSRWishBottleViewController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView& tableView,
                                                                   const platform::ui::IndexPath& indexPath) {
    if (&tableView != waveBottleTableView_.get()) return;
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= wishBottleArray_.size()) return;
    const auto& bottle = *wishBottleArray_[row];
    auto owner = std::make_shared<TSRUserElement>();
    owner->userId = bottle.userId;
    owner->userNickName = bottle.userNickName;
    owner->userAvatar = bottle.userAvatar;
    TSRNavigation::pushChat(*this, bottle.userId.value_or(""), false, owner);
}

void TSRWishBottleViewController::tableViewCommitEditingStyleForRowAtIndexPath(
    platform::ui::TableView& tableView, platform::ui::TableViewCellEditingStyle style,
    const platform::ui::IndexPath& indexPath) {
    if (style != platform::ui::TableViewCellEditingStyle::Delete) return;
    auto& rows = rowsOf(tableView);
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= rows.size()) return;
    // A bottle the local table kept is not taken off the list as if it had gone.
    if (!TSRSquareDao::deleteWishBottleWithElement(rows[row].get())) {
        hud_.showOperationResultHUDInView(*view(), "删除失败", false, 1.5, sharedController());
        return;
    }
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(row));
    tableView.deleteRowsAtIndexPaths({indexPath}, platform::ui::TableViewRowAnimation::Fade);
}
