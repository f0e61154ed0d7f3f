#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

class AppDelegate;

// Where the client is wired together, in one place: the screens one subsystem opens for
// another (the friends screens' chat and name-card makers, the me tab's destinations), the
// stores one subsystem installs for another (the friend list behind the profile requests, with
// its database-error alert), and the hooks through which the outside comes back in (URLs the
// client opens, the payment app's confirmation and return, the push nickname, the window
// prompts show on). Everything that launches the client (the programs, the scenario runner,
// the screen tests) goes through launch(), so each runs the same application. What is set here
// is process-wide state: ProcessState::resetAll() undoes it. Main thread.
namespace AppWiring {

// What the program running the client does for it.
struct Host {
    // Opens an http(s) address outside the client (the desktop's browser). Empty: the address
    // is only recorded, in Application::openedURLs().
    std::function<void(const std::string& url)> openExternal;
};

// Sets every seam and hook; calling it again replaces them.
void connect(Host host = {});

// Claims the data folder (one client at a time uses one), then connect(host), then a new
// AppDelegate made the application's delegate and launched with `launchOptions`. When another
// client holds the folder, nothing is launched: the console and an alert on the screen say so,
// the alert's "退出" ends the program (Application::exit(1)), and the answer is null.
std::shared_ptr<AppDelegate> launch(const nlohmann::json& launchOptions = nullptr, Host host = {});

}  // namespace AppWiring
