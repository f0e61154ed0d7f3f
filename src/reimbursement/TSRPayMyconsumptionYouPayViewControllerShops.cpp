// The brand merchants side of the pay tab (the "品牌商家" segment).

#include "reimbursement/TSRPayMyconsumptionYouPayViewController.h"

#include "core/Prompts.h"
#include "core/RemoteImageShowing.h"
#include "core/ReplyCode.h"
#include "core/TSRSystemInfoTool.h"
#include "core/TSRTimeTools.h"
#include "reimbursement/TSRPayStatus.h"
#include "reimbursement/TSRShopDetailViewController.h"
#include "reimbursement/TSRSurroundingShopCell.h"
#include "reimbursement/TSRUpLoadMallViewController.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/MessageBar.h"

using platform::ui::Color;
using platform::ui::Rect;

namespace {

// The line under a merchant row's number and time, added once to each row view.
constexpr int kShopRowLineTag = 902;

// "地址：…" / "电话：…": the three-character prefix lighter than the value.
platform::ui::AttributedString prefixedShopText(const std::string& prefix, const std::string& value) {
    // The ranges count characters, so {0, 3} covers two characters and the full-width colon, and a
    // caller's prefix must be exactly that long. An empty value leaves the second range with
    // length 0.
    platform::ui::AttributedString text(prefix + value);
    text.setForeground({0, 3}, Color::rgb255(122, 122, 122));
    text.setForeground({3, text.length() - 3}, Color::rgb255(71, 71, 71));
    return text;
}

}  // namespace

// Builds the table hidden, because nothing is known to fill it yet; the reply handler decides
// whether it shows. The frame leaves 64 above and 50 below: in a view 568 high the table is 454
// high and ends at 518. It must exist before a reply arrives, since the handler uses it without a
// null check.
void TSRPayMyconsumptionYouPayViewController::buildShopsTable() {
    const Rect v = view()->bounds();
    surroundingShopsTableView_ = std::make_shared<platform::ui::TableView>(Rect(0, 64, v.width(), v.height() - 114));
    surroundingShopsTableView_->setBackgroundColor(Color::rgb255(239, 239, 239));
    surroundingShopsTableView_->setSeparatorColor(Color::clear());
    surroundingShopsTableView_->setRowHeight(kShopRowHeight);
    surroundingShopsTableView_->setHidden(true);
    surroundingShopsTableView_->setAccessibilityIdentifier("surroundingShopsTableView");
    surroundingShopsTableView_->setDataSource(static_cast<platform::ui::TableViewDataSource*>(this));
    surroundingShopsTableView_->setDelegate(static_cast<platform::ui::TableViewDelegate*>(this));
    view()->addSubview(surroundingShopsTableView_);
}

// Starts the list over from page 1. The old rows stay until a good reply comes, as the flag only
// tells the reply handler to clear them then.
void TSRPayMyconsumptionYouPayViewController::surroundingShopsLoadData() {
    shops_.restart();
    shopsNeedRefreshDataSource_ = true;
    requestShopsPage(1);
}

void TSRPayMyconsumptionYouPayViewController::requestShopsPage(int page) {
    squareHttpRequest_->loadSurroundingShopsWithUid("", "1", std::to_string(page));
}

// At the last page nothing is requested, so the footer has to be stopped here; otherwise the reply
// handlers stop it. The flag set before the request makes the reply handler keep the scroll
// position.
void TSRPayMyconsumptionYouPayViewController::surroundingShopsFooterRereshing() {
    if (shops_.atEnd()) {
        Prompts::bar("系统消息", "没有更多数据", platform::ui::MessageBarStyle::Success);
        shopsFooter_->endRefreshing();
        return;
    }
    shopsIsFootRefreshDataSource_ = true;
    requestShopsPage(shops_.page());
}

// Takes one page of merchants into the list, for a reload and a footer load alike; the two flags
// tell them apart. A reply that reports failure changes no rows and only stops the footer.
void TSRPayMyconsumptionYouPayViewController::loadSurroundingShopsWithResultBody(const nlohmann::json& body) {
    if (!replySucceeded(body)) {
        Prompts::bar("网络异常");
        shopsFooter_->endRefreshing();
        return;
    }
    shops_.setTotal(platform::json::text(body, "totalpage"));
    const auto& items = platform::json::array(body, "storeList");
    // A page without merchants is asked for again.
    shops_.arrived(!items.empty());
    // Clearing must come before the append below. With 20 rows loaded and a page of 10 arriving, a
    // reload ends with 10 rows and a footer load with 30.
    if (shopsNeedRefreshDataSource_) {
        surroundingShopsArray_.clear();
        shopsNeedRefreshDataSource_ = false;
    }
    for (const auto& item : items) surroundingShopsArray_.push_back(TSRShopsElement::elementFromDictionary(item));
    // The tables and the empty state belong to the side shown.
    if (showingShops()) {
        // Judged on the whole list and not on this page, so an empty further page leaves the rows
        // already loaded on show.
        const bool empty = surroundingShopsArray_.empty();
        surroundingShopsTableView_->setHidden(empty);
        showEmptyState(empty, "小特萨罗努力搜索全网", "暂时还没发现商家，赶紧去上传商家吧");
    }
    if (items.empty()) Prompts::bar("系统消息", "没有更多数据", platform::ui::MessageBarStyle::Success);
    shopsFooter_->endRefreshing();
    // Runs even when the other side is shown, so the table never lags behind the array it reads
    // its rows from.
    surroundingShopsTableView_->reloadData();
    // After a footer load the list stays where the user scrolled to; after a reload it goes back
    // to the top, where the new first page begins.
    if (shopsIsFootRefreshDataSource_) {
        shopsIsFootRefreshDataSource_ = false;
    } else {
        surroundingShopsTableView_->setContentOffset(surroundingShopsTableView_->minimumContentOffset(), true);
    }
}

// The rows already loaded stay as they are; only the footer has to be released.
void TSRPayMyconsumptionYouPayViewController::loadSurroundingShopsFaild() {
    Prompts::bar("网络异常");
    shopsFooter_->endRefreshing();
}

// The identifier contains the index, so a row view comes back only for the same index. After a
// reload that index may hold another merchant, which is why the texts and the picture are set on
// each call and not just for a new view.
std::shared_ptr<platform::ui::TableViewCell> TSRPayMyconsumptionYouPayViewController::shopRow(platform::ui::TableView& table,
                                                                                              int index) {
    const std::string identifier = "cellName" + std::to_string(index);
    auto cell = std::dynamic_pointer_cast<TSRSurroundingShopCell>(table.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) cell = std::make_shared<TSRSurroundingShopCell>(platform::ui::TableViewCellStyle::Subtitle, identifier);
    // An index outside the list gets a row without merchant data instead of reading past the
    // array.
    if (index < 0 || index >= static_cast<int>(surroundingShopsArray_.size())) return cell;
    // Not const, because the placeholder pictures are written into the element itself.
    auto& shop = *surroundingShopsArray_[static_cast<std::size_t>(index)];
    const double W = view()->bounds().width();
    // A merchant without pictures gets placeholders, which the row and the detail show as such.
    if (shop.picUrlArray.empty()) shop.picUrlArray = TSRPayStatus::placeholderPictures();
    const std::string number = shop.shopId.value_or("");
    // Set both ways, as a reused row may have been hidden for a merchant without a number. Hiding
    // the label also keeps the bare prefix from showing.
    cell->merchantNumberLabel()->setHidden(number.empty());
    cell->merchantNumberLabel()->setText("商家编号：" + number);
    cell->shopsUploadTimeLabel()->setText(TSRTimeTools::getStandardDateStr3FromTimeStampStr(shop.shopCreateTime.value_or("")));
    if (!cell->underlyingView()->viewWithTag(kShopRowLineTag)) {
        auto line = std::make_shared<platform::ui::View>(Rect(5, 22, W - 10, 1));
        line->setBackgroundColor(Color::rgb(232.0 / 255, 232.9 / 255, 232.0 / 255));
        line->setTag(kShopRowLineTag);
        cell->underlyingView()->addSubview(line);
    }
    // front() needs at least one entry, which the placeholders filled in above guarantee.
    RemoteImageShowing::showInImageView(*cell->shopsImageView(), shop.picUrlArray.front(),
                                        TSRSystemInfoTool::getUserAvatarImage());
    cell->shopsNameLabel()->setText(shop.name.value_or(""));
    cell->shopsAddressLabel()->setAttributedText(prefixedShopText("地址：", shop.shopAddress.value_or("")));
    cell->shopsPhoneNumberLabel()->setAttributedText(prefixedShopText("电话：", shop.shopTelephone.value_or("")));
    cell->setBackgroundColor(Color::rgb255(239, 239, 239));
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    return cell;
}

// Opens the upload form with this controller as its delegate. The delegate has to be set before
// the push, which moves the pointer away.
void TSRPayMyconsumptionYouPayViewController::newsShopClick() {
    auto upload = std::make_shared<TSRUpLoadMallViewController>();
    upload->setDelegate(static_cast<TSRUpLoadMallViewControllerDelegate*>(this));
    push(std::move(upload));
}

// Only notes the return; no request is made here.
void TSRPayMyconsumptionYouPayViewController::backFromUploadMallVC() { backFromUploadMallVC_ = true; }

// Reloads at once only if this controller is visible and the merchants' side is chosen. In the
// other cases the flag records that the list is out of date.
void TSRPayMyconsumptionYouPayViewController::merchantUploaded() {
    // A merchant taken while the list shows (its upload's answer came late) reaches it at once.
    if (isVisible() && showingShops()) surroundingShopsLoadData();
    else backFromUploadMallVC_ = true;
}

// The detail calls this from its back action when its own upload flag is set. It shares the flag
// with the upload form's return, so both are treated alike.
void TSRPayMyconsumptionYouPayViewController::backFromMallDetailVCButNeedRefreshData() { backFromUploadMallVC_ = true; }
