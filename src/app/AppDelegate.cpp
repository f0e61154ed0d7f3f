#include "app/AppDelegate.h"

#include "account/userLoginViewController.h"
#include "app/IWNewfeatureViewController.h"
#include "app/NavigationBarAddBackgroundColor.h"
#include "core/MemberScope.h"
#include "core/TSRBaseHttpRequest.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/ImChatManager.h"
#include "platform/services/ImClient.h"
#include "platform/services/PushClient.h"
#include "platform/services/RemoteImageLoader.h"
#include "platform/services/ShareClient.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

#include <any>
#include <array>
#include <optional>
#include <string>

namespace {

// The switches a first start (or an upgrade) turns on.
constexpr const char* kFirstStartSwitches[] = {"system_message_prompt_flag", "sarolet_voice_playBack_mode",
                                               "system_vibrate_flag"};

using Triple = std::array<int, 3>;

Triple versionTriple(const std::optional<std::string>& version) {
    if (!version) return {0, 0, 0};
    const auto parts = platform::text::split(*version, ".");
    if (parts.size() != 3) return {0, 0, 0};
    return {platform::text::intValue(parts[0]), platform::text::intValue(parts[1]), platform::text::intValue(parts[2])};
}

// The member the defaults name as logged in: the stored user id, with a login status neither
// empty nor "0".
std::optional<std::string> loggedInMember() {
    auto& defaults = platform::UserDefaults::standard();
    const auto status = defaults.string("login_status");
    const auto userId = defaults.string("login_userId");
    if (!userId || userId->empty() || !status || status->empty() || *status == "0") return std::nullopt;
    return userId;
}

bool boolOf(const std::any& value) {
    if (const auto* b = std::any_cast<bool>(&value)) return *b;
    if (const auto* i = std::any_cast<int>(&value)) return *i != 0;
    if (const auto* l = std::any_cast<long>(&value)) return *l != 0;
    if (const auto* d = std::any_cast<double>(&value)) return *d != 0;
    return false;
}

}  // namespace

std::shared_ptr<AppDelegate> AppDelegate::create() { return std::make_shared<AppDelegate>(); }

AppDelegate* AppDelegate::shared() {
    auto* app = platform::ui::Application::sharedIfAny();
    return app ? dynamic_cast<AppDelegate*>(app->delegate().get()) : nullptr;
}

bool AppDelegate::isPromptUpdate() const { return TSRBaseHttpRequest::isPromptUpdate(); }

unsigned AppDelegate::supportedInterfaceOrientationsForWindow() const {
    return platform::ui::InterfaceOrientationMask::Portrait;
}

bool AppDelegate::applicationDidFinishLaunchingWithOptions(platform::ui::Application& application,
                                                           const nlohmann::json& launchOptions) {
    application.setStatusBarHidden(false);
    platform::services::PushClient::shared().setLogOff(true);

    auto& defaults = platform::UserDefaults::standard();
    const auto languages = defaults.array("AppleLanguages");
    std::string language = !languages.empty() && languages[0].is_string() ? languages[0].get<std::string>()
                                                                           : TSRSystemInfoTool::getPreferredLanguage();
    platform::logLine("app", "currentLanguage " + language);
    defaults.setString("user_lang_string", language);

    auto& bar = platform::ui::NavigationBar::appearance();
    bar.barTintColor = platform::ui::Color::rgb(1.0, 76.0 / 255, 0.0, 1.0);
    bar.barStyle = platform::ui::BarStyle::Black;
    // Screens lay themselves out from the top of the screen, under the bar.
    bar.translucent = true;
    NavigationBarAddBackgroundColor::install();

    auto& analytics = platform::services::AnalyticsClient::shared();
    analytics.start(platform::settings::string("analytics.appKey"), 1, "Web");
    analytics.setAppVersion(TSRSystemInfoTool::getClientVersion());
    analytics.setEncryptEnabled(false);
    analytics.setBackgroundTaskEnabled(true);

    auto& images = platform::services::RemoteImageLoader::shared();
    images.clearMemory();
    images.cleanDisk();
    images.clearDisk();

    platform::services::ShareClient::shared().registerApp(platform::settings::string("share.appKey"));
    initSharvaneParemeters();

    application.setApplicationIconBadgeNumber(0);
    window_ = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
    initPushvaneConfigWithDic(launchOptions);
    connectionState_ = 0;
    loginStateObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        "loginStateChange", [this](const platform::Notification& n) { loginStateChange(&n); });
    vexmoApplicationDidFinishLaunchingWithOptions(application, launchOptions);

    // Root choice. An IM password an earlier version kept in the defaults goes to the secret store.
    TSRSystemInfoTool::moveUserEPwdToSecretStore();
    const auto before = defaults.string("client_version_before_upgrade");
    const std::string current = TSRSystemInfoTool::getClientVersion();
    if (defaults.unread() || defaults.damagedAtStart()) {
        // A defaults file that is there but cannot be read, or that was found damaged and kept
        // aside, is neither a first installation nor an upgrade: the file (or its copy) and the
        // data folder show an earlier one. Documents stays as it is, and with the session unknown
        // the login screen comes (the person is told of a file that cannot be read). The switches
        // a first start sets, and the version running, are kept only for keys the file turns out
        // not to hold (a damaged file holds none: what it held is lost to this run).
        for (const char* key : kFirstStartSwitches) defaults.setIfAbsent(key, true);
        defaults.setIfAbsent("client_version_before_upgrade", current);
        showLoginScreen();
    } else if (isUpgradeLaunchingWithVersionBeforeUpgrade(before, current)) {
        analysisCopyProcessing();
        mainController_.reset();
        MemberScope::loggedOut();
        window_->setRootViewController(std::make_shared<IWNewfeatureViewController>());
        defaults.setString("client_version_before_upgrade", current);
        (void)defaults.synchronize();
        for (const char* key : kFirstStartSwitches) defaults.setBool(key, true);
    } else {
        const auto status = defaults.string("login_status");
        if (defaults.has("login_userId") && status && !status->empty() && *status != "0" &&
            defaults.has("login_vexmo_pwd")) {
            loginStateChange(nullptr);
        } else {
            application.setStatusBarHidden(false);
            showLoginScreen();
        }
    }
    window_->makeKeyAndVisible();
    return true;
}

void AppDelegate::initSharvaneParemeters() {
    auto& share = platform::services::ShareClient::shared();
    share.registerWeiboApp(platform::settings::string("weibo.appKey"));
    const std::string wechatId = platform::settings::string("share.wechatAppId");
    const std::string wechatSecret = platform::settings::string("share.wechatAppSecret");
    share.connectWeChatSession(wechatId, wechatSecret);
    share.connectWeChatTimeline(wechatId, wechatSecret);
    const std::string qqId = platform::settings::string("share.qqAppId");
    share.connectQQ(qqId);
    share.connectQZone(qqId, platform::settings::string("share.qqAppKey"));
}

bool AppDelegate::isUpgradeLaunchingWithVersionBeforeUpgrade(const std::optional<std::string>& versionBeforeUpgrade,
                                                             const std::string& clientCurrentVersion) {
    return versionTriple(versionBeforeUpgrade) < versionTriple(clientCurrentVersion);
}

void AppDelegate::showLoginScreen() {
    mainController_.reset();
    MemberScope::loggedOut();
    auto login = std::make_shared<userLoginViewController>();
    login->setTitle("账户登录");
    window_->setRootViewController(std::make_shared<platform::ui::NavigationController>(login));
}

void AppDelegate::loginStateChange(const platform::Notification* notification) {
    auto& chat = platform::im::ImClient::shared().chatManager();
    const bool autoLogin = chat.isAutoLoginEnabled();
    const bool loggedIn = notification && boolOf(notification->value);
    if (!window_) return;
    // The tabs are the person's: they open, and stay, only while the IM session's account is the
    // member the defaults name as logged in. An automatic login of another account (one the
    // defaults do not name, or defaults that name nobody) brings the login screen, and nothing is
    // shown or stored as anyone.
    const auto member = loggedInMember();
    const bool sessionIsTheMembers = member && chat.username() == *member;
    if ((autoLogin || loggedIn) && sessionIsTheMembers) {
        // From here on the member's replies, timers and owed answers act (MemberScope), and what
        // the tabs ask as they open is asked for the member.
        MemberScope::loggedIn(*member);
        if (!mainController_) {
            mainController_ = TSRTabBarViewController::create();
            mainController_->networkChanged(connectionState_);
        }
        window_->setRootViewController(mainController_);
        return;
    }
    showLoginScreen();
}

// --- seed refresh ---

std::string AppDelegate::getDocumentDirectory() { return platform::paths::documents().string(); }

bool AppDelegate::deleteDocumentFile(const std::string& path) {
    if (!platform::files::remove(path)) return false;
    platform::logLine("app", "delete " + path + " succ");
    return true;
}

void AppDelegate::analysisCopyProcessing() {
    const std::string documents = getDocumentDirectory() + "/";
    platform::logLine("app", documents);
    if (auto entries = platform::files::list(documents)) {
        for (const auto& entry : *entries) {
            const bool removed = bool(platform::files::remove(documents + entry));
            platform::logLine("app", std::string("delete ") + (removed ? "1" : "0") + " succ");
        }
    }
    cpyToDocument();
}

void AppDelegate::cpyToDocument() {
    if (compareFolerAndCopy("Documents", std::nullopt)) {
        platform::UserDefaults::standard().setString("APP_RESOURCE_COPY", "1");
    }
}

bool AppDelegate::compareFolerAndCopy(const std::string& folder, const std::optional<std::string>& toFolder) {
    const std::string source = platform::paths::resources().string() + "/" + folder;
    platform::logLine("app", "folder " + source);
    std::string destination = getDocumentDirectory() + "/";
    if (toFolder && !toFolder->empty()) destination += *toFolder;
    auto entries = platform::files::list(source);
    if (!entries || entries->empty()) return false;
    for (const auto& name : *entries) {
        // Hidden files belong to the checkout the bundle is built from, not to the seed.
        if (name.empty() || name.front() == '.') continue;
        const std::string sourceItem = source + "/" + name;
        const std::string destinationItem = destination + "/" + name;
        bool isFolder = false;
        if (!platform::files::exists(sourceItem, &isFolder)) continue;
        if (isFolder && platform::files::exists(destinationItem)) {
            compareFolerAndCopy(folder + "/" + name, toFolder ? *toFolder + "/" + name : name);
        } else {
            copyFile(folder, toFolder, name);
        }
    }
    return true;
}

bool AppDelegate::copyFile(const std::optional<std::string>& folder, const std::optional<std::string>& toFolder,
                           const std::string& file) {
    const auto name = platform::files::decodedName(file);
    if (!name) return false;
    std::string source = platform::paths::resources().string() + "/";
    if (folder) source += *folder + "/";
    source += *name;
    if (!platform::files::exists(source)) return false;
    std::string destination = getDocumentDirectory() + "/";
    if (toFolder) destination += *toFolder + "/";
    destination += *name;
    if (platform::files::exists(destination)) deleteDocumentFile(destination);
    return bool(platform::files::copy(source, destination));
}

void AppDelegate::applicationDidReceiveMemoryWarning(platform::ui::Application&) {
    auto& images = platform::services::RemoteImageLoader::shared();
    images.cancelAll();
    images.clearMemory();
}
