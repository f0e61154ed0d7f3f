/*
 * Drives a fixed table of account actions by row index. The table takes its rows from kRows, and a
 * tap either pushes a new screen or starts the log-off. Logging off is asynchronous, and its
 * result leaves the controller as a notification or an alert.
 */
#include "app/placeholders/TSRMeViewController.h"

#include "app/TSRBindPhoneNumViewController.h"
#include "app/TSRIntroduceViewController.h"
#include "app/TSRPwdChangeViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/services/ImChatManager.h"
#include "platform/services/ImClient.h"
#include "platform/services/ImError.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"

namespace {
// The order matters: the accessory test and the switch on path.row use these positions, so a row
// added or moved here needs both changed. The row count follows the array by itself.
const char* const kRows[] = {"修改密码", "绑定手机", "关于我们", "退出登录"};
}

void TSRMeViewController::viewDidLoad() {
    TSRBaseViewController::viewDidLoad();
    table_ = std::make_shared<platform::ui::TableView>(view()->bounds(), platform::ui::TableViewStyle::Grouped);
    table_->setAutoresizingMask(platform::ui::Autoresizing::FlexibleSize);
    // The cell class has to be registered under "cell" before the table asks for rows, because the
    // dequeue call relies on it.
    table_->registerClass<platform::ui::TableViewCell>("cell");
    table_->setDataSource(this);
    table_->setDelegate(this);
    view()->addSubview(table_);
}

int TSRMeViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, int) {
    return static_cast<int>(std::size(kRows));
}

std::shared_ptr<platform::ui::TableViewCell> TSRMeViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifierForIndexPath("cell", path);
    cell->textLabel()->setText(kRows[path.row]);
    // Rows 0 to 2 open a screen and get the arrow; row 3 logs out in place and gets none.
    cell->setAccessoryType(path.row < 3 ? platform::ui::TableViewCellAccessoryType::DisclosureIndicator
                                        : platform::ui::TableViewCellAccessoryType::None);
    return cell;
}

void TSRMeViewController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table,
                                                           const platform::ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    std::shared_ptr<platform::ui::ViewController> next;
    switch (path.row) {
    case 0: next = std::make_shared<TSRPwdChangeViewController>(); break;
    case 1: next = std::make_shared<TSRBindPhoneNumViewController>(); break;
    case 2: next = std::make_shared<TSRIntroduceViewController>(); break;
    // Returns here because next is still null and must not reach the push below.
    default: quitAction(); return;
    }
    pushNewViewController(next);
}

void TSRMeViewController::quitAction() {
    platform::im::ImClient::shared().chatManager().asyncLogoffWithUnbindDeviceToken(
        true, [](const nlohmann::json&, const std::optional<platform::Error>& error) {
            // Not being logged in to messaging counts as logged off; treating it as an error would
            // keep such a user from ever leaving the account.
            if (!error || error->status == platform::im::kImErrorNotLoggedIn) {
                platform::NotificationCenter::defaultCenter().postValue("loginStateChange", false);
                return;
            }
            // After any other error no notification is posted, so the login state is left alone
            // and the user can try again.
            platform::ui::AlertView::create("", error->message, nullptr, "确定")->show();
        });
}
