#include "tools/driver/ClientHost.h"

#include "app/AppDelegate.h"
#include "core/TSRUserProfileHttpRequest.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/services/ImChatManager.h"
#include "platform/services/ImClient.h"
#include "platform/services/ImRemoteService.h"
#include "platform/services/PaymentClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"

namespace driver {

ClientHost::~ClientHost() { shutDown(); }

bool ClientHost::serverConfigured() {
    const std::string api = platform::settings::string("api.baseUrl");
    return !api.empty() && api.find(".example") == std::string::npos;
}

void ClientHost::connectRemoteIm() {
    std::string im = platform::settings::string("im.baseUrl");
    if (im.empty()) {
        im = platform::settings::string("api.baseUrl");
        if (!im.empty() && im.back() != '/') im += '/';
        const auto api = im.rfind("/api/");
        if (api != std::string::npos && api + 5 == im.size()) im.replace(api, 5, "/im/");
        else im += "im/";
    }
    platform::im::ImClient::shared().setService(platform::im::ImRemoteService::create(im));
}

platform::Result<void> ClientHost::startSandbox(const std::filesystem::path& folder, bool demoConversations) {
    sandbox::SandboxServer::Options options;
    options.folder = folder;
    options.demoConversations = demoConversations;
    auto started = sandbox::SandboxServer::start(options);
    if (!started) return started.error();
    sandbox_ = std::move(*started);
    sandbox_->configureClient();
    return {};
}

void ClientHost::installHooks(std::function<void(const std::string&)> openExternal) {
    auto& application = platform::ui::Application::shared();
    const std::string ownScheme = platform::settings::string("app.urlScheme", "tessaro") + "://";
    application.setOpenURLHandler([ownScheme, openExternal = std::move(openExternal)](const std::string& url) {
        if (url.rfind(ownScheme, 0) == 0) {
            platform::ui::Application::shared().handleIncomingURL(url);
            return true;
        }
        if ((url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0) && openExternal) {
            openExternal(url);
            return true;
        }
        return false;
    });

    // The payment app comes back through the application's URL handler, as on a phone; its
    // confirmation step is a plain alert here.
    auto& payment = platform::services::PaymentClient::shared();
    payment.setOpenApplicationUrl(
        [](const std::string& url) { platform::ui::Application::shared().handleIncomingURL(url, "payment"); });
    payment.onConfirmation = [](const platform::services::PaymentClient::PendingOrder& order) {
        auto alert = platform::ui::AlertView::create("支付宝", order.subject + "\n¥" + order.totalFee, nullptr,
                                                     std::string("取消"), {"确认支付"});
        alert->setOnButton([](platform::ui::AlertView& a, int index) {
            auto& client = platform::services::PaymentClient::shared();
            if (index == a.firstOtherButtonIndex()) client.confirmPending();
            else client.cancelPending();
        });
        alert->show();
    };

    TSRUserProfileHttpRequest::setPushNicknameHandler([](const std::string& nickname) {
        platform::im::ImClient::shared().chatManager().setApnsNickname(nickname);
    });
}

const std::shared_ptr<AppDelegate>& ClientHost::launch(const nlohmann::json& launchOptions) {
    delegate_ = AppDelegate::create();
    platform::ui::Application::shared().setDelegate(delegate_);
    platform::ui::Application::shared().launch(launchOptions);
    return delegate_;
}

void ClientHost::shutDown() {
    if (delegate_) {
        if (delegate_->window()) delegate_->window()->setRootViewController(nullptr);
        if (auto* app = platform::ui::Application::sharedIfAny()) app->setDelegate(nullptr);
        delegate_.reset();
    }
    sandbox_.reset();
}

}  // namespace driver
