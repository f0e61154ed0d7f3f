#include "tools/sandbox/SandboxServer.h"

#include "tools/sandbox/ImGateway.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/services/ImClient.h"
#include "platform/services/ImLocalService.h"
#include "platform/services/ImMessage.h"
#include "platform/services/ImMessageBody.h"

#include <openssl/rand.h>

#include <array>
#include <chrono>
#include <string_view>

namespace sandbox {

using platform::testing::FixtureReply;
using platform::testing::FixtureRequest;

namespace {

bool isToken(const std::string& s) {
    if (s.empty() || s.size() > 64) return false;
    for (char c : s) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    }
    return true;
}

bool isMobile(const std::string& s) {
    if (s.size() != 11 || s[0] != '1' || (s[1] != '3' && s[1] != '5' && s[1] != '8')) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// The token between `prefix` and `suffix` of `path` ("/api/member.php" -> "member"), or "".
std::string between(const std::string& path, std::string_view prefix, std::string_view suffix) {
    if (path.size() <= prefix.size() + suffix.size() || path.compare(0, prefix.size(), prefix) != 0 ||
        path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return {};
    }
    std::string token = path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
    return isToken(token) ? token : std::string();
}

std::string randomDigits(int count) {
    std::string out;
    while (static_cast<int>(out.size()) < count) {
        unsigned char b = 0;
        if (RAND_bytes(&b, 1) != 1) continue;
        if (b < 250) out += static_cast<char>('0' + b % 10);
    }
    return out;
}

std::string randomHex(int bytes) {
    std::string raw(static_cast<std::size_t>(bytes), '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), bytes) != 1) raw = std::to_string(bytes);
    return platform::digest::hex(raw);
}

std::string envelopeOf(const nlohmann::json& body) {
    return nlohmann::json{{"standardCode", "0"}, {"standardMsg", ""}, {"resultBody", body}}.dump();
}

nlohmann::json code(const char* c) { return nlohmann::json{{"resultCode", c}}; }

// The profile keys a member has, in the order the profile reply lists them, with the values a
// new member starts with.
const std::array<std::pair<const char*, const char*>, 30> kProfileKeys = {{
    {"userNickName", ""}, {"bkname", ""}, {"userAvatar", ""}, {"userRealName", ""}, {"mobileNumber", ""},
    {"mobileNumberVisibleFlag", "1"}, {"userVIPState", "0"}, {"userVIPExpireDate", "0"}, {"userCity", ""},
    {"userSex", ""}, {"userEducation", ""}, {"userSchool", ""}, {"userSignature", ""}, {"userIndustry", ""},
    {"userCompany", ""}, {"userJob", ""}, {"userFavorites", ""}, {"userSalary", ""}, {"loveValue", "0"},
    {"totalLikeNumber", "0"}, {"userTotalGrowthValue", "0"}, {"orchardForbiddenFlag", "0"},
    {"circleOfFriendsForbiddenFlag", "0"}, {"dontSeeHisCircleOfFriendsFlag", "0"}, {"mutualCount", "0"},
    {"followMeCount", "0"}, {"iFollowCount", "0"}, {"relationType", "0"}, {"userAlipay", ""},
    {"alipayRealName", ""},
}};

// The profile fields the profile update may change.
const char* const kEditable[] = {"userNickName", "userRealName", "mobileNumberVisibleFlag", "userCity",
                                 "userEducation", "userSchool", "userSalary", "userIndustry", "userCompany",
                                 "userJob", "userFavorites", "userSignature", "userSex"};

}  // namespace

SandboxServer::SandboxServer(Options options) : options_(std::move(options)) {}

SandboxServer::~SandboxServer() {
    // Polls held open by clients elsewhere end first, so that the server can stop.
    if (gateway_) gateway_->shutdown();
    server_.stop();
    if (configuredClient_ && platform::im::ImClient::shared().service() == im_) {
        platform::im::ImClient::shared().setService(nullptr);
    }
}

platform::Result<std::unique_ptr<SandboxServer>> SandboxServer::start(Options options) {
    if (options.fixtures.empty()) options.fixtures = platform::paths::resources() / "sandbox";
    if (auto made = platform::files::createDirectories(options.folder); !made) return made.error();
    std::unique_ptr<SandboxServer> s(new SandboxServer(std::move(options)));

    s->state_ = nlohmann::json{{"nextId", 100201}, {"members", nlohmann::json::object()}};
    bool fresh = true;
    if (auto text = platform::files::read(s->options_.folder / "state.json")) {
        auto parsed = nlohmann::json::parse(*text, nullptr, false);
        if (parsed.is_object() && parsed.contains("members") && parsed["members"].is_object()) {
            s->state_ = std::move(parsed);
            fresh = false;
        } else {
            platform::logLine("sandbox", "state.json is damaged; starting afresh");
        }
    }

    s->im_ = platform::im::ImLocalService::create(s->options_.folder / "im");
    s->gateway_ = std::make_unique<ImGateway>(s->im_, s->options_.folder / "im-transfer");
    for (const auto& [id, member] : s->state_["members"].items()) {
        s->createImAccount(id, member.value("ePwd", ""));
    }
    if (fresh && s->options_.demoMember) {
        if (auto added = s->addMember(kDemoMobile, kDemoPassword, kDemoNickName, kDemoUserId); !added) {
            return added.error();
        }
        if (s->options_.demoConversations) s->greetDemoMember();
    }

    s->server_.setFallback([raw = s.get()](const FixtureRequest& r) { return raw->handle(r); });
    if (auto started = s->server_.start(); !started) return started.error();
    return s;
}

std::string SandboxServer::url(const std::string& path) const { return server_.url(path); }

void SandboxServer::configureClient() {
    platform::settings::set("api.baseUrl", url("/api/"));
    platform::settings::set("site.baseUrl", url("/"));
    platform::settings::set("site.noAvatarUrl", url("/uc_server/images/noavatar_client.gif"));
    platform::settings::set("shortener.baseUrl", url("/short/"));
    platform::settings::set("sms.baseUrl", url("/sms/"));
    platform::settings::set("sms.account", "sandbox");
    platform::settings::set("app.installUrl", url("/download/tessaro"));
    platform::settings::set("payment.notifyUrl", url("/"));
    platform::im::ImClient::shared().setService(im_);
    configuredClient_ = true;
}

void SandboxServer::replyNext(const std::string& script, const std::string& mod, const nlohmann::json& reply) {
    const std::string body = reply.is_object() && reply.contains("standardCode") ? reply.dump() : envelopeOf(reply);
    server_.replyOnce("/api/" + script + ".php", mod, FixtureReply::json(body));
}

void SandboxServer::failNext(const std::string& script, const std::string& mod) {
    server_.replyOnce("/api/" + script + ".php", mod, FixtureReply::withStatus(500, "sandbox: failed on purpose"));
}

// --- members ---

nlohmann::json* SandboxServer::findMember(const std::string& userId) {
    auto& members = state_["members"];
    auto it = members.find(userId);
    return it == members.end() ? nullptr : &*it;
}

nlohmann::json* SandboxServer::findMemberByMobile(const std::string& mobile) {
    for (auto& [id, m] : state_["members"].items()) {
        if (m.value("mobile", "") == mobile) return &m;
    }
    return nullptr;
}

std::string SandboxServer::newMemberLocked(const std::string& mobile, const std::string& password,
                                           const std::string& nickName, const std::string& userId) {
    std::string id = userId;
    if (id.empty()) {
        long long next = state_.value("nextId", 100201LL);
        while (findMember(std::to_string(next))) ++next;
        id = std::to_string(next);
        state_["nextId"] = next + 1;
    }
    nlohmann::json profile = nlohmann::json::object();
    for (const auto& [key, initial] : kProfileKeys) profile[key] = initial;
    profile["userNickName"] = nickName;
    profile["mobileNumber"] = mobile;
    state_["members"][id] = {{"userId", id},
                             {"mobile", mobile},
                             {"passwordMd5", platform::digest::md5Hex(password)},
                             {"ePwd", randomHex(8)},
                             {"profile", profile}};
    saveLocked();
    return id;
}

platform::Result<std::string> SandboxServer::addMember(const std::string& mobile, const std::string& password,
                                                       const std::string& nickName, const std::string& userId) {
    std::string id, ePwd;
    {
        std::lock_guard l(mutex_);
        if (!userId.empty() && (!isToken(userId) || findMember(userId))) {
            return platform::Error(platform::ErrorCode::InvalidArgument, "user id taken or not a token: " + userId);
        }
        if (findMemberByMobile(mobile)) return platform::Error(platform::ErrorCode::InvalidArgument, "mobile taken");
        id = newMemberLocked(mobile, password, nickName, userId);
        ePwd = state_["members"][id]["ePwd"].get<std::string>();
    }
    createImAccount(id, ePwd);
    return id;
}

std::optional<nlohmann::json> SandboxServer::member(const std::string& userId) const {
    std::lock_guard l(mutex_);
    const auto& members = state_["members"];
    auto it = members.find(userId);
    if (it == members.end()) return std::nullopt;
    return *it;
}

std::optional<std::string> SandboxServer::imPassword(const std::string& userId) const {
    auto m = member(userId);
    if (!m) return std::nullopt;
    return m->value("ePwd", "");
}

std::vector<std::string> SandboxServer::textsTo(const std::string& mobile) const {
    std::lock_guard l(mutex_);
    auto it = inbox_.find(mobile);
    return it == inbox_.end() ? std::vector<std::string>{} : it->second;
}

std::optional<std::string> SandboxServer::lastCodeTo(const std::string& mobile) const {
    std::lock_guard l(mutex_);
    auto it = sentCodes_.find(mobile);
    if (it == sentCodes_.end()) return std::nullopt;
    return it->second;
}

nlohmann::json SandboxServer::profileOf(const nlohmann::json& member) const {
    nlohmann::json body = {{"resultCode", "0"}, {"userId", member.value("userId", "")}};
    const auto& profile = member["profile"];
    for (const auto& [key, initial] : kProfileKeys) body[key] = profile.value(key, initial);
    if (profile.value("hasAvatar", false)) body["userAvatar"] = url("/avatars/" + member.value("userId", "") + ".jpg");
    return body;
}

void SandboxServer::saveLocked() {
    if (auto r = platform::files::writeAtomically(options_.folder / "state.json", state_.dump(2)); !r) {
        platform::logLine("sandbox", "state not saved: " + r.error().message);
    }
}

void SandboxServer::withImService(std::function<void()> task) {
    auto* loop = platform::RunLoop::mainIfAny();
    if (loop && !loop->isLoopThread()) loop->post(std::move(task));
    else task();
}

void SandboxServer::greetDemoMember() {
    struct Greeting {
        const char* from;
        const char* nickName;   // what the sender's client puts in the extension
        const char* text;
        int minutesAgo;
    };
    static const Greeting kGreetings[] = {
        {"admin", nullptr, "欢迎来到特萨罗！种下第一棵果树，和好友一起收获吧。", 90},
        {"100003", "桃花岛主", "桃花开了，欢迎来岛上做客", 30},
        {"100002", "果园老王", "今晚一起浇水吗？", 12},
        {"100002", "果园老王", "我的果树结果了，来摘几个吧", 5},
    };
    auto greet = [weak = std::weak_ptr<platform::im::ImLocalService>(im_)] {
        auto im = weak.lock();
        if (!im) return;
        const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                             platform::RunLoop::main().clock().wallNow().time_since_epoch())
                             .count();
        for (const auto& g : kGreetings) {
            if (!im->hasAccount(g.from)) (void)im->createAccount(g.from, randomHex(16));
            platform::im::ImEnvelope envelope;
            envelope.messageId = platform::im::ImMessage::newMessageId();
            envelope.to = kDemoUserId;
            envelope.timestamp = now - g.minutesAgo * 60'000LL;
            envelope.bodies =
                platform::im::ImMessage::create(kDemoUserId, {platform::im::ImMessageBody::text(g.text)})
                    ->bodiesJson(true)
                    .dump();
            if (g.nickName) envelope.ext = nlohmann::json{{"userNickName", g.nickName}, {"userAvatar", ""}}.dump();
            if (auto sent = im->sendAs(g.from, std::move(envelope)); !sent) {
                platform::logLine("sandbox", "greeting not sent: " + sent.error().message);
            }
        }
    };
    // After the member's own account, which is made the same way.
    withImService(greet);
}

void SandboxServer::createImAccount(const std::string& userId, const std::string& password) {
    auto make = [weak = std::weak_ptr<platform::im::ImLocalService>(im_), userId, password] {
        auto im = weak.lock();
        if (!im || im->hasAccount(userId)) return;
        if (auto r = im->createAccount(userId, password); !r) {
            platform::logLine("sandbox", "no IM account for " + userId + ": " + r.error().message);
        }
    };
    withImService(make);
}

// --- requests ---

std::optional<FixtureReply> SandboxServer::handle(const FixtureRequest& request) {
    const std::string& path = request.path;
    if (const std::string script = between(path, "/api/", ".php"); !script.empty()) {
        const std::string mod = request.mod();
        if (script == "member") {
            if (auto body = handleMember(request)) return FixtureReply::json(envelopeOf(*body));
        }
        if (auto reply = fixtureReply(script, mod)) return reply;
        return FixtureReply::json(envelopeOf(code("0")));
    }
    if (path.rfind("/im/", 0) == 0) return gateway_->handle(path.substr(4), request);
    if (path == "/sms/webservice/sms.php") return gatewayReply(request);
    if (path == "/short/create.php") {
        return FixtureReply::json(nlohmann::json{{"tinyurl", url("/s/" + randomHex(4))}}.dump());
    }
    if (const std::string id = between(path, "/avatars/", ".jpg"); !id.empty()) {
        auto bytes = platform::files::read(options_.folder / "avatars" / (id + ".jpg"));
        if (!bytes) return std::nullopt;
        return FixtureReply::text(*bytes, "image/jpeg");
    }
    if (path == "/uc_server/images/noavatar_client.gif") {
        auto file = platform::bundle::pathForResource("user_default_avatar", "png");
        auto bytes = file.empty() ? platform::Result<std::string>(platform::Error(platform::ErrorCode::NotFound))
                                  : platform::files::read(file);
        if (!bytes) return std::nullopt;
        return FixtureReply::text(*bytes, "image/png");
    }
    if (path == "/download/tessaro") {
        return FixtureReply::text("<html><body>tessaro sandbox: nothing to install</body></html>", "text/html");
    }
    return std::nullopt;
}

std::optional<FixtureReply> SandboxServer::fixtureReply(const std::string& script, const std::string& mod) const {
    if (!isToken(script) || !isToken(mod)) return std::nullopt;
    auto text = platform::files::read(options_.fixtures / script / (mod + ".json"));
    if (!text) return std::nullopt;
    return FixtureReply::json(*text);
}

FixtureReply SandboxServer::gatewayReply(const FixtureRequest& request) {
    const std::string mobile = request.field("mobile");
    const std::string content = request.field("content");
    {
        std::lock_guard l(mutex_);
        inbox_[mobile].push_back(content);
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

std::optional<nlohmann::json> SandboxServer::handleMember(const FixtureRequest& r) {
    const std::string mod = r.mod();
    std::lock_guard l(mutex_);

    if (mod == "login") {
        const std::string account = r.field("userAccount");
        nlohmann::json* m = findMember(account);
        if (!m) m = findMemberByMobile(account);
        if (!m || m->value("passwordMd5", "") != r.field("password")) return code("1");
        return nlohmann::json{{"resultCode", "0"}, {"userId", (*m)["userId"]}, {"ePwd", (*m)["ePwd"]}};
    }
    if (mod == "checkuid") {
        const std::string mobile = r.field("mobile");
        if (!isMobile(mobile)) return code("1");
        const std::string c = randomDigits(6);
        codes_[mobile] = c;
        sentCodes_[mobile] = c;
        inbox_[mobile].push_back("您的验证码是" + c + "。");
        return code("0");
    }
    if (mod == "reg") {
        const std::string mobile = r.field("mobileNumber");
        const std::string inviter = r.field("userId");
        const std::string password = r.field("userPassword");
        if (!inviter.empty() && !findMember(inviter)) return code("1");
        if (password.size() < 6) return code("2");
        if (!isMobile(mobile)) return code("4");
        if (findMemberByMobile(mobile)) return code("5");
        auto sent = codes_.find(mobile);
        if (sent == codes_.end() || sent->second != r.field("verifycode")) return code("8");
        codes_.erase(sent);
        const std::string id = newMemberLocked(mobile, password, r.field("userNickName"), {});
        const std::string ePwd = state_["members"][id]["ePwd"].get<std::string>();
        createImAccount(id, ePwd);
        return nlohmann::json{{"resultCode", "0"}, {"newTessaroId", id}, {"ePwd", ePwd}};
    }
    if (mod == "checkuidandverify") {
        const std::string mobile = r.field("mobile");
        auto sent = codes_.find(mobile);
        nlohmann::json* m = findMemberByMobile(mobile);
        if (!m || sent == codes_.end() || sent->second != r.field("verifycode")) return code("1");
        return nlohmann::json{{"resultCode", "0"}, {"uid", (*m)["userId"]}};
    }
    if (mod == "editpwd") {
        nlohmann::json* m = findMember(r.field("userId"));
        if (!m) return code("3");
        const std::string oldPwd = r.field("oldPwd");
        if (!oldPwd.empty() || r.field("mobile").empty()) {
            if (m->value("passwordMd5", "") != platform::digest::md5Hex(oldPwd)) return code("3");
        } else {
            auto sent = codes_.find(r.field("mobile"));
            if (m->value("mobile", "") != r.field("mobile") || sent == codes_.end() ||
                sent->second != r.field("verifycode")) {
                return code("3");
            }
        }
        if (r.field("newPwd").size() < 6) return code("1");
        (*m)["passwordMd5"] = platform::digest::md5Hex(r.field("newPwd"));
        saveLocked();
        return code("0");
    }
    if (mod == "updatemobile") {
        nlohmann::json* m = findMember(r.field("userId"));
        const std::string mobile = r.field("mobileNumber");
        if (!m) return code("3");
        if (!isMobile(mobile)) return code("1");
        if (findMemberByMobile(mobile)) return code("2");
        (*m)["mobile"] = mobile;
        (*m)["profile"]["mobileNumber"] = mobile;
        saveLocked();
        return code("0");
    }
    if (mod == "getinfo") {
        const nlohmann::json* m = findMember(r.field("targetUserId"));
        if (!m) return code("1");
        return profileOf(*m);
    }
    if (mod == "updateuinfo") {
        const std::string id = r.field("userId");
        nlohmann::json* m = findMember(id);
        if (!m) return code("1");
        for (const char* key : kEditable) {
            if (r.hasField(key)) (*m)["profile"][key] = r.field(key);
        }
        for (const auto& file : r.files) {
            if (file.name != "avatarFile" || !isToken(id)) continue;
            const auto folder = options_.folder / "avatars";
            if (platform::files::createDirectories(folder) &&
                platform::files::writeAtomically(folder / (id + ".jpg"), file.data)) {
                (*m)["profile"]["hasAvatar"] = true;
            }
        }
        saveLocked();
        return code("0");
    }
    return std::nullopt;
}

}  // namespace sandbox
