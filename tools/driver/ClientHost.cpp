/*
 * Brings up the client inside a tool's process and takes it down again. The usual path is
 * startSandbox() or connectRemoteIm(), which point the client's services at a server, then
 * launch(), then shutDown() or the destructor. Both ways of pointing make the Application first,
 * because the services speak to it as they are made. The two functions for system screens install
 * process-wide callbacks that keep no reference to the host, and they turn a photo picker or a
 * share request into a screen whose choice is handed back.
 */
#include "tools/driver/ClientHost.h"

#include "app/AppDelegate.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/services/ImClient.h"
#include "platform/services/ImRemoteService.h"
#include "platform/services/PhotoLibraryPicker.h"
#include "platform/services/ShareClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoPickerViewController.h"
#include "platform/ui/SharePanel.h"

namespace driver {

ClientHost::~ClientHost() { shutDown(); }

bool ClientHost::serverConfigured() {
    const std::string api = platform::settings::string("api.baseUrl");
    // The placeholder is known by ".example" standing anywhere in the address, and an empty
    // setting counts as not configured.
    return !api.empty() && api.find(".example") == std::string::npos;
}

void ClientHost::connectRemoteIm() {
    std::string im = platform::settings::string("im.baseUrl");
    if (im.empty()) {
        im = platform::settings::string("api.baseUrl");
        // With the slash added, an address ending in "/api" and one ending in "/api/" go the same
        // way below.
        if (!im.empty() && im.back() != '/') im += '/';
        const auto api = im.rfind("/api/");
        // Replaced just when "/api/" ends the address, 5 being its length: "host/v1/api/" becomes
        // "host/v1/im/". In "host/api/v2/" the folder is not the last one, so "im/" is appended
        // instead.
        if (api != std::string::npos && api + 5 == im.size()) im.replace(api, 5, "/im/");
        else im += "im/";
    }
    listenBeforeServices();
    platform::im::ImClient::shared().setService(platform::im::ImRemoteService::create(im));
}

void ClientHost::listenBeforeServices() { (void)platform::ui::Application::shared(); }

platform::Result<void> ClientHost::startSandbox(const std::filesystem::path& folder, bool demoConversations) {
    sandbox::SandboxServer::Options options;
    options.folder = folder;
    options.demoConversations = demoConversations;
    auto started = sandbox::SandboxServer::start(options);
    // On failure sandbox_ keeps what it held and the client's settings are not touched.
    if (!started) return started.error();
    sandbox_ = std::move(*started);
    listenBeforeServices();
    sandbox_->configureClient();
    return {};
}

void ClientHost::showPhotoPickersOnScreen() {
    using platform::services::PhotoLibraryPicker;
    PhotoLibraryPicker::setOnPresent([](const std::shared_ptr<PhotoLibraryPicker>& picker) {
        auto* top = platform::ui::Application::shared().topViewController();
        auto offers = picker->offeredAssets();
        // A library that cannot be read is logged and still gets a screen, an empty one, which the
        // person can cancel.
        if (!offers) platform::logLine("photos", "the picker shows nothing: " + offers.error().message);
        if (!top) {
            // With no screen to present on, the picker is cancelled at once, so that the client
            // gets its answer.
            picker->cancel();
            return;
        }
        std::vector<platform::ui::PhotoPickerViewController::Photo> photos;
        if (offers)
            for (const auto& offer : *offers) photos.push_back({offer.album, offer.asset.file});
        // Has to come before the photos are moved into the screen on the next line.
        const std::string title = photos.empty() ? std::string("照片") : photos.front().album;
        auto screen = std::make_shared<platform::ui::PhotoPickerViewController>(title, std::move(photos));
        // The picker waits for its answer (it keeps itself until then); the screen holds it weakly.
        std::weak_ptr<PhotoLibraryPicker> weak = picker;
        // The screen answers with an index into its photos, which were added in the order of the
        // offers; the copy of the offers held here turns that index back into an asset.
        screen->onPick = [weak, offers = offers ? *offers : std::vector<PhotoLibraryPicker::Offer>{}](std::size_t index) {
            if (auto p = weak.lock(); p && index < offers.size()) p->pickAsset(offers[index].asset);
        };
        screen->onCancel = [weak] {
            if (auto p = weak.lock()) p->cancel();
        };
        top->presentViewController(std::make_shared<platform::ui::NavigationController>(screen), true);
    });
}

void ClientHost::showShareSheetsOnScreen() {
    using platform::services::SharePlatform;
    using platform::services::ShareClient;
    ShareClient::shared().onShareSheet = [](const ShareClient::ShareRequest& request) {
        auto look = [](SharePlatform p) -> std::pair<platform::ui::Color, std::string> {
            switch (p) {
            case SharePlatform::WeChatSession: return {platform::ui::Color::rgb255(26, 173, 25), "微"};
            case SharePlatform::WeChatTimeline: return {platform::ui::Color::rgb255(96, 190, 60), "圈"};
            case SharePlatform::QQ: return {platform::ui::Color::rgb255(18, 150, 219), "Q"};
            case SharePlatform::QZone: return {platform::ui::Color::rgb255(250, 190, 0), "空"};
            case SharePlatform::Weibo: return {platform::ui::Color::rgb255(230, 22, 45), "博"};
            }
            // Reached for a value outside the enumeration: a grey target without a mark.
            return {platform::ui::Color::grey(0.5), ""};
        };
        std::vector<platform::ui::SharePanel::Target> targets;
        for (auto p : request.platforms) {
            auto [color, mark] = look(p);
            targets.push_back({ShareClient::displayName(p), color, mark});
        }
        // The request is a reference handed to this callback, while the choice comes later, so the
        // id and the platforms are copied.
        const std::uint64_t id = request.id;
        platform::ui::SharePanel::show(std::move(targets), [id, platforms = request.platforms](std::optional<std::size_t> chosen) {
            auto& client = ShareClient::shared();
            // A sheet replaced meanwhile was answered when it was replaced.
            if (!client.pendingRequest() || client.pendingRequest()->id != id) return;
            // Closing the panel without a choice, or an index past the list, cancels the request,
            // so it is answered either way.
            if (chosen && *chosen < platforms.size()) client.choose(platforms[*chosen]);
            else client.cancelPending();
        });
    };
}

const std::shared_ptr<AppDelegate>& ClientHost::launch(AppWiring::Host host, const nlohmann::json& launchOptions) {
    delegate_ = AppWiring::launch(launchOptions, std::move(host));
    return delegate_;
}

void ClientHost::shutDown() {
    // The client goes before the server it talks to. A second call finds both gone and does
    // nothing, so the destructor may follow an explicit call.
    dropClient();
    sandbox_.reset();
}

void ClientHost::dropClient() {
    if (!delegate_) return;
    // The screens are taken off the window while the delegate still exists; the Application
    // forgets the delegate before it is released.
    if (delegate_->window()) delegate_->window()->setRootViewController(nullptr);
    // sharedIfAny() keeps the take-down from making a new Application just to clear it.
    if (auto* app = platform::ui::Application::sharedIfAny()) app->setDelegate(nullptr);
    delegate_.reset();
}

}  // namespace driver
