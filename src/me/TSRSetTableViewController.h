#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/TextSwitch.h"

#include <memory>
#include <string>

// The settings, titled "设置": one fixed list of nine rows: the phone-number binding and the
// password change, the invisible visit (VIP members only), three switches that the main tab
// bar and the chat read when a message arrives or a voice plays ("system_vibrate_flag",
// "system_message_prompt_flag", "sarolet_voice_playBack_mode"), clearing the caches, the about
// page, and logout. The switches and the invisible visit are the installation's, whoever logs
// in. Turning the invisible visit on is refused only when the stored VIP state is "0"; turning
// it off is always allowed. Logout logs the instant-messaging account off (unbinding the device's push token),
// removes the login secrets and goes back to the login screen; a log-off the service refuses
// shows its description and keeps the member logged in. A right swipe goes back. Main thread.
class TSRSetTableViewController final : public platform::ui::TableViewController {
public:
    static constexpr int kRowCount = 9;

    TSRSetTableViewController() : TableViewController(platform::ui::TableViewStyle::Plain) {}

    void viewDidLoad() override;

    int tableViewNumberOfRowsInSection(platform::ui::TableView&, int) override { return kRowCount; }
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                           const platform::ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& path) override;

    // The switches: tag 3 vibration, 4 message sound, 5 voice on the loudspeaker.
    void handleSwitchEvent(platform::ui::TextSwitch& sender);
    // The invisible visit's check button.
    void isHiddenAction(platform::ui::Button& sender);
    void quitAction();
    void backAction();
    void shareAction();

    const std::shared_ptr<platform::ui::TextSwitch>& switchOfVabration() const { return switchOfVabration_; }
    const std::shared_ptr<platform::ui::TextSwitch>& switchOfMessagePrompt() const { return switchOfMessagePrompt_; }
    const std::shared_ptr<platform::ui::TextSwitch>& switchOfSaroletVoicePlayback() const { return switchOfSaroletVoicePlayback_; }

private:
    void setInvisibleVisit(bool on);

    std::shared_ptr<platform::ui::TextSwitch> switchOfVabration_;
    std::shared_ptr<platform::ui::TextSwitch> switchOfMessagePrompt_;
    std::shared_ptr<platform::ui::TextSwitch> switchOfSaroletVoicePlayback_;
    std::weak_ptr<platform::ui::Button> hiddenButton_;
};
