/*
 * Builds the detail page of one goods item: a picture on top, three fixed rows, a folding section
 * of detail pictures and a bar with two buttons. targetGoodsElement_ must be set before the view
 * loads, because the request and the fixed rows read it there. The reply fills thumnailArr_ with
 * picture addresses; their rows count only while the section is open, and loaded pictures leave
 * their sizes in pictureSizes_, from which the heights in heightDic_ are worked out. Whether the
 * section is open is read from a process-wide instance of this class, not from the page. The
 * exchange button weighs price times quantity against the member's fruit.
 */
#include "mall/TSRBuyViewController.h"

#include "core/CountStep.h"
#include "core/Prompts.h"
#include "core/RemoteImageShowing.h"
#include "core/ReplyCode.h"
#include "core/TSRNavigation.h"
#include "core/TSRSystemInfoTool.h"
#include "core/TSRUIKitExtensionTools.h"
#include "mall/TSRShopLoginViewController.h"
#include "orchard/service/UsableFruit.h"
#include "orchard/service/WishListOrders.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/Text.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/RemoteImageLoader.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <cmath>

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

namespace {

constexpr const char* kBuyPageName = "TSRBuyViewController";
const Color kBuyRed = Color::rgb(1.0, 0.4035, 0);
const Color kBuyGrey = Color::rgb(0.6627, 0.6741, 0.6706);
const Color kBuyLine = Color::rgb(232.0 / 255, 0.9133, 232.0 / 255);
// Heights of the three fixed rows, indexed by row number; buildInformationRows lays out its labels
// to fit them.
constexpr double kBuyInformationHeights[] = {40, 50, 50};

double buyWidth() { return platform::ui::Screen::main().bounds().width(); }

// The line lies at the parent's top edge, one point high and as wide as the screen, so the parent
// should start at the left edge of the screen.
void buyLine(platform::ui::View& parent) {
    auto line = std::make_shared<platform::ui::View>(Rect(0, 0, buyWidth(), 1));
    line->setBackgroundColor(kBuyLine);
    parent.addSubview(line);
}

// The key of a picture row in heightDic_, such as "cell0" for the first row. Writers and readers
// of the heights must both go through it to meet on the same entry.
std::string cellKey(int row) { return "cell" + std::to_string(row); }

}  // namespace

// One instance per process, made on first use. The code here uses it for its opened flag and hands
// it to the head view; goods, pictures and rows are taken from the page on screen.
std::shared_ptr<TSRBuyViewController> TSRBuyViewController::shareBuySingeton() {
    static platform::ProcessInstance<TSRBuyViewController> shared("mall.buySingleton",
                                                                  [] { return std::make_shared<TSRBuyViewController>(); });
    return shared.shared();
}

// Scales a picture to the full screen width, keeps its proportions and rounds down to whole
// points: 500 by 333 on a 320 wide screen gives 213.12, so 213. A width that is zero, negative or
// not a number gives 0, which avoids the division.
int TSRBuyViewController::pictureRowHeight(double screenWidth, double pictureWidth, double pictureHeight) {
    if (!(pictureWidth > 0)) return 0;
    return static_cast<int>(std::floor(screenWidth * pictureHeight / pictureWidth));
}

// Building ---------------------------------------------------------------------------------------

void TSRBuyViewController::viewDidLoad() {
    TSRBaseViewController2::viewDidLoad();
    setTitle("商品详情");
    heightDic_.clear();
    auto swipe = std::make_shared<platform::ui::SwipeGestureRecognizer>();
    swipe->setDirection(platform::ui::SwipeGestureRecognizer::Right);
    swipe->addTarget(this, &TSRBuyViewController::backAction);
    view()->addGestureRecognizer(swipe);
    shopRequest_ = std::make_shared<TSRSquareHttpRequest>();
    shopRequest_->setDelegate(static_cast<TSRSquareHttpRequestDelegate*>(this));
    // The goods element is dereferenced here without a test, so whoever makes the page must set it
    // before the view is loaded.
    shopRequest_->loadGoodsDetailWithGoodsId(targetGoodsElement_->goodsId.value_or(""));
    // The member's fruit as the server counts it after a change made while the page lives (the
    // fruit bought from its dialog, once booked).
    std::weak_ptr<platform::ui::Responder> weakSelf = weak_from_this();
    // The observer holds the page weakly, so it does not keep a closed page alive. The count it
    // stores is the one btnChangeClicked compares with the price, so a purchase counts without
    // opening the page again.
    usableFruitObserver_ = UsableFruit::observe([weakSelf](const std::string& count) {
        if (auto self = std::static_pointer_cast<TSRBuyViewController>(weakSelf.lock())) {
            self->targetUserUsableFruitNumber_ = count;
        }
    });

    const Rect screen = platform::ui::Screen::main().bounds();
    // The table ends exactly where the bar of buildBottomBar begins, at the screen height less
    // 114. Change both together, or the bar covers the last row or leaves a gap.
    goodsDetailsTableView_ = std::make_shared<platform::ui::TableView>(Rect(0, 0, screen.width(), screen.height() - 114));
    goodsDetailsTableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
    goodsDetailsTableView_->setDataSource(static_cast<platform::ui::TableViewDataSource*>(this));
    goodsDetailsTableView_->setDelegate(static_cast<platform::ui::TableViewDelegate*>(this));
    goodsDetailsTableView_->setAccessibilityIdentifier("goodsDetailsTableView");
    view()->addSubview(goodsDetailsTableView_);
    imgArray_.clear();
    // The fixed rows are made here because the data source hands out these very cells.
    // buildPicture needs the table to exist already, as it sets the picture as the table's header.
    buildInformationRows();
    buildPicture();
    buildBottomBar();
}

void TSRBuyViewController::buildPicture() {
    const double W = buyWidth();
    // The header picture keeps a frame of nine to five whatever the image's own proportions: 200
    // high on a 360 wide screen.
    commodityImageView_ = std::make_shared<platform::ui::ImageView>(Rect(0, 0, W, W * 5 / 9));
    commodityImageView_->setAccessibilityIdentifier("commodityImageView");
    RemoteImageShowing::showInImageView(*commodityImageView_, targetGoodsElement_->goodsThumbnail1, nullptr);
    goodsDetailsTableView_->setTableHeaderView(commodityImageView_);
    // The picture grows from a tenth of its size, then takes touches.
    auto picture = commodityImageView_;
    picture->setTransform(platform::ui::AffineTransform::scale(0.1, 0.1));
    picture->setAlpha(0);
    // The blocks hold the picture itself, not the page, so the animation can run to its end even
    // if the page goes first. Touches are switched on in the second, short step.
    platform::ui::View::animate(
        0.3, [picture] {
            picture->setTransform(platform::ui::AffineTransform::scale(1, 1));
            picture->setAlpha(1);
        },
        [picture](bool) {
            platform::ui::View::animate(0.08, [picture] {
                picture->setTransform(platform::ui::AffineTransform{});
                picture->setUserInteractionEnabled(true);
            });
        });
}

// Makes the three cells of the first section once and keeps them in informationRows_. A reload
// shows the same cells again, so the stepper and the chosen quantity survive it.
void TSRBuyViewController::buildInformationRows() {
    const double W = buyWidth();
    for (int row = 0; row < 3; ++row) {
        auto cell = std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCellStyle::Default,
                                                                  "info" + std::to_string(row));
        cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
        informationRows_[row] = cell;
    }
    auto& title = *informationRows_[0]->contentView();
    commodityNameAndIntroductionLabel_ = TSRUIKitExtensionTools::addLabel(title, Rect(10, 10, W - 20, 20), targetGoodsElement_->goodsTitle.value_or(""),
                                                  Font::named("GeezaPro", 12.5), Color::black());

    auto& prices = *informationRows_[1]->contentView();
    buyLine(prices);
    auto market = TSRUIKitExtensionTools::addLabel(prices, Rect(10, 10, W / 6, 30), "市场价:", Font::systemFont(14), Color::black());
    TSRUIKitExtensionTools::addLabel(prices, Rect(market->frame().maxX(), 10, 200, 30), "¥" + targetGoodsElement_->goodsMarketPrice.value_or(""),
             Font::systemFont(14), Color::black());
    auto icon = std::make_shared<platform::ui::ImageView>(Rect(W / 2, 10, 27, 25));
    icon->setImage(platform::ui::Image::named("square_shoppingmall_tessaroIcon"));
    prices.addSubview(icon);
    // The label starts 5 points after the icon, at W / 2 + 32, and is W / 2 - 35 wide, so it ends
    // 3 points before the right edge.
    TSRUIKitExtensionTools::addLabel(prices, Rect(icon->frame().maxX() + 5, 10, W / 2 - 35, 30),
             "仅需特萨罗" + targetGoodsElement_->goodsTessaroPrice.value_or("") + "个", Font::systemFont(12), kBuyRed);

    auto& quantity = *informationRows_[2]->contentView();
    buyLine(quantity);
    TSRUIKitExtensionTools::addLabel(quantity, Rect(10, 10, 40, 30), "数量:", Font::systemFont(14), Color::black());
    stepper_ = TSRStepper::initWithFrame(Rect(55, 10, 120, 30), 0.0);
    stepper_->layer()->setBorderColor(kBuyGrey);
    stepper_->layer()->setBorderWidth(1);
    for (const auto& b : {stepper_->subtractBtn(), stepper_->addBtn()}) {
        if (b) b->setBackgroundColor(kBuyGrey);
    }
    // The label covers the middle of the 120 wide stepper, from 32 to 88, and leaves 32 points
    // free on either side for the buttons.
    qualityLabel_ = std::make_shared<platform::ui::Label>(Rect(32, 0, 56, 30));
    qualityLabel_->setBackgroundColor(Color::white());
    qualityLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
    qualityLabel_->setAccessibilityIdentifier("qualityLabel");
    stepper_->addSubview(qualityLabel_);
    // Subtracting stops at 1, so the quantity of an exchange cannot drop to zero or below through
    // the stepper.
    stepper_->setSubtractBlock([this] {
        if (quantity_ > 1) setQuantity(quantity_ - 1);
    });
    stepper_->setAddBlock([this] { setQuantity(quantity_ + 1); });
    quantity.addSubview(stepper_);
    // This comes last because setQuantity writes into qualityLabel_, which must exist by then.
    setQuantity(1);
}

// The one place that changes quantity_, so that the number used for the price and the number shown
// stay equal.
void TSRBuyViewController::setQuantity(int quantity) {
    quantity_ = quantity;
    qualityLabel_->setText(std::to_string(quantity));
}

void TSRBuyViewController::buildBottomBar() {
    const Rect screen = platform::ui::Screen::main().bounds();
    const double W = screen.width();
    auto bar = std::make_shared<platform::ui::View>(Rect(0, screen.height() - 114, W, 50));
    bar->setBackgroundColor(kBuyGrey);
    for (int i = 0; i < 2; ++i) {
        auto b = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
        // Each button takes half the width less 10 points on both sides: at a width of 320 the
        // first spans 10 to 150 and the second 170 to 310.
        b->setFrame(Rect(i == 0 ? 10 : W / 2 + 10, 5, W / 2 - 20, 40));
        b->setTitle(i == 0 ? "特萨罗兑换" : "加入愿望清单");
        b->setTitleColor(Color::white());
        b->setBackgroundColor(kBuyRed);
        b->layer()->setCornerRadius(3);
        // Both buttons share one action, and this tag tells them apart. A button without it is
        // handled as the wish list button.
        if (i == 0) b->setTag(kExchangeButtonTag);
        b->addTarget(this, &TSRBuyViewController::btnChangeClicked, platform::ui::ControlEvent::TouchUpInside);
        bar->addSubview(b);
    }
    view()->addSubview(bar);
}

void TSRBuyViewController::viewWillAppear(bool animated) {
    TSRBaseViewController2::viewWillAppear(animated);
    // The section is closed each time the screen shows, also on the way back from the
    // registration.
    auto shared = shareBuySingeton();
    // There is no head view until the table has first asked for one.
    if (headView_) headView_->setBuyVC(shared);
    // The flag must be closed before the reload below, which then counts no picture rows. As it is
    // shared by the whole process, it could otherwise still be open from another goods page.
    shared->setOpened(false);
    // Puts back the delegate that viewWillDisappear takes off.
    shopRequest_->setDelegate(static_cast<TSRSquareHttpRequestDelegate*>(this));
    platform::services::AnalyticsClient::shared().beginPage(kBuyPageName);
    goodsDetailsTableView_->reloadData();
}

void TSRBuyViewController::viewWillDisappear(bool animated) {
    TSRBaseViewController2::viewWillDisappear(animated);
    platform::services::AnalyticsClient::shared().endPage(kBuyPageName);
    // While the page is hidden the request has no delegate, so replies do not reach it.
    shopRequest_->setDelegate(nullptr);
}

void TSRBuyViewController::backAction() {
    if (auto* nav = navigationController()) nav->popViewController(true);
}

// Rows -------------------------------------------------------------------------------------------

int TSRBuyViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) {
    if (section == 0) return 3;
    // The picture rows are counted only while the section is open; closed, or before the reply has
    // brought addresses, the count is 0.
    detailsPicturescount_ = shareBuySingeton()->opened() ? static_cast<int>(thumnailArr_.size()) : 0;
    return detailsPicturescount_;
}

std::optional<double> TSRBuyViewController::tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                                             const platform::ui::IndexPath& indexPath) {
    // The row is clamped to 0 to 2, so an index outside the fixed rows cannot read past the array.
    if (indexPath.section == 0) return kBuyInformationHeights[std::clamp(indexPath.row, 0, 2)];
    // Heights are kept as text and turned into a number here. A row without an entry, or one still
    // at "0" because its picture has not been measured, takes no room.
    auto it = heightDic_.find(cellKey(indexPath.row));
    return it == heightDic_.end() ? 0 : platform::text::intValue(it->second);
}

std::shared_ptr<platform::ui::TableViewCell> TSRBuyViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath& indexPath) {
    if (indexPath.section == 0) return informationRows_[std::clamp(indexPath.row, 0, 2)];
    return pictureRow(indexPath.row);
}

std::shared_ptr<platform::ui::TableViewCell> TSRBuyViewController::pictureRow(int row) {
    const double W = buyWidth();
    // Picture rows are built anew for every layout, never reused.
    auto cell = std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCellStyle::Default, "");
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    const auto known = pictureSizes_.find(row);
    // With the size known from an earlier load the image view gets its final height at once; 100
    // serves until then.
    const double height = known != pictureSizes_.end()
                              ? pictureRowHeight(W, known->second.width, known->second.height)
                              : 100;
    auto picture = std::make_shared<platform::ui::ImageView>(Rect(0, 0, W, height));
    picture->setImage(TSRSystemInfoTool::getUserAvatarImage());
    picture->setAccessibilityIdentifier("detailPicture");
    cell->contentView()->addSubview(picture);
    imgArray_.push_back(picture);
    detailImage_ = picture;
    // Remembered by row number, so that setImgFrame can resize the view when its picture has been
    // measured.
    pictureViews_[row] = picture;
    if (row < 0 || row >= static_cast<int>(thumnailArr_.size())) return cell;
    const std::string url = thumnailArr_[static_cast<std::size_t>(row)];
    if (!platform::text::isHttpUrl(url) && !url.starts_with("file://")) return cell;
    std::weak_ptr<platform::ui::ImageView> weakPicture = picture;
    std::weak_ptr<platform::ui::Responder> weakSelf = weak_from_this();
    auto& loader = platform::services::RemoteImageLoader::shared();
    // A picture the loader already holds in memory gives its row a height at once.
    if (auto held = loader.imageFromMemoryCache(url)) {
        pictureSizes_[row] = {static_cast<double>(held->width), static_cast<double>(held->height)};
        heightDic_[cellKey(row)] = std::to_string(pictureRowHeight(W, held->width, held->height));
    }
    // The first callback shows the bitmap, the second records its size. Both hold their targets
    // weakly, since the load may end after the row or the page is gone.
    loader.setImage(
        picture.get(), url, nullptr,
        [weakPicture](platform::services::RemoteImageLoader::Image image) {
            if (auto view = weakPicture.lock(); view && image) view->setImage(platform::ui::Image::fromBitmap(*image));
        },
        [weakSelf, row](platform::Result<platform::services::RemoteImageLoader::Image> image,
                        platform::services::ImageCacheType type) {
            auto self = std::static_pointer_cast<TSRBuyViewController>(weakSelf.lock());
            if (!self || !image || !*image) return;
            self->pictureSizes_[row] = {static_cast<double>((*image)->width), static_cast<double>((*image)->height)};
            // Only a download recomputes the rows; a picture from the cache was measured above.
            if (type == platform::services::ImageCacheType::None) self->setImgFrame();
        });
    return cell;
}

// Works out the height of each measured picture, not just the latest. On a 320 wide screen a 640
// by 400 picture stores "200" under its row's key, and its view, if still alive, gets that height
// too. The reload comes last so that the table reads the new values.
void TSRBuyViewController::setImgFrame() {
    const double W = buyWidth();
    for (const auto& [row, size] : pictureSizes_) {
        const int height = pictureRowHeight(W, size.width, size.height);
        heightDic_[cellKey(row)] = std::to_string(height);
        if (auto view = pictureViews_[row].lock()) view->setFrame(Rect(0, 0, W, height));
    }
    goodsDetailsTableView_->reloadData();
}

std::shared_ptr<platform::ui::View> TSRBuyViewController::tableViewViewForHeaderInSection(platform::ui::TableView& table,
                                                                                         int section) {
    // Only the picture section has a header, and headView_ is set afresh whenever the table asks
    // for it. It gets the shared instance because the row count reads the opened flag there.
    if (section != 1) return nullptr;
    headView_ = HeadView::headViewWithTableView(table);
    headView_->setBackgroundColor(Color::white());
    buyLine(*headView_);
    headView_->setDelegate(static_cast<HeadViewDelegate*>(this));
    headView_->setBuyVC(shareBuySingeton());
    return headView_;
}

void TSRBuyViewController::clickHeadView() {
    // The flag is not changed here; the reload brings the table in line with it. It must come
    // before the row count is read, or the test below would see the old state.
    goodsDetailsTableView_->reloadData();
    if (goodsDetailsTableView_->numberOfRowsInSection(1) == 0) return;
    // Shown only if there are picture rows to open. It goes after a fixed 0.8 seconds, whether or
    // not the pictures have arrived.
    showLoadingHUDInView(*view(), "加载中");
    std::weak_ptr<platform::ui::Responder> weak = weak_from_this();
    platform::performAfterDelay(0.8, [weak] {
        if (auto self = std::static_pointer_cast<TSRBuyViewController>(weak.lock())) self->removeHUD();
    });
}

// The two buttons --------------------------------------------------------------------------------

void TSRBuyViewController::btnChangeClicked(platform::ui::Button& sender) {
    auto& analytics = platform::services::AnalyticsClient::shared();
    if (sender.tag() != kExchangeButtonTag) {
        analytics.event("tsr_shoppingMall_makeAWishToGoods");
        // A wish is for a single item, so another quantity is turned down before any order is
        // made.
        if (quantity_ != 1) {
            Prompts::bar("抱歉 一次只能添加一件商品");
            return;
        }
        WishListOrders::add(targetGoodsElement_->goodsId.value_or(""), this);
        return;
    }
    // The price is widened before the multiplication, so a large price times the quantity does not
    // overflow an int.
    const long long total = static_cast<long long>(platform::text::intValue(targetGoodsElement_->goodsTessaroPrice.value_or(""))) *
                            quantity_;
    const long long usable = platform::text::intValue(targetUserUsableFruitNumber_.value_or(""));
    // Exactly enough is enough: at a price of 30 and a quantity of 4, 120 fruit opens the
    // registration and 119 the purchase dialog. Nothing is deducted here.
    if (usable >= total) {
        auto registration = std::make_shared<TSRShopLoginViewController>();
        registration->setGoodsDetailElement(targetGoodsElement_);
        registration->setGoodsQuality(quantityText());
        if (auto* nav = navigationController()) nav->pushViewController(std::move(registration), true);
    } else {
        showBuyFruitDialog();
    }
    // Reported on both paths, so the event counts presses of the exchange button and not completed
    // exchanges.
    analytics.event("tsr_shoppingMall_buyGoods");
}

void TSRBuyViewController::showBuyFruitDialog() {
    alert_ = XDAlertView::initWithTitle("特萨罗不足,请充值特萨罗", "", "0", "取消", "立即购买");
    alert_->show();
    if (alert_->alertTitleLabel()) alert_->alertTitleLabel()->setTextColor(kBuyRed);
    // The blocks below are kept by the dialog and its stepper. A strong pointer in them would make
    // the dialog hold itself and never be freed.
    std::weak_ptr<XDAlertView> weakAlert = alert_;
    auto change = [weakAlert](int by) {
        auto dialog = weakAlert.lock();
        if (!dialog || !dialog->qualityTF() || !dialog->moneyLabel()) return;
        const auto now = steppedCount(dialog->qualityTF()->text(), by, 0);
        // Without a new count both the number and the amount stay as they are, so the two are
        // changed together or not at all.
        if (!now) return;
        dialog->qualityTF()->setText(std::to_string(*now));
        // One fruit costs 0.1, shown with one decimal: a count of 25 gives 2.5.
        dialog->moneyLabel()->setText(platform::text::format("%.1lf", {static_cast<double>(*now) * 0.1}));
    };
    if (auto stepper = alert_->stepper()) {
        stepper->setSubtractBlock([change] { change(-1); });
        stepper->setAddBlock([change] { change(1); });
    }
    std::weak_ptr<platform::ui::Responder> weakSelf = weak_from_this();
    // Number and amount are read when the button is pressed, not when the dialog opens, so the
    // purchase starts with what is shown at that moment.
    alert_->setRightBlock([weakAlert, weakSelf] {
        auto dialog = weakAlert.lock();
        auto self = std::static_pointer_cast<TSRBuyViewController>(weakSelf.lock());
        if (!dialog || !self) return;
        const std::string quantity = dialog->qualityTF() ? dialog->qualityTF()->text() : std::string();
        // The dialog starts at 0, so buying without choosing a number ends in the prompt instead
        // of a purchase.
        if (platform::text::intValue(quantity) >= 1) {
            const std::string amount = dialog->moneyLabel() ? dialog->moneyLabel()->text() : std::string();
            TSRNavigation::startFruitPurchase(*self, amount, quantity);
        } else {
            Prompts::alert("数值不可小于1");
        }
    });
}

// Replies ----------------------------------------------------------------------------------------

bool TSRBuyViewController::respondsTo(TSRSquareHttpRequestDelegate::Method method) const {
    using M = TSRSquareHttpRequestDelegate::Method;
    // Names the two callbacks this page implements; one added later must be listed here as well.
    return method == M::LoadGoodsDetailWithResultBody || method == M::LoadGoodsDetailFailed;
}

void TSRBuyViewController::loadGoodsDetailWithResultBody(const nlohmann::json& body) {
    // An unsuccessful reply leaves the present list untouched, while the event below is reported
    // either way.
    if (replySucceeded(body)) {
        thumnailArr_.clear();
        auto& loader = platform::services::RemoteImageLoader::shared();
        for (const auto& entry : platform::json::array(body, "imgList")) {
            auto url = platform::json::textOf(entry);
            // Entries without text are skipped without using up a row number: if the second of
            // three has none, the rows are cell0 and cell1.
            if (!url) continue;
            // Every opening downloads the detail pictures anew.
            loader.removeImage(*url);
            // The key is taken before the address is added, so the list's size is the new row's
            // index. The height stays 0 until the picture is measured.
            heightDic_[cellKey(static_cast<int>(thumnailArr_.size()))] = "0";
            thumnailArr_.push_back(std::move(*url));
        }
        // Sizes are stored by row number, so those of the old list would give the new pictures
        // wrong heights. No reload follows; clickHeadView does one when the section is opened.
        pictureSizes_.clear();
    }
    platform::services::AnalyticsClient::shared().event("tsr_shoppingMall_loadGoodsDetail");
}

// Only tells the user; the fixed rows come from the goods element and stay usable without the
// reply.
void TSRBuyViewController::loadGoodsDetailFailed() {
    Prompts::bar("网络异常!");
}

// btnChangeClicked hands this page to WishListOrders::add. The order is passed straight on for the
// message, and nothing on the page changes.
void TSRBuyViewController::orderMovedOn(UnsettledOrder& order) { WishListOrders::sayAdded(order); }
