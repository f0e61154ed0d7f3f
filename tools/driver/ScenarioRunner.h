#pragma once

#include "tools/driver/ClientHost.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/testing/UiDriver.h"

#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace platform::im {
class ImClient;
}

namespace driver {

// Runs a scenario on the headless client: one command a line ("#" starts a comment), each
// echoed to the transcript with its outcome. The client runs on a virtual clock in a fresh
// home, against the embedded sandbox; "launch" starts it, and everything before sets the
// stage (screen, clock, time zone, stored values, scripted replies, IM accounts). Each action
// (launch, tap, type, swipe, alert button) is followed by 0.4 s on the clock, the time a
// person takes, so transitions end; "advance" moves it further. The run stops at the first
// step that fails. Main thread; one runner at a time in a process.
//
// Commands (TEXT is the rest of the line; put it in double quotes to keep outer blanks):
//   screen WxH                    the screen mode in pixels (640x960, 640x1136, 750x1334, ...)
//   now ISO-8601                  the wall clock ("2024-05-01T09:30:00+08:00")
//   tz ZONE                       the device time zone ("Asia/Shanghai")
//   defaults set KEY JSON         a stored value; defaults delete KEY removes one
//   reply SCRIPT MOD JSON         the next reply of that operation: a whole envelope when it
//                                 holds "standardCode", else the body of a successful one
//   reply-fail SCRIPT MOD         the next request of that operation fails (HTTP 500)
//   im account ID PASSWORD        an account on the IM service
//   im fail-login CODE TEXT       the next IM login fails with that code and description
//   im login-elsewhere ID         another device logs in to the account (this one is pushed out)
//   im send FROM TO TEXT [JSON]   a text message from another account (a sandbox member or
//                                 an "im account"), with the extension object when given
//   launch                        starts the client
//   open fruit-gift|fruit-ask     pushes the fruit gift / ask picker with every stored friend
//   tap TEXT | tap-id ID          taps what shows the text / the view with that id or class
//   type ID TEXT                  types into the field with that id (or placeholder), over
//                                 what it holds;
//                                 {sms:MOBILE} stands for the last code texted to MOBILE
//   swipe ID left|right|up|down   swipes across the view with that id or class
//   back                          taps the navigation bar's back button
//   alert-button TITLE            taps the alert's button
//   advance SECONDS               moves the clock (timers, animations and HUDs follow)
//   expect-text TEXT              some visible text contains TEXT (labels, titles, fields,
//   expect-no-text TEXT           bar items, alerts, the message bar, the HUD) / none does
//   expect-share TEXT             the share sheet was asked to share content whose title or
//                                 text holds TEXT
//   expect-defaults KEY JSON      the stored value (null: absent)
//   expect-request SCRIPT MOD FIELD=VALUE...   some request of that operation had the fields
//   dump                          the visible view tree
//   snapshot FILE                 the screen as a PNG (relative to the scenario's folder)
class ScenarioRunner {
public:
    // `baseDir` resolves relative snapshot paths.
    ScenarioRunner(std::ostream& transcript, std::filesystem::path baseDir);
    ~ScenarioRunner();
    ScenarioRunner(const ScenarioRunner&) = delete;
    ScenarioRunner& operator=(const ScenarioRunner&) = delete;

    // False when the client could not be set up (the reason is in the transcript).
    bool ready() const { return ready_; }
    // Runs the lines; true when every step held.
    bool run(const std::string& scenario);
    bool runFile(const std::filesystem::path& file);

    int stepsRun() const { return steps_; }
    platform::RunLoop& loop() { return loop_; }
    platform::testing::UiDriver& ui() { return ui_; }
    ClientHost& host() { return host_; }

private:
    bool execute(const std::string& line, std::string& detail);
    void settle();
    // settle(), the time an action takes, settle() again.
    void act();
    std::string substitute(const std::string& text) const;
    platform::ui::View* findTarget(const std::string& id) const;

    std::ostream& out_;
    std::filesystem::path baseDir_;
    std::filesystem::path home_;
    std::string previousHome_;
    bool hadHome_ = false;
    platform::VirtualClock clock_;
    platform::RunLoop loop_{clock_};
    platform::MainLoopScope scope_{loop_};
    platform::testing::UiDriver ui_{loop_};
    ClientHost host_;
    bool ready_ = false;
    bool launched_ = false;
    int steps_ = 0;
    std::vector<std::shared_ptr<void>> extraClients_;
    // Other accounts' devices, logged in to the sandbox's IM service for "im send", and the
    // passwords of accounts the scenario made.
    std::map<std::string, std::shared_ptr<platform::im::ImClient>> imDevices_;
    std::map<std::string, std::string> imPasswords_;
};

}  // namespace driver
