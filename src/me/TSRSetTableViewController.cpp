/*
 * Runs the settings table: each row's number decides its title, its control and what a tap does.
 * Switches and the invisible-visit check box are loaded from the user defaults when a cell is
 * built and written back as soon as they are touched, so there is no save step. The remaining rows
 * act through row selection, opening a screen, clearing caches or logging out. Logging out waits
 * for the chat service's answer before the account side is finished.
 */
#include "me/TSRSetTableViewController.h"

#include "account/AccountUi.h"
#include "account/TSRBindPhoneNumViewController.h"
#include "account/TSRIntroduceViewController.h"
#include "account/TSRPwdChangeViewController.h"
#include "chat/ViewControllerHUD.h"
#include "core/AppStrings.h"
#include "core/Prompts.h"
#include "core/TSRShareTools.h"
#include "me/TSRCacheCleaner.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/services/ImChatManager.h"
#include "platform/services/ImClient.h"
#include "platform/services/ImError.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <algorithm>

using platform::ui::Color;
using platform::ui::Rect;

namespace {

// Kept apart from the switch keys in kRows because row 2 has a check box with its own handler,
// which may refuse the change.
constexpr const char* kInvisibleVisit = "invisible_visit_flag";

struct SettingRow {
    const char* title;
    const char* switchKey;   // the switch rows' stored key
};
// The position in this table is the row number that the height, cell, tap and switch methods test
// for, so inserting or moving an entry means renumbering those checks too.
constexpr SettingRow kRows[TSRSetTableViewController::kRowCount] = {
    {"绑定手机号", nullptr}, {"修改密码", nullptr},        {"隐身访问", nullptr},
    {"震动开关", "system_vibrate_flag"}, {"消息提示", "system_message_prompt_flag"},
    {"使用扬声器播放语音", "sarolet_voice_playBack_mode"},
    {"清除缓存", nullptr},   {"关于我们", nullptr},        {"", nullptr},
};

double settingsScreenWidth() { return platform::ui::Screen::main().bounds().width(); }

const char* checkImage(bool on) { return on ? "sarolet_dreamList_tbox.png" : "sarolet_dreamList_box.png"; }

}  // namespace

void TSRSetTableViewController::viewDidLoad() {
    TableViewController::viewDidLoad();
    setTitle("设置");
    auto swipe = std::make_shared<platform::ui::SwipeGestureRecognizer>();
    swipe->setDirection(platform::ui::SwipeGestureRecognizer::Right);
    swipe->addAction([this](platform::ui::GestureRecognizer&) { backAction(); });
    view()->addGestureRecognizer(swipe);
    tableView()->registerClass<platform::ui::TableViewCell>("cell");
    tableView()->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
    tableView()->setAccessibilityIdentifier("settingsTableView");
}

std::optional<double> TSRSetTableViewController::tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                                                 const platform::ui::IndexPath& path) {
    // Row 8 holds the quit label, which covers y 10 to 50, and so leaves 20 points free beneath
    // it.
    return path.row == 8 ? 70.0 : 44.0;
}

std::shared_ptr<platform::ui::TableViewCell> TSRSetTableViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifierForIndexPath("cell", path);
    auto* content = cell->contentView();
    // A reused cell sheds what the row it showed before added.
    const auto earlier = content->subviews();
    // Walks a copy of the list, because removeFromSuperview changes the content view's own list
    // during the loop. The cell's text label stays, as it is filled again below rather than
    // created anew.
    for (const auto& v : earlier) {
        if (v.get() != cell->textLabel()) v->removeFromSuperview();
    }
    const double w = settingsScreenWidth();
    // Keeps the index inside kRows for any path: a negative row reads the first entry, one past
    // the end reads the last.
    const int row = std::clamp(path.row, 0, kRowCount - 1);
    auto line = std::make_shared<platform::ui::View>(Rect(0, 0, w, 1));
    line->setBackgroundColor(Color::rgb(232.0 / 255, 232.9 / 255, 232.0 / 255));
    content->addSubview(line);
    cell->textLabel()->setText(kRows[row].title);
    cell->textLabel()->setFont(platform::ui::Font::systemFont(16));
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    // Set for every row, not just for 1 and 7, so that a reused cell loses an arrow it showed
    // before.
    cell->setAccessoryType(row == 1 || row == 7 ? platform::ui::TableViewCellAccessoryType::DisclosureIndicator
                                                : platform::ui::TableViewCellAccessoryType::None);
    auto& defaults = platform::UserDefaults::standard();

    if (row == 0) {
        auto bound = std::make_shared<platform::ui::Label>(Rect(w - 50, 10, 40, 15));
        bound->setText("已绑定");
        bound->setTextColor(Color::gray());
        bound->setFont(platform::ui::Font::systemFont(13));
        content->addSubview(bound);
    } else if (row == 2) {
        auto check = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
        check->setFrame(Rect(w - 50, 10, 20, 20));
        check->setImage(platform::ui::Image::named(checkImage(defaults.boolean(kInvisibleVisit))));
        check->setAccessibilityIdentifier("invisibleVisitButton");
        check->addTarget(this, &TSRSetTableViewController::isHiddenAction, platform::ui::ControlEvent::TouchDown);
        content->addSubview(check);
        // The content view keeps the button alive; hiddenButton_ is only a weak reference, used to
        // change the picture later.
        hiddenButton_ = check;
    } else if (kRows[row].switchKey) {
        auto toggle = std::make_shared<platform::ui::TextSwitch>(Rect(w - 70, 8, 60, 25));
        // The tag carries the row number to handleSwitchEvent, which uses it to find the key to
        // write.
        toggle->setTag(row);
        toggle->setBackgroundColor(Color::clear());
        toggle->setOnText("ON");
        toggle->setOffText("OFF");
        // The stored state is set before the target is added, so filling the cell cannot call
        // handleSwitchEvent and write the value back.
        toggle->setOn(defaults.boolean(kRows[row].switchKey));
        toggle->setAccessibilityIdentifier(kRows[row].switchKey);
        toggle->addTarget(this, &TSRSetTableViewController::handleSwitchEvent, platform::ui::ControlEvent::ValueChanged);
        content->addSubview(toggle);
        (row == 3 ? switchOfVabration_ : row == 4 ? switchOfMessagePrompt_ : switchOfSaroletVoicePlayback_) = toggle;
    } else if (row == 8) {
        // A label, not a button: the tap reaches quitAction through the table's row selection, as
        // case 8.
        auto quit = std::make_shared<platform::ui::Label>(Rect(10, 10, w - 20, 40));
        quit->setBackgroundColor(Color::rgb(1.0, 102.9 / 255, 0));
        quit->setText("退出");
        quit->setTextColor(Color::white());
        quit->setTextAlignment(platform::ui::TextAlignment::Center);
        quit->setFont(platform::ui::Font::named("GeezaPro", 15));
        content->addSubview(quit);
    }
    return cell;
}

// Handles the rows that act as a whole. Rows 2 to 5 fall to the default because their own controls
// do the work, and the cases that push a screen do nothing when there is no navigation controller.
void TSRSetTableViewController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView&,
                                                                 const platform::ui::IndexPath& path) {
    auto* nav = navigationController();
    switch (path.row) {
    case 0:
        if (nav) nav->pushViewController(std::make_shared<TSRBindPhoneNumViewController>(), true);
        return;
    case 1:
        if (nav) nav->pushViewController(std::make_shared<TSRPwdChangeViewController>(), true);
        return;
    case 6:
        // The row clears what it says it does.
        TSRCacheCleaner::clearCaches();
        Prompts::bar("清除缓存成功", platform::ui::MessageBarStyle::Success);
        return;
    case 7:
        if (nav) nav->pushViewController(std::make_shared<TSRIntroduceViewController>(), true);
        return;
    case 8: quitAction(); return;
    default: return;
    }
}

// Stores the new state of whichever switch changed, under the key its tag points to; a tag of 4,
// for instance, writes system_message_prompt_flag.
void TSRSetTableViewController::handleSwitchEvent(platform::ui::TextSwitch& sender) {
    const int tag = sender.tag();
    // Only entries 3 to 5 have a switchKey; for the others the key would be a null pointer.
    if (tag < 3 || tag > 5) return;
    platform::UserDefaults::standard().setBool(kRows[tag].switchKey, sender.isOn());
}

// --- invisible visit -----------------------------------------------------------------------

void TSRSetTableViewController::setInvisibleVisit(bool on) {
    // The stored flag is what counts, and is written first. The picture is updated only if the
    // button still exists; otherwise the next cell built for row 2 reads the flag and shows the
    // right one.
    platform::UserDefaults::standard().setBool(kInvisibleVisit, on);
    if (auto button = hiddenButton_.lock()) button->setImage(platform::ui::Image::named(checkImage(on)));
}

// Flips the flag, based on the stored value and not on the picture shown. Turning it off is
// handled first and needs no membership, so a user whose membership has ended can still leave
// invisible mode.
void TSRSetTableViewController::isHiddenAction(platform::ui::Button& sender) {
    // Points at the tapped button, so that setInvisibleVisit changes the picture on the one the
    // user touched.
    hiddenButton_ = std::dynamic_pointer_cast<platform::ui::Button>(sender.shared_from_this());
    auto& defaults = platform::UserDefaults::standard();
    if (defaults.boolean(kInvisibleVisit)) {
        setInvisibleVisit(false);
        Prompts::bar("设置成功", platform::ui::MessageBarStyle::Success);
        return;
    }
    // The membership stored at the last load of the own profile decides; none stored is no
    // refusal. Whether a visit stays unseen is the server's to grant.
    if (defaults.string("login_userVIPState") == "0") {
        // Leaves before setInvisibleVisit, so both the flag and the picture stay off.
        Prompts::bar("您不是VIP会员，不能隐身!");
        return;
    }
    setInvisibleVisit(true);
    Prompts::bar("设置成功", platform::ui::MessageBarStyle::Success);
}

// --- leaving -------------------------------------------------------------------------------

void TSRSetTableViewController::quitAction() {
    // Shown before the request starts; the reply hides it first, whatever the outcome, as long as
    // the controller still exists.
    ViewControllerHUD::showHudInView(*this, *view(), AppStrings::text("setting.logoutOngoing"));
    // The reply may come after this controller is gone. The callback therefore holds it weakly and
    // touches it only after a successful lock.
    std::weak_ptr<platform::ui::ViewController> weak = sharedController();
    auto& chat = platform::im::ImClient::shared().chatManager();
    chat.asyncLogoffWithUnbindDeviceToken(
        true, [weak](const nlohmann::json&, const std::optional<platform::Error>& error) {
            auto self = weak.lock();
            if (self) ViewControllerHUD::hideHud(*self);
            // Being not logged in already counts as success, since the logoff has nothing left to
            // do. Any other error shows its message and ends here, so the user stays logged in on
            // the account side and can try again.
            if (error && error->status != platform::im::kImErrorNotLoggedIn) {
                if (self) ViewControllerHUD::showHint(*self, error->message);
                return;
            }
            // Runs even when the controller no longer exists, so leaving the screen during the
            // request does not stop the logout halfway.
            AccountUi::finishLogout();
        });
}

// Shared way back for the right swipe; without a navigation controller it does nothing.
void TSRSetTableViewController::backAction() {
    if (auto* nav = navigationController()) nav->popViewController(true);
}

void TSRSetTableViewController::shareAction() { TSRShareTools::showInviteShare(); }
