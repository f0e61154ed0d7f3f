#pragma once

#include "tools/sandbox/SandboxServer.h"

#include "platform/foundation/Result.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class AppDelegate;

namespace driver {

// Boots the client in this process the way the programs run it: optionally against the
// embedded sandbox, with the client's outside effects hooked into the process (the payment
// app's confirmation and return through the application's URL handler, the push nickname,
// URLs of other applications), then the application delegate launched. The main run loop and
// $TESSARO_HOME must be in place first. Main thread.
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

    // `openExternal` gets the http(s) addresses the client asks the system to open.
    void installHooks(std::function<void(const std::string& url)> openExternal);
    const std::shared_ptr<AppDelegate>& launch(const nlohmann::json& launchOptions = nullptr);
    const std::shared_ptr<AppDelegate>& delegate() const { return delegate_; }

    // Takes the client down (window, delegate, sandbox); also done by the destructor.
    void shutDown();

private:
    std::unique_ptr<sandbox::SandboxServer> sandbox_;
    std::shared_ptr<AppDelegate> delegate_;
};

}  // namespace driver
