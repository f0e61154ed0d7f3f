/*
 * Builds a two-row table under a header and runs the check for a newer client. The version read
 * while the header is built is both shown and later sent with the check, so the header has to
 * exist before the second row can be used. The request's delegate follows the screen's visibility.
 * An answer that offers an update becomes a dialog, whose right button passes the address through
 * openUpdateUrl.
 */
#include "account/TSRIntroduceViewController.h"

#include "account/AccountUi.h"
#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "core/TSRSystemInfoTool.h"
#include "core/XDAlertView.h"
#include "me/TSRAdviceViewController.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

using platform::ui::Color;
using platform::ui::Rect;

namespace {
const Color kLineGrey = Color::rgb(0.92157, 0.92157, 0.92157);
}

void TSRIntroduceViewController::viewDidLoad() {
    TSRBaseViewController2::viewDidLoad();
    setTitle("关于我们");
    tableView_ = std::make_shared<platform::ui::TableView>(view()->bounds());
    tableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
    tableView_->setAutoresizingMask(platform::ui::Autoresizing::FlexibleSize);
    // Registered before the table gets its data source, since dequeuing a cell by identifier and
    // index path relies on a class known under "cell".
    tableView_->registerClass<platform::ui::TableViewCell>("cell");
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    tableView_->setTableHeaderView(makeHeader());
    view()->addSubview(tableView_);

    auto swipe = std::make_shared<platform::ui::SwipeGestureRecognizer>();
    swipe->setDirection(platform::ui::SwipeGestureRecognizer::Right);
    swipe->addTarget(this, &TSRIntroduceViewController::backAction);
    view()->addGestureRecognizer(swipe);

    request_ = std::make_shared<TSRMeHttpRequest>();
    request_->setDelegate(this);
}

std::shared_ptr<platform::ui::View> TSRIntroduceViewController::makeHeader() {
    const double W = AccountUi::screenSize().width;
    // Besides returning the view, this fills version_, which tableViewDidSelectRowAtIndexPath
    // sends to the server.
    version_ = TSRSystemInfoTool::getClientVersion();
    auto header = std::make_shared<platform::ui::View>(Rect(0, 0, W, 200));
    // Centred by its width: on a screen 320 wide, x is (320 - 77) / 2 = 121.5. The label takes the
    // same x and width and starts at 127, where the icon ends (50 + 77).
    auto icon = std::make_shared<platform::ui::ImageView>(Rect((W - 77) / 2, 50, 77, 77));
    icon->setImage(platform::ui::Image::named("me_set_about.png"));
    header->addSubview(icon);
    auto label = std::make_shared<platform::ui::Label>(Rect(icon->frame().x(), 127, 77, 15));
    label->setText("特萨罗" + version_);
    label->setTextAlignment(platform::ui::TextAlignment::Center);
    label->setFont(platform::ui::Font::systemFont(13));
    label->setAccessibilityIdentifier("version");
    header->addSubview(label);
    auto line = std::make_shared<platform::ui::View>(Rect(0, 199, W, 1));
    line->setBackgroundColor(kLineGrey);
    header->addSubview(line);
    return header;
}

void TSRIntroduceViewController::viewWillAppear(bool animated) {
    TSRBaseViewController2::viewWillAppear(animated);
    // Pairs with viewWillDisappear, which detaches the delegate: coming back from the feedback
    // form has to attach it again, or later answers would have no receiver.
    request_->setDelegate(this);
}

void TSRIntroduceViewController::viewWillDisappear(bool animated) {
    TSRBaseViewController2::viewWillDisappear(animated);
    request_->setDelegate({});
}

void TSRIntroduceViewController::backAction() {
    if (auto* nav = navigationController()) nav->popViewController(true);
}

std::shared_ptr<platform::ui::TableViewCell> TSRIntroduceViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifierForIndexPath("cell", path);
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    // Both branches set the text and the accessory, because a dequeued cell may still carry those
    // of the other row.
    if (path.row == 0) {
        cell->textLabel()->setText("意见反馈");
        cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
    } else {
        cell->textLabel()->setText("检查更新");
        cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::None);
    }
    // The table's own separators are turned off in viewDidLoad, so the line is drawn inside the
    // cell, at y 43 and 1 high.
    auto line = std::make_shared<platform::ui::View>(Rect(0, 43, AccountUi::screenSize().width, 1));
    line->setBackgroundColor(kLineGrey);
    cell->contentView()->addSubview(line);
    return cell;
}

void TSRIntroduceViewController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView&,
                                                                  const platform::ui::IndexPath& path) {
    if (path.row == 0) {
        if (auto* nav = navigationController()) nav->pushViewController(std::make_shared<TSRAdviceViewController>(), true);
        return;
    }
    request_->versionUpdateWithVersion(version_);
}

bool TSRIntroduceViewController::openUpdateUrl(const std::string& address) {
    if (!platform::text::isHttpUrl(address) || address.size() <= 8) {
        platform::logLine("app", "the offered download address is not an http(s) address; not opened");
        return false;
    }
    return platform::ui::Application::shared().openURL(address);
}

void TSRIntroduceViewController::versionUpdateWithResultBody(const nlohmann::json& body) {
    const auto code = replyCodeNumber(body).value_or(0);
    if (code == 0) {
        Prompts::bar("已是最新版本");
        return;
    }
    // Only 1 goes on to the offer; other non-zero codes end here without a message.
    if (code != 1) return;
    // Missing texts become empty strings, so an offer without a version number shows just the
    // fixed part of the title.
    auto offer = XDAlertView::initWithTitle("IOS 特萨罗客户端" + platform::json::text(body, "newVersionNo").value_or(""),
                                            platform::json::text(body, "newFeatures").value_or(""), std::string("以后再说"),
                                            "立即更新");
    offer->setLeftBlock([] {});
    offer->setDismissBlock([] {});
    // The address is copied into the block, because the button is pressed after the reply body may
    // be gone. openUpdateUrl is static, so the block holds no pointer to this screen and still
    // works once the screen has been popped.
    offer->setRightBlock([url = platform::json::text(body, "newVersionUrl").value_or("")] { openUpdateUrl(url); });
    offer->show();
}
