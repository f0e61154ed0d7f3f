#pragma once

#include "tools/sandbox/SandboxServer.h"

#include "app/AppWiring.h"

#include "platform/foundation/Result.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>

class AppDelegate;

namespace driver {

// Boots the client in this process the way the programs run it: optionally against the
// embedded sandbox, then the application launched through its wiring (AppWiring), with the
// host's way of opening addresses outside the client. The main run loop and $TESSARO_HOME
// must be in place first. Main thread.
class ClientHost {
public:
    ClientHost() = default;
    ~ClientHost();
    ClientHost(const ClientHost&) = delete;
    ClientHost& operator=(const ClientHost&) = delete;

    // True when the settings name an API server other than the bundled placeholder.
    static bool serverConfigured();

    // Starts the sandbox in `folder` and points the client at it; with `demoConversations` a new
    // demo member finds messages waiting.
    [[nodiscard]] platform::Result<void> startSandbox(const std::filesystem::path& folder,
                                                      bool demoConversations = false);
    sandbox::SandboxServer* sandbox() const { return sandbox_.get(); }

    // Points the shared IM client at the IM service of the configured server: the setting
    // "im.baseUrl", else the API address with its last folder "api/" read as "im/" (where a
    // stand-alone sandbox serves it).
    void connectRemoteIm();

    // Makes the application before the client's services are pointed at their server: the
    // services read their stores as they are made, and what they tell the person then (a store
    // of theirs damaged or unreadable, kUnreadFileNotification) is answered by the application,
    // which must be there to hear it. Called again after a process reset, before the services.
    static void listenBeforeServices();

    // The window's photo picker: each picker the client presents shows the photos it offers
    // (PhotoPickerViewController, in a navigation controller presented over the top screen),
    // and the person's choice or cancel answers it. Process-wide until ProcessState::resetAll().
    static void showPhotoPickersOnScreen();
    // The window's share sheet: each share the client asks for shows the share service's panel
    // (SharePanel) with the platforms it offers, and the person's choice or cancel answers it,
    // so the screen's result alert follows. Until ProcessState::resetAll() drops the share client.
    static void showShareSheetsOnScreen();

    // `host.openExternal` gets the http(s) addresses the client asks the system to open.
    const std::shared_ptr<AppDelegate>& launch(AppWiring::Host host, const nlohmann::json& launchOptions = nullptr);
    const std::shared_ptr<AppDelegate>& delegate() const { return delegate_; }

    // Takes the client down (window, delegate, sandbox); also done by the destructor.
    void shutDown();
    // Drops the client as a killed process ends (no life-cycle event, nothing said to the
    // sandbox, which goes on); the caller resets the process's state before launching again.
    void dropClient();

private:
    std::unique_ptr<sandbox::SandboxServer> sandbox_;
    std::shared_ptr<AppDelegate> delegate_;
};

}  // namespace driver
