#pragma once

#include "tools/driver/ClientHost.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/testing/FixtureServer.h"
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
// stage (screen, clock, time zone, stored values, scripted replies, IM accounts, the
// microphone's sound, the photo library, which starts empty). Each action (launch, open, tap,
// type, swipe, key, long press, hold, back, alert button, photo pick) is followed by 0.4 s on
// the clock, the time a person takes, so transitions end; "advance" moves it further. The run
// stops at the first step that fails. Main thread; one runner at a time in a process.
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
//   im send-image FROM TO FILE [JSON]   a picture (relative to the scenario) from that account
//   im send-voice FROM TO FILE [JSON]   a voice from that account: the WAV (relative to the
//                                 scenario), as long as the file, in whole seconds (at least 1)
//   im send-location FROM TO LATITUDE LONGITUDE ADDRESS [JSON]   a place from that account
//   im call FROM TO               that account's device calls TO (voice; rings 50 s)
//   im fail-send                  the next message sent through the IM service fails (the
//                                 sender's copy ends in state failed, 3)
//   im fail-logoff CODE [TEXT]    the service refuses the next IM log-off with that code and
//                                 description (else the code's own) and the device stays logged
//                                 in; 1003, 1004 and 1007, which say the service was not
//                                 reached, still log it off
//   im expect TO KIND [TEXT]      the IM service routed to account TO a message of KIND text,
//                                 image, voice or location; for text and location, with TEXT
//                                 in its text / address
//   im expect-no TO KIND [TEXT]   the IM service routed no such message to TO
//   audio input FILE              the WAV (relative to the scenario's folder) the microphone
//                                 hears; each recording hears it from its start
//   audio expect-output ROUTE     voices play through the speaker / the earpiece now
//   photos add FILE               the picture (relative to the scenario) joins the photo
//                                 library's saved photos under its own name
//   launch                        starts the client
//   open fruit-gift|fruit-ask     pushes the fruit gift / ask picker with every stored friend
//   open LIST                     a connection list as the me tab opens it (see the README)
//   open CLASS                    a screen no road of the client reaches, by class name
//   tap TEXT | tap-id ID          taps what shows the text (a control whose accessibility label
//                                 is TEXT first: icon buttons) / the view with that id or class
//   type ID TEXT                  types into the field with that id (or placeholder), over
//                                 what it holds;
//                                 {sms:MOBILE} stands for the last code texted to MOBILE
//   swipe ID left|right|up|down   swipes across the view with that id or class; up and down
//                                 on a list drag it to its end / top and 120 points past the
//                                 edge before the finger stops and lifts (paging footers and
//                                 pull-down refresh views trigger)
//   key return                    the keyboard's return (send) key on the focused input
//   long-press TEXT               holds the view showing TEXT past its long-press recognisers'
//                                 minimum, then lifts
//   hold TEXT SECONDS [cancel]    finger down on the view showing TEXT for SECONDS of clock
//                                 time, lifted on it; with cancel, slid up off it first
//   pick-photo NAME               chooses the picture of that file name in the photo picker
//   back                          taps the navigation bar's back button
//   alert-button TITLE            taps the alert's button
//   advance SECONDS               moves the clock (timers, animations and HUDs follow)
//   expect-text TEXT              some visible text contains TEXT (labels, titles, fields,
//   expect-no-text TEXT           bar items, alerts, the message bar, the HUD) / none does
//   expect-share TEXT             the share sheet was asked to share content whose title or
//                                 text holds TEXT
//   expect-view ID                a view with that id or class is visible /
//   expect-no-view ID             none is
//   expect-image ID [NAME]        the image view (or the button's image) with that id or
//                                 class shows a picture (one whose name holds NAME)
//   expect-defaults KEY JSON      the stored value (null: absent)
//   expect-request SCRIPT MOD FIELD=VALUE...   some request of that operation had the fields
//   expect-no-request SCRIPT MOD [FIELD=VALUE...]   no request of that operation (with the
//                                 fields) was sent since the last action began
//   dump                          the visible view tree
//   snapshot FILE                 the screen as a PNG (relative to the scenario's folder)
class ScenarioRunner {
public:
    // `baseDir` resolves relative file paths (snapshots, sound and pictures).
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
    // The visible control whose accessibility label is exactly `label` (an icon button's name).
    platform::ui::View* labelledControl(const std::string& label) const;
    // The view showing exactly TEXT, else one showing a text that contains it.
    platform::ui::View* showing(const std::string& text) const;
    std::filesystem::path inScenarioFolder(const std::filesystem::path& path) const;
    // The requests of that operation, in the order received, from the `from`th request on.
    std::vector<platform::testing::FixtureRequest> requestsOf(const std::string& script, const std::string& mod,
                                                              std::size_t from) const;
    // Chooses the picture in the photo picker on screen.
    bool pickPhoto(const std::string& name, std::string& detail);
    // "im expect TO KIND [TEXT]": the IM service routed such a message to TO (`routed`), or, for
    // "im expect-no", it routed none.
    bool expectImMessage(const std::string& args, bool routed, std::string& detail) const;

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
    // How many requests the sandbox had received when the last action began.
    std::size_t requestMark_ = 0;
    std::vector<std::shared_ptr<void>> extraClients_;
    // Other accounts' devices, logged in to the sandbox's IM service for "im send", and the
    // passwords of accounts the scenario made.
    std::map<std::string, std::shared_ptr<platform::im::ImClient>> imDevices_;
    std::map<std::string, std::string> imPasswords_;
};

}  // namespace driver
