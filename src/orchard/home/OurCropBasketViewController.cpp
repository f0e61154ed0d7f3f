/*
 * Shows fruit figures in a table under a card of the user set by the opener. The first load starts
 * with the screen; its reply fills the figures, the rows made from them and the two action rows,
 * and until then the table has the header alone. Appearing and disappearing attach and detach the
 * screen as the request's delegate. A differing count told by UsableFruit either starts another
 * load or sets figuresBehind_, which the next appearance turns into a load.
 */
#include "orchard/home/OurCropBasketViewController.h"

#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "orchard/home/OrchardViews.h"
#include "orchard/service/UsableFruit.h"

#include "core/RemoteImageShowing.h"
#include "core/TSRNavigation.h"
#include "core/TSRSystemInfoTool.h"
#include "friends/TSRSingleContactPickingViewController.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextMeasurer.h"

#include <utility>

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

namespace {

Color lineGrey() { return Color::rgb(232.0 / 255, 0.91333, 232.0 / 255); }

std::shared_ptr<platform::ui::View> line(double y, double width) {
    auto v = std::make_shared<platform::ui::View>(Rect(0, y, width, 1));
    v->setBackgroundColor(lineGrey());
    return v;
}

}  // namespace

void OurCropBasketViewController::viewDidLoad() {
    TSRBaseViewController2::viewDidLoad();
    setTitle("我的果篮");
    if (auto* nav = navigationController()) {
        if (auto* bar = nav->navigationBar()) {
            bar->setBarTintColor(Color::rgb(1.0, 76.0 / 255, 0));
            bar->setTranslucent(true);
        }
    }
    auto swipe = std::make_shared<platform::ui::SwipeGestureRecognizer>();
    swipe->setDirection(platform::ui::SwipeGestureRecognizer::Right);
    swipe->addTarget(this, &OurCropBasketViewController::backAction);
    view()->addGestureRecognizer(swipe);

    const Rect bounds = view()->bounds();
    tableView_ = std::make_shared<platform::ui::TableView>(Rect(0, 0, bounds.width(), bounds.height()));
    // The cells draw their own bottom line, so the table's separators are off.
    tableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    tableView_->setAccessibilityIdentifier("basketTable");
    // The screen lies below the bar: the list follows the view, so that its last rows can be
    // scrolled into sight.
    tableView_->setAutoresizingMask(platform::ui::Autoresizing::FlexibleHeight);
    view()->addSubview(tableView_);

    // The delegate goes in before the load, so that the reply finds the screen listening.
    fruitRequest_ = std::make_shared<TSRSquareHttpRequest>();
    fruitRequest_->setDelegate(this);
    fruitRequest_->loadFruitBasketInfoWithUserId(TSRSystemInfoTool::getUserId());
    // Has to come after tableView_ is made, since the finished header is handed to it.
    initHeaderView();
    // The observer and the block it posts hold the screen weakly: if the block runs after the
    // screen is gone, lock gives null and nothing happens.
    std::weak_ptr<platform::ui::Responder> weak = weak_from_this();
    usableFruitObserver_ = UsableFruit::observe([weak](const std::string& count) {
        // Looked at once the reply that told it has been handled: the basket's own reply tells
        // the count before the basket takes its figures.
        platform::RunLoop::main().post([weak, count] {
            auto me = std::dynamic_pointer_cast<OurCropBasketViewController>(weak.lock());
            // Stops a circle: the basket's own reply tells a count, and loading on it would bring
            // the next reply. With "12" told and "12" already in figures_, nothing is loaded; with
            // no figures yet, a told count is always acted on.
            if (!me || (me->figures_ && me->figures_->usableFruit == count)) return;
            if (me->isVisible()) me->fruitRequest_->loadFruitBasketInfoWithUserId(TSRSystemInfoTool::getUserId());
            else me->figuresBehind_ = true;
        });
    });
}

void OurCropBasketViewController::viewWillAppear(bool animated) {
    TSRBaseViewController2::viewWillAppear(animated);
    // Attached again before the load below, so that its reply is heard. The check covers an
    // appearance before viewDidLoad has made the request.
    if (fruitRequest_) fruitRequest_->setDelegate(this);
    // The exchange clears the flag as it reads it, so one change gives one load. The flag is set
    // only by the observer, which is registered after the request is made, hence no null check
    // here.
    if (std::exchange(figuresBehind_, false)) fruitRequest_->loadFruitBasketInfoWithUserId(TSRSystemInfoTool::getUserId());
}

void OurCropBasketViewController::viewWillDisappear(bool animated) {
    TSRBaseViewController2::viewWillDisappear(animated);
    // A reply that comes while the basket is covered is not taken: figures_ and the rows keep
    // their former values.
    if (fruitRequest_) fruitRequest_->setDelegate(nullptr);
}

void OurCropBasketViewController::backAction() {
    if (auto* nav = navigationController()) nav->popViewController(true);
}

// Builds the whole header from userElement_ as it is now; a user set later shows only if this runs
// again. With no user set, the empty element stands in, and the name and signature are blank.
void OurCropBasketViewController::initHeaderView() {
    const double W = view()->bounds().width();
    auto header = std::make_shared<platform::ui::View>(Rect(0, 0, W, kHeaderHeight));
    const TSRUserElement empty;
    const TSRUserElement& user = userElement_ ? *userElement_ : empty;

    headImage_ = std::make_shared<platform::ui::ImageView>(Rect(15, 15, 70, 70));
    headImage_->layer()->setCornerRadius(4);
    headImage_->setClipsToBounds(true);
    RemoteImageShowing::showInImageView(*headImage_, user.userAvatar, TSRSystemInfoTool::getUserDefaultAvatarImage());
    header->addSubview(headImage_);

    const std::string nickName = user.userNickName.value_or("");
    const Font nameFont = Font::systemFont(15);
    // The name is measured within two thirds of the width and given 5 points to spare: a name 60
    // points wide gets a label of 65.
    const double nameWidth = platform::ui::measureText(nickName, nameFont, {W * 2 / 3, 25}).width + 5;
    titleLabel_ = OrchardViews::label({95, 15, nameWidth, 25}, nickName, nameFont, Color::black());
    header->addSubview(titleLabel_);

    vipIcon_ = std::make_shared<platform::ui::ImageView>(Rect(W - 60, 15, 40, 16));
    // Without an icon for the VIP state the image view is still added, just empty.
    if (auto icon = OrchardRules::basketVipIcon(user.userVIPState)) vipIcon_->setImage(platform::ui::Image::named(*icon));
    header->addSubview(vipIcon_);

    header->addSubview(OrchardViews::label({95, 45, 50, 20}, "个性签名:", Font::systemFont(11), Color::black()));
    signLabel_ = OrchardViews::label({145, 45, 150, 40}, user.userSignature.value_or(""), Font::systemFont(11),
                                     Color::black(), platform::ui::TextAlignment::Left, 2);
    header->addSubview(signLabel_);
    // One point above the bottom edge, so the line lies inside the header: y = 99 of 100.
    header->addSubview(line(kHeaderHeight - 1, W));
    tableView_->setTableHeaderView(header);
}

bool OurCropBasketViewController::respondsTo(TSRSquareHttpRequestDelegate::Method method) const {
    using Method = TSRSquareHttpRequestDelegate::Method;
    // A handler added for another reply must be named here too, or the screen denies having it.
    return method == Method::LoadFruitBasketInfoWithResultBody || method == Method::LoadFruitBasketInfoFailed;
}

void OurCropBasketViewController::loadFruitBasketInfoWithResultBody(const nlohmann::json& body) {
    // The reply carries the bound payout account: it is not written to the log.
    if (!replySucceeded(body)) return;
    // A reply that did not succeed has returned above, leaving the former figures and rows in
    // place. The rows are made from the new figures_, and the table reloads only once all three
    // members are set, so it does not mix old and new.
    figures_ = OrchardRules::basketFigures(body);
    figureRows_ = OrchardRules::basketFigureRows(*figures_);
    // The action rows come with the figures, so giving and asking are not offered before a first
    // successful reply.
    presentAndAskForArr_ = OrchardRules::basketActionRows();
    tableView_->reloadData();
}

void OurCropBasketViewController::loadFruitBasketInfoFailed() {
    // Only the message is shown: rows from an earlier reply stay, and nothing here tries the load
    // again.
    Prompts::bar("数据加载失败,请检查网络是否连接正常",
                                                         platform::ui::MessageBarStyle::Error);
}

int OurCropBasketViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) {
    if (section == 0) return static_cast<int>(figureRows_.size());
    if (section == 1) return static_cast<int>(presentAndAskForArr_.size());
    return 0;
}

std::shared_ptr<platform::ui::TableViewCell> OurCropBasketViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath& indexPath) {
    const double W = view()->bounds().width();
    // Each call makes a new cell instead of reusing one, so no label or badge of another row has
    // to be removed.
    auto cell = std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCellStyle::Default, "basketCell");
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    auto& content = *cell->contentView();
    auto marker = std::make_shared<platform::ui::View>(Rect(10, 10, 3, 30));
    marker->setBackgroundColor(Color::rgb(1.0, 0.40353, 0.0));
    content.addSubview(marker);
    const auto row = static_cast<std::size_t>(indexPath.row);
    std::string text;
    // Both lookups check the row against its list; an index outside leaves the text empty instead
    // of reading past the end.
    if (indexPath.section == 0 && row < figureRows_.size()) text = figureRows_[row].label;
    if (indexPath.section == 1 && row < presentAndAskForArr_.size()) text = presentAndAskForArr_[row];
    auto label = std::make_shared<platform::ui::Label>(Rect(18, 15, W / 2, 20));
    label->setText(text);
    content.addSubview(label);
    if (indexPath.section == 0 && row < figureRows_.size()) {
        const std::string count = OrchardRules::basketCountText(figureRows_[row].value);
        // The badge is fitted to its text and ends 15 points from the right edge: at W = 320 a
        // text 30 points wide gives x = 270 and width 35, ending at 305.
        const double textWidth = platform::ui::measureText(count, Font::systemFont(17), {W / 2, 20}).width;
        auto badge = OrchardViews::label({W - textWidth - 20, 10, textWidth + 5, 30}, count, Font::systemFont(17),
                                         Color::white(), platform::ui::TextAlignment::Right);
        badge->setBackgroundColor(Color::rgb(1.0, 0.40353, 0.0));
        badge->layer()->setCornerRadius(1);
        badge->setAccessibilityIdentifier("countBadge");
        content.addSubview(badge);
    }
    content.addSubview(line(kRowHeight - 1, W));
    return cell;
}

void OurCropBasketViewController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView&,
                                                                   const platform::ui::IndexPath& indexPath) {
    // The love account is known by its position alone, so basketFigureRows has to keep it first.
    // The check on figures_ guards the reads below; a missing loveFound goes on as an empty
    // string.
    if (indexPath.section == 0 && indexPath.row == 0 && figures_) {
        TSRNavigation::pushLoveAccount(*this, figures_->loveValue, figures_->loveFound.value_or(""));
    } else if (indexPath.section == 1 && (indexPath.row == 0 || indexPath.row == 1)) {
        if (auto* nav = navigationController()) {
            // Both action rows open the same picker, told apart by the flag: row 0 passes true,
            // row 1 false. A change in the order of basketActionRows has to be followed here.
            nav->pushViewController(TSRSingleContactPickingViewController::forFruit(indexPath.row == 0), true);
        }
    }
}
