#include "tools/sandbox/SandboxServer.h"

#include "tools/sandbox/ImGateway.h"
#include "tools/sandbox/SandboxSupport.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/services/ImClient.h"
#include "platform/services/PaymentClient.h"
#include "platform/services/ImLocalService.h"
#include "platform/services/ImMessage.h"
#include "platform/services/ImMessageBody.h"
#include "platform/testing/ApiSupport.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string_view>

namespace sandbox {

using platform::testing::FixtureReply;
using platform::testing::FixtureRequest;

SandboxServer::SandboxServer(Options options)
    : options_(std::move(options)),
      stateFile_(options_.folder / "state.json", "sandbox", platform::KeptFile::Audience::Console,
                 platform::KeptFile::kServerStateSizeLimit),
      portFile_(options_.folder / "port.json", "sandbox") {}

SandboxServer::~SandboxServer() {
    // Polls held open by clients elsewhere end first, so that the server can stop.
    if (gateway_) gateway_->shutdown();
    server_.stop();
    if (configuredClient_ && platform::im::ImClient::shared().service() == im_) {
        platform::im::ImClient::shared().setService(nullptr);
    }
    if (configuredClient_) platform::services::PaymentClient::shared().onPaidNotification = nullptr;
}

platform::Result<std::unique_ptr<SandboxServer>> SandboxServer::start(Options options) {
    if (options.fixtures.empty()) options.fixtures = platform::paths::resources() / "sandbox";
    // The members' state holds their passwords.
    TSR_TRY(platform::paths::keepPrivate());
    if (auto made = platform::files::createDirectories(options.folder); !made) return made.error();
    std::unique_ptr<SandboxServer> s(new SandboxServer(std::move(options)));

    const bool fresh = s->loadState();
    if (auto people = platform::files::read(s->options_.fixtures / "people.json")) {
        if (auto parsed = platform::json::parse(*people); parsed && parsed->is_object()) s->people_ = std::move(*parsed);
    }
    {
        std::lock_guard l(s->mutex_);
        s->upgradeMembersLocked();
    }

    s->im_ = platform::im::ImLocalService::create(s->options_.folder / "im");
    // An IM password is issued at each member login and ends at the member's log-off.
    s->im_->setLogoffEndsPassword(true);
    // Devices resume their sessions after a restart, and what waited for them still does.
    s->im_->keepStateIn(s->options_.folder / "im" / "service.json");
    for (const auto& [id, member] : s->state_.members) s->createImAccount(id);
    // Everybody the sandbox lists can be written to: the people of the fixtures have accounts
    // too, which hold what is sent to them (nobody logs in to them).
    for (const auto& [id, person] : s->people_.items()) {
        if (isToken(id)) s->createImAccount(id);
    }
    s->gateway_ = std::make_unique<ImGateway>(s->im_, s->options_.folder / "im-transfer");

    // Listening first, so that addresses made from here on name the port: nobody knows it yet.
    s->registerHandlers();
    s->server_.setFallback([raw = s.get()](const FixtureRequest& r) { return raw->handle(r); });
    const int recorded = s->recordedPort();
    if (auto started = s->server_.start(recorded); !started) return started.error();
    s->im_->setFileBaseUrl(s->url("/im/files/"));
    // The first port is the sandbox's for good: one taken by another program meanwhile moves it
    // for this run only, and it comes back to it when it is free again.
    if (recorded == 0) s->recordPort(s->server_.port());
    else if (recorded != s->server_.port())
        platform::logLine("sandbox", "port " + std::to_string(recorded) + " is taken; listening on " +
                                         std::to_string(s->server_.port()) + " for this run");

    if (fresh && s->options_.demoMember) {
        if (auto added = s->addMember(kDemoMobile, kDemoPassword, kDemoNickName, kDemoUserId); !added) {
            return added.error();
        }
        if (s->options_.demoConversations) s->greetDemoMember();
    }
    return s;
}

std::string SandboxServer::url(const std::string& path) const { return server_.url(path); }

std::vector<SandboxServer::ClientSetting> SandboxServer::clientSettings() const {
    std::vector<ClientSetting> settings = {
        {"api.baseUrl", url("/api/")},
        {"site.baseUrl", url("/")},
        {"site.noAvatarUrl", noAvatarUrl()},
        {"shortener.baseUrl", url("/short/")},
        {"sms.baseUrl", url("/sms/")},
        {"sms.account", "sandbox"},
        {"app.installUrl", url("/download/tessaro")},
        {"payment.notifyUrl", url("/")},
    };
    for (auto& merchant : merchantSettings()) settings.push_back(std::move(merchant));
    for (const auto& [key, value] : oauth_.clientSettings(url(""))) settings.push_back({key, value});
    // An address book the user lets the client read, a phone that sends the texts it is given and
    // a photo library with a few pictures in it.
    const std::pair<const char*, nlohmann::json> device[] = {
        {"addressBook.vcardFile", (options_.fixtures / "addressbook.vcf").string()},
        {"addressBook.permission", "granted"},
        {"sms.canSend", true},
        {"sms.autoResult", "sent"},
        {"photos.folder", (options_.folder / "photos").string()},
    };
    for (const auto& [key, value] : device) settings.push_back({key, value, true});
    return settings;
}

void SandboxServer::configureClient() {
    for (const auto& s : clientSettings()) {
        if (!s.device) platform::settings::set(s.key, s.value);
    }
    configureDevice();
    configurePaymentService();
    platform::im::ImClient::shared().setService(im_);
    configuredClient_ = true;
}

void SandboxServer::configureDevice() {
    for (const auto& s : clientSettings()) {
        if (s.device && platform::settings::value(s.key).is_null()) platform::settings::set(s.key, s.value);
    }
    if (platform::settings::string("photos.folder") == (options_.folder / "photos").string()) (void)photoLibrary();
}

platform::Result<std::string> SandboxServer::clientEnvironment() const {
    nlohmann::json file = nlohmann::json::object();
    for (const auto& s : clientSettings()) file[s.key] = s.value;
    (void)photoLibrary();
    const auto path = options_.folder / "client-settings.json";
    TSR_TRY(platform::files::writeAtomically(path, file.dump(2) + "\n", platform::files::Access::OwnerOnly));
    return platform::settings::environmentName("settings.file") + "=" + path.string();
}

std::filesystem::path SandboxServer::photoLibrary() const {
    const std::filesystem::path photos = options_.folder / "photos";
    if (platform::files::exists(photos) || !platform::files::createDirectories(photos)) return photos;
    for (const char* picture : {"orchard.png", "flowers.png", "lake.png", "tea.png", "city.png"})
        (void)platform::files::copy(options_.fixtures / "pictures" / "attachment" / "feed" / picture, photos / picture);
    return photos;
}

void SandboxServer::replyNext(const std::string& script, const std::string& mod, const nlohmann::json& reply) {
    const std::string body = reply.is_object() && reply.contains("standardCode") ? reply.dump() : platform::testing::apiEnvelope(reply);
    server_.replyOnce("/api/" + script + ".php", mod, FixtureReply::json(onOwnSite(body)));
}

void SandboxServer::failNext(const std::string& script, const std::string& mod) {
    server_.replyOnce("/api/" + script + ".php", mod, FixtureReply::withStatus(500, "sandbox: failed on purpose"));
}

std::vector<SandboxServer::SentText> SandboxServer::sentTexts(std::size_t first) const {
    std::lock_guard l(mutex_);
    if (first >= texts_.size()) return {};
    return {texts_.begin() + static_cast<std::ptrdiff_t>(first), texts_.end()};
}

std::vector<std::string> SandboxServer::textsTo(const std::string& mobile) const {
    std::lock_guard l(mutex_);
    std::vector<std::string> out;
    for (const auto& text : texts_)
        if (text.mobile == mobile) out.push_back(text.content);
    return out;
}

std::optional<std::string> SandboxServer::lastCodeTo(const std::string& mobile) const {
    std::lock_guard l(mutex_);
    auto it = sentCodes_.find(mobile);
    if (it == sentCodes_.end()) return std::nullopt;
    return it->second;
}

bool SandboxServer::loadState() {
    // Nothing of a damaged state is taken: its records refer to each other (members to their
    // employees and follows, the counters to the ids handed out), so a part of it would be no
    // state at all. It is kept for a look, and the sandbox starts afresh.
    std::optional<SandboxState> loaded;
    (void)stateFile_.read(
        [&](const nlohmann::json& document, std::vector<std::string>& damage) {
            auto state = SandboxState::fromJson(document);
            if (state) loaded = std::move(*state);
            else damage.push_back(state.error().message);
        },
        "starting afresh");
    if (!loaded) return true;
    state_ = std::move(*loaded);
    // Written again at once in this version's form (a password an earlier one kept as its MD5 is
    // now only its hash).
    saveLocked();
    return false;
}

int SandboxServer::recordedPort() {
    int port = 0;
    (void)portFile_.read(
        [&](const nlohmann::json& kept, std::vector<std::string>& damage) {
            const auto* value = platform::json::find(kept, "port");
            if (value && value->is_number_integer() && *value > 0 && *value < 65536) port = value->get<int>();
            else damage.push_back("port is not a port number");
        },
        "a free port is taken");
    return port ? port : state_.port;   // kept in the state by an earlier sandbox
}

void SandboxServer::recordPort(int port) {
    if (auto r = portFile_.write(nlohmann::json{{"port", port}}.dump()); !r)
        platform::logLine("sandbox", "port not recorded: " + r.error().message);
}

void SandboxServer::saveLocked() {
    auto r = stateFile_.write(state_.toJson().dump(2));
    // Said once, and again only when the reason changes: a file that cannot be written fails
    // every save alike.
    if (!r && r.error().message != unsavedReason_) {
        platform::logLine("sandbox", "state not saved: " + r.error().message);
    }
    unsavedReason_ = r ? std::string() : r.error().message;
}

void SandboxServer::withImService(std::function<void()> task) {
    auto* loop = platform::RunLoop::mainIfAny();
    if (loop && !loop->isLoopThread()) loop->post(std::move(task));
    else task();
}

void SandboxServer::greetDemoMember() {
    struct Greeting {
        const char* from;
        const char* nickName;   // what the sender's client puts in the extension, with its avatar
        const char* text;
        int minutesAgo;
        std::string avatar;
    };
    const std::vector<Greeting> greetings = {
        {"admin", nullptr, "欢迎来到特萨罗！种下第一棵果树，和好友一起收获吧。", 90, {}},
        {"100003", "桃花岛主", "桃花开了，欢迎来岛上做客", 30, avatarUrlOf("100003")},
        {"100002", "果园老王", "今晚一起浇水吗？", 12, avatarUrlOf("100002")},
        {"100002", "果园老王", "我的果树结果了，来摘几个吧", 5, avatarUrlOf("100002")},
    };
    auto greet = [weak = std::weak_ptr<platform::im::ImLocalService>(im_), greetings] {
        auto im = weak.lock();
        if (!im) return;
        const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                             platform::RunLoop::main().clock().wallNow().time_since_epoch())
                             .count();
        // A sandbox that starts afresh on an IM service it kept (its state could not be read)
        // finds the greetings that service has delivered already: those do not go again.
        const auto routed = im->messagesFor(kDemoUserId);
        for (const auto& g : greetings) {
            const auto bodies =
                platform::im::ImMessage::create(kDemoUserId, {platform::im::ImMessageBody::text(g.text)})->bodiesJson(true);
            const bool delivered = std::any_of(routed.begin(), routed.end(), [&](const platform::im::ImEnvelope& e) {
                return e.from == g.from && platform::json::parse(e.bodies) == std::optional<nlohmann::json>(bodies);
            });
            if (delivered) continue;
            if (!im->hasAccount(g.from)) (void)im->createAccount(g.from, randomHex(16));
            platform::im::ImEnvelope envelope;
            envelope.messageId = platform::im::ImMessage::newMessageId();
            envelope.to = kDemoUserId;
            envelope.timestamp = now - g.minutesAgo * 60'000LL;
            envelope.bodies = bodies.dump();
            if (g.nickName) envelope.ext = nlohmann::json{{"userNickName", g.nickName}, {"userAvatar", g.avatar}}.dump();
            if (auto sent = im->sendAs(g.from, std::move(envelope)); !sent) {
                platform::logLine("sandbox", "greeting not sent: " + sent.error().message);
            }
        }
    };
    // After the member's own account, which is made the same way.
    withImService(greet);
}

void SandboxServer::createImAccount(const std::string& userId) {
    withImService([weak = std::weak_ptr<platform::im::ImLocalService>(im_), userId] {
        auto im = weak.lock();
        if (!im || im->hasAccount(userId)) return;
        if (auto r = im->createAccount(userId, {}); !r)
            platform::logLine("sandbox", "no IM account for " + userId + ": " + r.error().message);
    });
}

std::string SandboxServer::issueImPassword(const std::string& userId) {
    std::string password = randomHex(8);
    // Posted before the reply that carries it leaves: whatever the client does next comes after.
    withImService([weak = std::weak_ptr<platform::im::ImLocalService>(im_), userId, password] {
        auto im = weak.lock();
        if (!im) return;
        if (auto r = im->createAccount(userId, password); !r)
            platform::logLine("sandbox", "no IM password for " + userId + ": " + r.error().message);
    });
    return password;
}

// --- requests ---

// The one place where the handlers of every subsystem are registered.
void SandboxServer::registerHandlers() {
    addServiceRoutes();
    addPictureRoutes();
    addMemberHandlers();
    addNameCardHandlers();
    addFeedHandlers();
    oauth_.registerRoutes(handlers_);
    addConnectionHandlers();
    addMallHandlers();
    addOrchardHandlers();
    addEmployeeHandlers();
    addWalletHandlers();
    addMeHandlers();
}

void SandboxServer::addOperations(std::initializer_list<Operation> operations) {
    for (const auto& op : operations) {
        handlers_.addApi(op.script, op.mod, [this, handle = op.handle](const Request& r) { return (this->*handle)(r); });
    }
}

// The outside services other than the application server.
void SandboxServer::addServiceRoutes() {
    handlers_.addRoute("/im/", [this](const FixtureRequest& r) -> std::optional<FixtureReply> {
        return gateway_->handle(r.path.substr(4), r);
    });
    handlers_.addRoute("/sms/webservice/sms.php", [this](const FixtureRequest& r) -> std::optional<FixtureReply> {
        return gatewayReply(r);
    });
    handlers_.addRoute("/short/create.php", [this](const FixtureRequest&) -> std::optional<FixtureReply> {
        return FixtureReply::json(nlohmann::json{{"tinyurl", url("/s/" + randomHex(4))}}.dump());
    });
    handlers_.addRoute("/download/tessaro", [](const FixtureRequest&) -> std::optional<FixtureReply> {
        return FixtureReply::text("<html><body>tessaro sandbox: nothing to install</body></html>", "text/html");
    });
}

// An API operation, or an operation of the IM gateway, is held before anything is done with it
// when a request hold waits for it (holdRequestNext); then it meets the fault waiting for it
// (faultNext), else gets its usual answer, held on its way when a hold waits for it (holdNext).
std::optional<FixtureReply> SandboxServer::handle(const FixtureRequest& request) {
    if (down_) return FixtureReply::dropConnection();
    std::string script = between(request.path, "/api/", ".php");
    std::string mod = request.mod();
    if (script.empty() && request.path.starts_with("/im/")) script = "im", mod = request.path.substr(4);
    if (!script.empty() && takeHold(requestHolds_, script, mod)) {
        // Let go on a server thread while the sandbox runs: stop() drops it unmade.
        return FixtureReply::madeWhenReleased([this, request, script, mod] { return act(request, script, mod); });
    }
    return act(request, script, mod);
}

std::optional<FixtureReply> SandboxServer::act(const FixtureRequest& request, const std::string& script,
                                               const std::string& mod) {
    // A request held while the sandbox went down is not acted on.
    if (down_) return FixtureReply::dropConnection();
    if (!script.empty()) {
        if (auto fault = takeFault(script, mod)) return faultyReply(*fault, request);
    }
    auto reply = answer(request);
    if (reply && !script.empty() && takeHold(holds_, script, mod))
        return FixtureReply::heldUntilReleased(std::move(*reply));
    return reply;
}

// An API operation goes to its handler (under the state's lock), then to its fixture reply,
// else gets an empty success; any other path to its route. Replies name the sandbox's own
// address wherever the fixtures name the real site.
std::optional<FixtureReply> SandboxServer::answer(const FixtureRequest& request) {
    const std::string& path = request.path;
    if (const std::string script = between(path, "/api/", ".php"); !script.empty()) {
        const std::string mod = request.mod();
        if (const auto* handler = handlers_.api(script, mod)) {
            std::optional<nlohmann::json> body;
            {
                std::lock_guard l(mutex_);
                body = (*handler)(request);
            }
            if (body) return FixtureReply::json(onOwnSite(platform::testing::apiEnvelope(*body)));
        }
        if (auto reply = fixtureReply(script, mod)) return reply;
        return FixtureReply::json(platform::testing::apiEnvelope(resultCode("0")));
    }
    if (const auto* route = handlers_.route(path)) return (*route)(request);
    return std::nullopt;
}

std::optional<FixtureReply> SandboxServer::fixtureReply(const std::string& script, const std::string& mod) const {
    if (!isToken(script) || !isToken(mod)) return std::nullopt;
    auto text = platform::files::read(options_.fixtures / script / (mod + ".json"));
    if (!text) return std::nullopt;
    return FixtureReply::json(onOwnSite(std::move(*text)));
}

FixtureReply SandboxServer::gatewayReply(const FixtureRequest& request) {
    const std::string mobile = request.field("mobile");
    const std::string content = request.field("content");
    {
        std::lock_guard l(mutex_);
        texts_.push_back({mobile, content});
        // A verification text carries its code between 【 and 】.
        const std::string open = "【", close = "】";
        auto a = content.find(open);
        auto b = a == std::string::npos ? a : content.find(close, a);
        if (b != std::string::npos) sentCodes_[mobile] = content.substr(a + open.size(), b - a - open.size());
    }
    return FixtureReply::text("<?xml version=\"1.0\" encoding=\"utf-8\"?><SubmitResult><code>2</code>"
                              "<msg>提交成功</msg></SubmitResult>",
                              "text/xml");
}

}  // namespace sandbox
