/*
 * Shows one merchant's record as a table of seven fixed rows below a header that holds the upload
 * button. viewDidLoad first makes sure there is a record, then builds the table and its header
 * from it. The rows are filled when the table first asks for them, so a later change to the record
 * does not reach a row already built. Row heights and row contents are worked out in separate
 * methods from the same fonts and widths, and have to be changed together. On the way out,
 * backAction passes a set backFromUploadMallVC_ on to the delegate.
 */
#include "reimbursement/TSRShopDetailViewController.h"

#include "core/BarButtonItemQv.h"
#include "core/RemoteImageShowing.h"
#include "core/TSRTimeTools.h"
#include "core/TSRUIKitExtensionTools.h"
#include "reimbursement/TSRUpLoadMallViewController.h"
#include "reimbursement/TSRUrlPhotoBrowser.h"

#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasurer.h"

#include <algorithm>

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

namespace {

const Color kShopDetailGrey = Color::rgb255(83, 83, 83);
const Color kShopDetailOrange = Color::rgb255(255, 103, 0);
// Indexed by row number, in the same order as the titles below. Each row needs an identifier of
// its own, because a dequeued cell is returned without being filled again.
constexpr const char* kShopDetailRowIds[] = {"CellShopName",      "CellShopType",  "CellShopArea",
                                             "cellShopAddress",   "CellShopTelephone", "CellShopImage",
                                             "CellShopIntroduction"};
// fillRow picks both the title and the value by row number, so moving an entry here means moving
// its identifier, its case and its value too.
constexpr const char* kShopDetailTitles[] = {"商家名称:", "商家分类:", "商家地区:", "商家地址:",
                                             "商家电话:", "商家照片:", "商家介绍:"};

// The header, the row contents and the height measurements all take their width from here, which
// keeps measured and drawn text in step.
double shopDetailWidth() { return platform::ui::Screen::main().bounds().width(); }

void shopDetailLine(platform::ui::View& parent, double y) {
    auto line = std::make_shared<platform::ui::View>(Rect(13, y, shopDetailWidth() - 26, 1));
    line->setBackgroundColor(Color::rgb255(235, 235, 235));
    parent.addSubview(line);
}

// The height a text takes in GeezaPro 16 at `width`, as many lines as it needs.
double shopDetailTextHeight(const std::string& text, double width) {
    return platform::ui::measureText(text, Font::named("GeezaPro", 16), {width, 0},
                                     platform::ui::LineBreakMode::TruncateTail)
        .height;
}

}  // namespace

void TSRShopDetailViewController::viewDidLoad() {
    TSRBaseViewController2::viewDidLoad();
    setTitle("商家详情");
    backFromUploadMallVC_ = false;
    // The header and the row methods dereference the record without a check. An empty record keeps
    // them working and shows blank values.
    if (!currentShopElement_) currentShopElement_ = std::make_shared<TSRShopsElement>();
    navigationItem().setLeftBarButtonItem(
        BarButtonItemQv::itemWithIconSmall("导航栏返回图标", "导航栏返回图标点击时", [this] { backAction(); }));
    initShopInfoTableView();
}

void TSRShopDetailViewController::initShopInfoTableView() {
    shopInfoTableView_ = std::make_shared<platform::ui::TableView>(platform::ui::Screen::main().bounds());
    shopInfoTableView_->setDataSource(static_cast<platform::ui::TableViewDataSource*>(this));
    shopInfoTableView_->setDelegate(static_cast<platform::ui::TableViewDelegate*>(this));
    shopInfoTableView_->setBackgroundColor(Color::clear());
    shopInfoTableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
    shopInfoTableView_->setAutoresizingMask(platform::ui::Autoresizing::FlexibleSize);
    shopInfoTableView_->setAlwaysBounceVertical(true);
    shopInfoTableView_->setAlwaysBounceHorizontal(false);
    shopInfoTableView_->setAllowsSelectionDuringEditing(false);
    shopInfoTableView_->setContentInset({});
    shopInfoTableView_->setSeparatorInset({});
    shopInfoTableView_->setAccessibilityIdentifier("shopInfoTableView");
    view()->addSubview(shopInfoTableView_);
    // Comes last because the header is attached to the table just made.
    initTableViewHeadView();
}

void TSRShopDetailViewController::initTableViewHeadView() {
    const double W = shopDetailWidth();
    const auto& shop = *currentShopElement_;
    auto header = std::make_shared<platform::ui::View>(Rect(0, 0, W, 70));
    header->setBackgroundColor(Color::rgb255(240, 241, 240));
    shopCreatePromptLabel_ = TSRUIKitExtensionTools::addLabel(*header, Rect(8, 17, 206, 17), "上传周边商家，免费得商家提成!",
                                             Font::systemFont(14), Color::rgb255(255, 54, 51));
    shopCreateBtn_ = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
    // Leaves 9 at the right edge: on a screen 320 wide the button runs from 243 to 311.
    shopCreateBtn_->setFrame(Rect(W - 77, 14, 68, 22));
    shopCreateBtn_->setTitle("我也上传");
    shopCreateBtn_->titleLabel()->setFont(Font::systemFont(12));
    shopCreateBtn_->setTitleColor(kShopDetailOrange);
    shopCreateBtn_->layer()->setCornerRadius(2);
    shopCreateBtn_->layer()->setBorderWidth(1);
    shopCreateBtn_->layer()->setBorderColor(kShopDetailOrange);
    shopCreateBtn_->setClipsToBounds(true);
    shopCreateBtn_->addTarget(this, &TSRShopDetailViewController::shopCreateAction,
                              platform::ui::ControlEvent::TouchUpInside);
    header->addSubview(shopCreateBtn_);
    const std::string number = shop.shopId.value_or("");
    shopIdLabel_ = TSRUIKitExtensionTools::addLabel(*header, Rect(8, 49, W, 20), "商家编号:" + number, Font::systemFont(13),
                                   kShopDetailGrey);
    // The label is made in either case and only hidden without a number, so the prefix never
    // stands alone.
    shopIdLabel_->setHidden(number.empty());
    shopCreateTimeLabel_ = TSRUIKitExtensionTools::addLabel(*header, Rect(W - 115, 49, 112, 20),
                                           TSRTimeTools::getStandardDateStr3FromTimeStampStr(shop.shopCreateTime.value_or("")),
                                           Font::systemFont(13), kShopDetailGrey);
    shopInfoTableView_->setTableHeaderView(header);
}

// The delegate is told before the pop, so the screen beneath knows its list is out of date by the
// time it comes back. A delegate that is gone is skipped.
void TSRShopDetailViewController::backAction() {
    if (backFromUploadMallVC_) {
        if (auto d = delegate_.lock()) d->backFromMallDetailVCButNeedRefreshData();
    }
    if (auto* nav = navigationController()) nav->popViewController(true);
}

// Makes this controller the form's delegate before the push, which moves the pointer away.
void TSRShopDetailViewController::shopCreateAction() {
    auto upload = std::make_shared<TSRUpLoadMallViewController>();
    upload->setDelegate(static_cast<TSRUpLoadMallViewControllerDelegate*>(this));
    if (auto* nav = navigationController()) nav->pushViewController(std::move(upload), true);
}

// The picture's tag is its index in picUrlArray, set by fillPictures. A negative tag is raised to
// 0, as it would turn into a huge number when converted to an unsigned index.
void TSRShopDetailViewController::shopImageViewTapAction(platform::ui::GestureRecognizer& tap) {
    if (!tap.view()) return;
    TSRUrlPhotoBrowser::show(currentShopElement_->picUrlArray, shopImageViewArr_,
                             static_cast<std::size_t>(std::max(0, tap.view()->tag())));
}

// Rows -------------------------------------------------------------------------------------------

double TSRShopDetailViewController::addressRowHeight(const std::string& address) {
    // The value starts at 99 and leaves 12 at the right, hence 111; on a screen 320 wide it
    // measures at 209. fillRow has to use the same width.
    const double height = shopDetailTextHeight(address, shopDetailWidth() - 111);
    // The heights returned here are also the values fillRow compares against to choose the label's
    // frame, so both places change together. A text 50 high gives 79, one 30 high gives 56, and
    // one of exactly 22 still gives 40.
    if (height > 42) return 79;
    if (height > 22) return 56;
    return 40;
}

// The text has a margin of 18 on each side, the same width that fillRow measures with.
double TSRShopDetailViewController::introductionHeight() const {
    return shopDetailTextHeight(currentShopElement_->shopIntroduction.value_or(""), shopDetailWidth() - 36);
}

std::optional<double> TSRShopDetailViewController::tableViewHeightForRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath& indexPath) {
    switch (indexPath.row) {
    case 3: return addressRowHeight(currentShopElement_->shopAddress.value_or(""));
    case 5: return 133;
    // The 45 covers the title above the text, which starts at 37, and the line below it. A text 60
    // high makes a row of 105, with the text ending at 97 and the line drawn at 100.
    case 6: return introductionHeight() + 45;
    default: return 40;
    }
}

std::shared_ptr<platform::ui::TableViewCell> TSRShopDetailViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) {
    // Keeps an unexpected row number from reading past the identifier and title arrays.
    const int row = std::clamp(indexPath.row, 0, 6);
    if (auto cell = table.dequeueReusableCellWithIdentifier(kShopDetailRowIds[row])) return cell;
    // Each row is built and filled once, under its own identifier.
    auto cell = std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCellStyle::Value1,
                                                              kShopDetailRowIds[row]);
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::None);
    fillRow(*cell->contentView(), row);
    return cell;
}

void TSRShopDetailViewController::tableViewWillDisplayCellForRowAtIndexPath(platform::ui::TableView&,
                                                                            platform::ui::TableViewCell& cell,
                                                                            const platform::ui::IndexPath&) {
    cell.setSeparatorInset({});
}

// Only adds subviews and removes none, so it must run once for each content view; a second call
// would stack another set of labels on the first.
void TSRShopDetailViewController::fillRow(platform::ui::View& content, int row) {
    const double W = shopDetailWidth();
    const auto& shop = *currentShopElement_;
    const Font geeza16 = Font::named("GeezaPro", 16);
    const Font geeza13 = Font::named("GeezaPro", 13);
    switch (row) {
    case 3: {
        TSRUIKitExtensionTools::addLabel(content, Rect(18, 11, 71, 19), kShopDetailTitles[row], geeza16, kShopDetailGrey);
        const std::string address = shop.shopAddress.value_or("");
        const double rowHeight = addressRowHeight(address);
        // Comparing doubles with == works here because addressRowHeight returns nothing but the
        // literals 79, 56 and 40.
        const Rect frame = rowHeight == 79 ? Rect(99, 8, W - 111, 68)
                           : rowHeight == 56 ? Rect(99, 8, W - 111, 45)
                                             : Rect(99, 11, W - 111, 19);
        auto value = TSRUIKitExtensionTools::addLabel(content, frame, address, geeza16, Color::black());
        // A longer address is cut at its tail after the third line, since the row grows no further
        // than 79.
        value->setNumberOfLines(rowHeight == 40 ? 1 : 3);
        value->setLineBreakMode(platform::ui::LineBreakMode::TruncateTail);
        // Lies in the last point of the row, like the line at 39 in the plain rows of height 40.
        shopDetailLine(content, rowHeight - 1);
        break;
    }
    case 5:
        TSRUIKitExtensionTools::addLabel(content, Rect(18, 18, 71, 19), kShopDetailTitles[row], geeza13, kShopDetailGrey);
        fillPictures(content);
        break;
    case 6: {
        TSRUIKitExtensionTools::addLabel(content, Rect(18, 16, 71, 19), kShopDetailTitles[row], geeza13, kShopDetailGrey);
        const std::string intro = shop.shopIntroduction.value_or("");
        // The same font, width and break mode as in introductionHeight; if they differed, the text
        // would no longer fit the row height given to the table.
        const auto size = platform::ui::measureText(intro, geeza16, {W - 36, 0}, platform::ui::LineBreakMode::TruncateTail);
        auto value = TSRUIKitExtensionTools::addLabel(content, Rect(18, 37, size.width, size.height), intro, geeza16, kShopDetailGrey);
        value->setNumberOfLines(0);
        value->setLineBreakMode(platform::ui::LineBreakMode::TruncateTail);
        shopDetailLine(content, size.height + 40);
        break;
    }
    default: {
        // Indexed by row number, with the null holding the address's place so that the telephone
        // stays at 4. It is never dereferenced, because row 3 has its own case, as have rows 5 and
        // 6 beyond the end of the array.
        const std::optional<std::string>* values[] = {&shop.name, &shop.shopType, &shop.shopArea, nullptr,
                                                      &shop.shopTelephone};
        TSRUIKitExtensionTools::addLabel(content, Rect(18, 11, 71, 19), kShopDetailTitles[row], geeza16, kShopDetailGrey);
        TSRUIKitExtensionTools::addLabel(content, Rect(99, 11, W - 117, 19), values[row]->value_or(""), geeza16, Color::black());
        shopDetailLine(content, 39);
        break;
    }
    }
}

void TSRShopDetailViewController::fillPictures(platform::ui::View& content) {
    // Three pictures of 75 take up 225, and the rest is split into four equal gaps. On a screen
    // 320 wide a gap is 23.75, which puts the pictures at 23.75, 122.5 and 221.25.
    const double gap = (shopDetailWidth() - 225) / 4;
    // Emptied first so that each view's position matches its tag and its address in picUrlArray;
    // the photo browser is given both lists together with the tapped index.
    shopImageViewArr_.clear();
    const auto& urls = currentShopElement_->picUrlArray;
    for (std::size_t i = 0; i < urls.size(); ++i) {
        const double x = gap + static_cast<double>(i) * (gap + 75);
        auto picture = std::make_shared<platform::ui::ImageView>(Rect(x, 37, 75, 77.5));
        RemoteImageShowing::showInImageView(*picture, urls[i], platform::ui::Image::named("user_default_avatar"));
        // Needed for the tap recognizer added below to receive touches on the picture.
        picture->setUserInteractionEnabled(true);
        picture->setTag(static_cast<int>(i));
        picture->setAccessibilityIdentifier("shopImageView");
        auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
        tap->addTarget(this, &TSRShopDetailViewController::shopImageViewTapAction);
        picture->addGestureRecognizer(tap);
        shopImageViewArr_.push_back(picture);
        content.addSubview(picture);
        // The order of the pictures carries meaning: the first is captioned as the shop front, the
        // others as the interior.
        auto caption = TSRUIKitExtensionTools::addLabel(content, Rect(x, 37 + 77.5 + 4.5, 75, 17), i == 0 ? "门面照" : "室内照",
                                       Font::named("GeezaPro", 13), kShopDetailGrey);
        caption->setTextAlignment(platform::ui::TextAlignment::Center);
    }
}
