/*
 * Turns account, profile, payment and text-message operations into form posts and reports the
 * outcome to a weakly held delegate. Most operations just choose a script, an operation name and
 * fields, and hand them to post(), which tells the delegate either the reply body or the failure.
 * The profile update builds a multipart request of its own, and text messages go to a separate
 * gateway that answers in XML. Pending requests that report to the delegate hold this object
 * strongly, so it must be owned by a shared_ptr before such an operation is called.
 */
#include "app/TSRMeHttpRequest.h"

#include "core/TSRFileManagerTools.h"
#include "core/TSRStringTools.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Image.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <openssl/rand.h>

#include <random>

namespace {

constexpr const char* kMember = "member.php";
constexpr const char* kFriend = "friend.php";
constexpr const char* kFruit = "fruit.php";
// Relative to the address in the "sms.baseUrl" setting, not to the server that handles the scripts
// above.
constexpr const char* kGatewayPath = "webservice/sms.php?method=Submit";
// The bytes encoded at this quality are both uploaded and, after a successful reply, saved as the
// local avatar.
constexpr double kAvatarJpegQuality = 0.05;

// A value the reply is expected to carry; a missing or empty one never replaces what is stored.
std::optional<std::string> presentText(const nlohmann::json& body, const char* key) {
    auto v = platform::json::text(body, key);
    if (!v || v->empty()) return std::nullopt;
    return v;
}

// Reads the lead byte of each character to learn how many continuation bytes must follow, then
// checks that each of them has the form 10xxxxxx. For example E9 80 80 has a lead byte asking for
// two more, so the index moves on by three. An empty string passes.
bool isUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t extra = 0;
        // C0 and C1 could only start overlong forms, and lead bytes above F4 would lie beyond the
        // Unicode range, so both are refused.
        if (c < 0x80) extra = 0;
        else if ((c & 0xE0) == 0xC0 && c >= 0xC2) extra = 1;
        else if ((c & 0xF0) == 0xE0) extra = 2;
        else if ((c & 0xF8) == 0xF0 && c <= 0xF4) extra = 3;
        else return false;
        // The index of the last byte needed must lie inside the string: a three-byte character
        // starting at index 1 of a 3-byte string needs index 3 and is refused.
        if (extra > 0 && i + extra >= s.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        }
        i += extra + 1;
    }
    return true;
}

// One random digit 1-9; bytes at or above 252 are drawn again so every digit is equally likely.
char randomDigit() {
    for (;;) {
        unsigned char b = 0;
        // RAND_bytes answers 1 on success; with any other answer the byte is taken from the other
        // source.
        if (RAND_bytes(&b, 1) != 1) {
            std::random_device device;   // the kernel's random source
            b = static_cast<unsigned char>(device());
        }
        // 252 is 28 times 9, so each remainder from 0 to 8 comes from exactly 28 byte values. Byte
        // 251 gives remainder 8 and the digit 9; the bytes 252 to 255 would have favoured 1 to 4.
        if (b < 252) return static_cast<char>('1' + b % 9);
    }
}

}  // namespace

// --- plumbing ---

void TSRMeHttpRequest::callBody(const Callbacks& c, const nlohmann::json& body) {
    // Locking keeps the delegate alive during the call. A delegate that has gone, or that does not
    // answer to this method, is passed over silently.
    auto d = delegate_.lock();
    if (!d || !d->respondsTo(c.bodyMethod)) return;
    ((*d).*(c.body))(body);
}

void TSRMeHttpRequest::callFailed(Method m, FailCallback fail) {
    // The same check as for a reply, with the method number of the failure callback.
    auto d = delegate_.lock();
    if (!d || !d->respondsTo(m)) return;
    ((*d).*fail)();
}

void TSRMeHttpRequest::post(const std::string& script, const std::string& mod, platform::net::Form fields,
                            Callbacks callbacks, std::function<void(const nlohmann::json&)> beforeCallback) {
    // The closures below hold this pointer, so the object outlives the caller's own reference
    // until the request is done. Calling this on an object no shared_ptr owns makes
    // shared_from_this() throw.
    auto self = std::static_pointer_cast<TSRMeHttpRequest>(shared_from_this());
    postOperation(
        script, apiCallForm(mod, std::move(fields)),
        [self, callbacks, before = std::move(beforeCallback)](const nlohmann::json& body) {
            // Runs before the delegate is told, so what it stores can already be read in the
            // callback. It also runs when the delegate has gone, and whatever the result code, so
            // it has to check for success itself.
            if (before) before(body);
            self->callBody(callbacks, body);
        },
        [self, callbacks] { self->callFailed(callbacks.failMethod, callbacks.fail); });
}

// Builds the four entries post() needs from one operation name. The name is given in both
// spellings because the preprocessor cannot change case: (login, Login) yields
// Method::LoginWithResultBody, &Delegate::loginWithResultBody, Method::LoginFailed and
// &Delegate::loginFailed.
#define TSR_ME_CALLBACKS(name, Name) \
    Callbacks { Method::Name##WithResultBody, &Delegate::name##WithResultBody, Method::Name##Failed, &Delegate::name##Failed }

// --- account operations ---

void TSRMeHttpRequest::registWithUserId(const std::string& userId, const std::string& mobileNumber,
                                        const std::string& userPassword, const std::string& userNickName,
                                        const std::string& verifycode) {
    post(kMember, "reg",
         {{"userId", userId},
          {"mobileNumber", mobileNumber},
          {"userPassword", userPassword},
          {"userNickName", userNickName},
          {"verifycode", verifycode}},
         TSR_ME_CALLBACKS(regist, Regist));
}

void TSRMeHttpRequest::loginWithUserAccount(const std::string& userAccount, const std::string& password) {
    // The password leaves here as its MD5 text, not as typed.
    post(kMember, "login", {{"userAccount", userAccount}, {"password", TSRStringTools::md5(password)}},
         TSR_ME_CALLBACKS(login, Login), [](const nlohmann::json& body) {
             // A refused login changes nothing that is stored; the delegate still receives the
             // reply and can read the reason from it.
             if (!replySucceeded(body)) return;
             auto& defaults = platform::UserDefaults::standard();
             defaults.setString("login_status", "1");
             // The user id and "ePwd" are stored independently of each other: a reply without one
             // of them leaves the stored value of that one as it was.
             if (auto userId = presentText(body, "userId")) TSRSystemInfoTool::setCurrentLoginUserId(*userId);
             if (auto ePwd = presentText(body, "ePwd")) defaults.setString("login_vexmo_pwd", *ePwd);
             (void)defaults.synchronize();
         });
}

void TSRMeHttpRequest::updateUserProfileWithUserElement(const TSRUserElement& element) {
    // Without a user id nothing is sent, and neither the reply callback nor the failure callback
    // follows.
    if (!element.userId) return;
    platform::net::Form fields{{"userId", *element.userId}};
    // Pairs each form field name with the address of its value in the element, so one loop can
    // handle them all. A new optional field needs just one more row here.
    const std::pair<const char*, const TSRUserElement::Text*> optional[] = {
        {"userNickName", &element.userNickName},
        {"userRealName", &element.userRealName},
        {"mobileNumber", &element.mobileNumber},
        {"mobileNumberVisibleFlag", &element.mobileNumberVisibleFlag},
        {"userCity", &element.userCity},
        {"userEducation", &element.userEducation},
        {"userSchool", &element.userSchool},
        {"userSalary", &element.userSalary},
        {"userIndustry", &element.userIndustry},
        {"userCompany", &element.userCompany},
        {"userJob", &element.userJob},
        {"userFavorites", &element.userFavorites},
        {"userSignature", &element.userSignature},
        {"userSex", &element.userSex},
    };
    for (const auto& [name, value] : optional) {
        // The first star follows the pointer, the second opens the optional. A value that was not
        // set is left out of the form, while one set to an empty string is sent as empty.
        if (*value) fields.emplace_back(name, **value);
    }

    // A copy of the encoded picture is kept for the reply handler, which saves it locally once the
    // server has accepted it.
    std::optional<std::string> avatarJpeg;
    std::vector<platform::net::FilePart> files;
    if (element.avatarFile) {
        if (auto jpeg = element.avatarFile->jpegData(kAvatarJpegQuality)) {
            avatarJpeg = *jpeg;
            files.push_back(platform::net::FilePart{"avatarFile", "avatarFile.jpg", "image/jpeg", *jpeg});
        } else {
            // A picture that cannot be encoded does not stop the update: the text fields are still
            // sent, and no avatar is saved afterwards.
            platform::logLine("net", "the new avatar could not be encoded: " + jpeg.error().message);
        }
    }

    // Copied here because the reply comes later, when the caller's element may no longer exist.
    const auto nickName = element.userNickName;
    auto self = std::static_pointer_cast<TSRMeHttpRequest>(shared_from_this());
    const Callbacks callbacks = TSR_ME_CALLBACKS(updateUserProfile, UpdateUserProfile);
    // The request is multipart even when there is no picture; the file list is then empty.
    postMultipartOperation(
        kMember, apiCallForm("updateuinfo", std::move(fields)), files,
        [self, callbacks, nickName, avatarJpeg](const nlohmann::json& body) {
            // The reply holds the user's personal data: only its code goes to the log.
            platform::logLine("net", "updateuinfo resultCode: " + platform::json::text(body, "resultCode").value_or(""));
            // The local nickname and avatar follow the server: they change after a successful
            // reply and stay as they were after a refusal or a failed request.
            if (replySucceeded(body)) {
                if (nickName) platform::UserDefaults::standard().setString("login_userNickName", *nickName);
                if (avatarJpeg) {
                    // Finding the path can fail as well as writing the file. Either error ends up
                    // in the same result, so the single check below logs both, and neither keeps
                    // the reply from the delegate.
                    auto path = TSRFileManagerTools::pathForCurrentLoginUserAvatar();
                    auto written = path ? platform::files::writeAtomically(*path, *avatarJpeg)
                                        : platform::Result<void>(path.error());
                    if (!written) platform::logLine("net", "avatar not saved: " + written.error().message);
                }
            }
            // Called for refusals too, and after the local copies are written, so the delegate can
            // read the new avatar and nickname at once.
            self->callBody(callbacks, body);
        },
        [self, callbacks] {
            platform::logLine("net", "error: updateuinfo failed");
            self->callFailed(callbacks.failMethod, callbacks.fail);
        });
}

void TSRMeHttpRequest::rebindMobileNumberWithUserId(const std::string& userId, const std::string& mobileNumber) {
    post(kMember, "updatemobile", {{"userId", userId}, {"mobileNumber", mobileNumber}},
         TSR_ME_CALLBACKS(rebindMobileNumber, RebindMobileNumber));
}

void TSRMeHttpRequest::pwdChangeWithOldPwd(const std::string& oldPwd, const std::string& newPwd,
                                           const std::string& userId, const std::string& mobile,
                                           const std::string& verifyCode) {
    post(kMember, "editpwd",
         {{"userId", userId}, {"oldPwd", oldPwd}, {"newPwd", newPwd}, {"mobile", mobile}, {"verifycode", verifyCode}},
         TSR_ME_CALLBACKS(pwdChange, PwdChange));
}

void TSRMeHttpRequest::sendValidateNumByTessaroServer(const std::string& mobile) {
    post(kMember, "checkuid", {{"mobile", mobile}},
         TSR_ME_CALLBACKS(sendValidateNumByTessaroServer, SendValidateNumByTessaroServer));
}

void TSRMeHttpRequest::checkWithMobile(const std::string& mobile, const std::string& verifycode) {
    // The answer comes through the checkMobileAndVerify callbacks, whose name differs from this
    // method's.
    post(kMember, "checkuidandverify", {{"mobile", mobile}, {"verifycode", verifycode}},
         TSR_ME_CALLBACKS(checkMobileAndVerify, CheckMobileAndVerify));
}

void TSRMeHttpRequest::versionUpdateWithVersion(const std::string& version) {
    post(kMember, "version", {{"platformType", "1"}, {"version", version}},
         TSR_ME_CALLBACKS(versionUpdate, VersionUpdate));
}

// --- other operations ---

void TSRMeHttpRequest::shareTessaroWithUserId(const std::string& userId, const std::string& sharePlatform) {
    post(kMember, "share", {{"userId", userId}, {"sharePlatform", sharePlatform}},
         TSR_ME_CALLBACKS(shareTessaro, ShareTessaro));
}

void TSRMeHttpRequest::loadRecommendationWithUserId(const std::string& userId) {
    post(kMember, "commend", {{"userId", userId}}, TSR_ME_CALLBACKS(loadRecommendation, LoadRecommendation));
}

void TSRMeHttpRequest::loadMyProfileWithUserId(const std::string& userId) {
    post(kFriend, "myinfo", {{"userId", userId}}, TSR_ME_CALLBACKS(loadMyProfile, LoadMyProfile));
}

void TSRMeHttpRequest::signInWithUserId(const std::string& userId) {
    // Shares its operation name with judgeUserIsSignWithUserId(); the "operation" field tells them
    // apart. "sign" is sent here and "check" there, and each has its own pair of callbacks.
    post(kFriend, "signin", {{"userId", userId}, {"operation", "sign"}}, TSR_ME_CALLBACKS(signIn, SignIn));
}

void TSRMeHttpRequest::judgeUserIsSignWithUserId(const std::string& userId) {
    post(kFriend, "signin", {{"userId", userId}, {"operation", "check"}},
         TSR_ME_CALLBACKS(judgeUserIsSign, JudgeUserIsSign));
}

void TSRMeHttpRequest::buyVIPServiceWithUserId(const std::string& userId, const std::string& targetUserId,
                                               const std::string& vipType, const std::string& paymentMode,
                                               const std::string& buyer, const std::string& moneyAmount,
                                               const std::string& status) {
    post(kFruit, "buyvip",
         {{"userId", userId},
          {"vipType", vipType},
          {"paymentMode", paymentMode},
          {"buyer", buyer},
          {"moneyAmount", moneyAmount},
          {"targetUserId", targetUserId},
          {"status", status}},
         TSR_ME_CALLBACKS(buyVIPService, BuyVIPService));
}

void TSRMeHttpRequest::rechargeWithUserId(const std::string& userId, const std::string& rechargeType,
                                          const std::string& cardId, const std::string& tessaroNumber,
                                          const std::string& orderId, const std::string& moneyAmount,
                                          const std::string& status) {
    // The recharge type decides which arguments are sent. Type "1" adds just the card id; type "2"
    // adds the number, the order id (under the field name "buyer"), the status and the amount. Any
    // other type sends the two fields below alone, and the remaining arguments are dropped without
    // notice.
    platform::net::Form fields{{"userId", userId}, {"rechargeType", rechargeType}};
    if (rechargeType == "1") {
        fields.emplace_back("cardId", cardId);
    } else if (rechargeType == "2") {
        fields.emplace_back("tessaroNumber", tessaroNumber);
        fields.emplace_back("buyer", orderId);
        fields.emplace_back("status", status);
        fields.emplace_back("moneyAmount", moneyAmount);
    }
    post(kFruit, "recharge", std::move(fields), TSR_ME_CALLBACKS(recharge, Recharge));
}

void TSRMeHttpRequest::loadRecentAccessFriendListWithUserId(const std::string& userId, const std::string& oldestTime) {
    post(kMember, "getvisits", {{"userId", userId}, {"oldestTime", oldestTime}},
         TSR_ME_CALLBACKS(loadRecentAccessFriendList, LoadRecentAccessFriendList));
}

void TSRMeHttpRequest::appFeedBackWithUserId(const std::string& userId, const std::string& feedBackContent) {
    post(kMember, "feedback", {{"userId", userId}, {"feedBackContent", feedBackContent}},
         TSR_ME_CALLBACKS(appFeedBack, AppFeedBack));
}

void TSRMeHttpRequest::loadTessaroAnnounce() {
    // Sends no fields of its own, and the answer comes through the loadAnnouncement callbacks.
    post(kMember, "announcement", {}, TSR_ME_CALLBACKS(loadAnnouncement, LoadAnnouncement));
}

void TSRMeHttpRequest::loadAgencyListWithPage(const std::string& page) {
    post(kMember, "agencylist", {{"page", page}}, TSR_ME_CALLBACKS(loadAgencyList, LoadAgencyList));
}

void TSRMeHttpRequest::loadExchangelistWithUid(const std::string& uid, const std::string& page) {
    post(kFruit, "exchangelist", {{"uid", uid}, {"page", page}}, TSR_ME_CALLBACKS(loadExchangelist, LoadExchangelist));
}

void TSRMeHttpRequest::loadCommissionMainViewWithUid(const std::string& uid) {
    post(kFruit, "depositindex", {{"uid", uid}}, TSR_ME_CALLBACKS(loadCommissionMainView, LoadCommissionMainView));
}

void TSRMeHttpRequest::loadDepositlistWithUid(const std::string& uid, const std::string& page) {
    post(kFruit, "depositlist", {{"uid", uid}, {"page", page}}, TSR_ME_CALLBACKS(loadDepositlist, LoadDepositlist));
}

void TSRMeHttpRequest::applyAlipayWithUserId(const std::string& userId, const std::string& alipay,
                                             const std::string& alipayRealName) {
    post(kMember, "setalipay", {{"userId", userId}, {"alipay", alipay}, {"alipayRealName", alipayRealName}},
         TSR_ME_CALLBACKS(applyAlipay, ApplyAlipay));
}

void TSRMeHttpRequest::exchangeMineTicketWithAmount(const std::string& amount) {
    // The user id is read at the moment of the call rather than passed in, so the exchange goes
    // out for the user known to TSRSystemInfoTool at that time.
    post(kFruit, "exchange", {{"uid", TSRSystemInfoTool::getUserId()}, {"amount", amount}},
         TSR_ME_CALLBACKS(exchangeMineTicket, ExchangeMineTicket));
}

void TSRMeHttpRequest::withDrawDepositeWithAmount(const std::string& amount) {
    // Takes the user id in the same way as exchangeMineTicketWithAmount().
    post(kFruit, "deposit", {{"uid", TSRSystemInfoTool::getUserId()}, {"amount", amount}},
         TSR_ME_CALLBACKS(withDrawDeposite, WithDrawDeposite));
}

#undef TSR_ME_CALLBACKS

// --- SMS gateway ---

std::string TSRMeHttpRequest::makeVerificationCode() {
    // Four digits from 1 to 9 give 6561 possible codes, with no zero in any of them. The code is
    // kept as text because it is put into the message as it stands.
    std::string code;
    for (int i = 0; i < 4; ++i) code += randomDigit();
    return code;
}

std::string TSRMeHttpRequest::verificationText(const std::string& code) {
    return "您的注册码是：【" + code + "】。请不要泄露给其他人。如非本人操作，可不用理会！";
}

// Collects the first-level "code" and "msg" elements under the root, whatever the root is called.
// Input that is empty, not UTF-8 or not well-formed gives a reply with a count of 0 and both texts
// unset.
TSRMeHttpRequest::GatewayReply TSRMeHttpRequest::parseGatewayReply(std::string_view bytes) {
    GatewayReply reply;
    if (bytes.empty() || !isUtf8(bytes)) return reply;
    // No network access and no entity expansion: the reply is data, nothing more.
    xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "sms.xml", "UTF-8",
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // Parser messages are switched off above, so a null document is the one sign that the reply
    // was malformed.
    if (!doc) return reply;
    if (xmlNodePtr root = xmlDocGetRootElement(doc)) {
        for (xmlNodePtr child = root->children; child; child = child->next) {
            // Counts every child node, including the white space between elements: a root holding
            // "code" and "msg" on lines of their own has five children, two elements and three
            // pieces of text.
            ++reply.childCount;
            if (child->type != XML_ELEMENT_NODE || !child->name) continue;
            const std::string name = reinterpret_cast<const char*>(child->name);
            if (name != "code" && name != "msg") continue;
            // The content is a copy that libxml allocates and the caller must release with
            // xmlFree(); it is put into a std::string first. An element that is present but empty
            // sets its text to "", which differs from a missing one. If a name occurs twice, the
            // later element wins.
            xmlChar* content = xmlNodeGetContent(child);
            std::string text = content ? reinterpret_cast<const char*>(content) : "";
            if (content) xmlFree(content);
            (name == "code" ? reply.code : reply.msg) = std::move(text);
        }
    }
    // Frees the whole tree, so no node may be used after this; the reply holds copies of its own.
    xmlFreeDoc(doc);
    return reply;
}

std::string TSRMeHttpRequest::sendSmsAuthCodeToMobileNumber(const std::string& mobileNumber) {
    // The code is returned at once, before the gateway has answered. The caller keeps it to
    // compare with what the user types, and learns through the delegate whether the message was
    // accepted.
    const std::string code = makeVerificationCode();
    sendSms(mobileNumber, verificationText(code), true);
    return code;
}

std::string TSRMeHttpRequest::sendSmsToMobileNumber(const std::string& mobileNumber, const std::string& content) {
    // The returned text is always empty; the outcome comes through the sendSmsToMobileNumber
    // callbacks.
    sendSms(mobileNumber, content, false);
    return "";
}

void TSRMeHttpRequest::sendSms(const std::string& mobileNumber, const std::string& content, bool verification) {
    auto self = std::static_pointer_cast<TSRMeHttpRequest>(shared_from_this());
    // One failure path serves both a missing gateway and a failed request. The flag picks the
    // callback that belongs to the method the caller used.
    auto fail = [self, verification] {
        if (verification) self->callFailed(Method::SendSmsAuthCodeFailed, &Delegate::sendSmsAuthCodeFailed);
        else self->callFailed(Method::SendSmsToMobileNumberFailed, &Delegate::sendSmsToMobileNumberFailed);
    };
    const std::string gateway = platform::settings::string("sms.baseUrl");
    if (!platform::text::isHttpUrl(gateway)) {
        platform::logLine("net", "no SMS gateway is configured");
        // Posted to the run loop instead of called here, so the caller has its return value before
        // the delegate hears of the failure, as with a real request.
        platform::RunLoop::main().post(fail);
        return;
    }
    const platform::net::Form form{{"account", platform::settings::string("sms.account")},
                                   {"password", platform::settings::string("sms.password")},
                                   {"mobile", mobileNumber},
                                   {"content", content}};
    auto client = platform::net::HttpClient::create(gateway);
    // Both handlers hold the client, which keeps it alive after this method returns and until the
    // handlers are released.
    client->postFormRaw(
        kGatewayPath, form,
        [self, client, verification](const platform::net::HttpResponse& response) {
            // A body that cannot be parsed still counts as an answer: the delegate gets the result
            // callback with nothing in it, not the failure callback.
            const GatewayReply reply = parseGatewayReply(response.body);
            platform::logLine("net", "count : " + std::to_string(reply.childCount));
            if (reply.code) platform::logLine("net", "code --> " + *reply.code);
            if (reply.msg) platform::logLine("net", "msg --> " + *reply.msg);
            auto d = self->delegate_.lock();
            if (verification) {
                if (d && d->respondsTo(Method::SendSmsAuthCodeWithResultCode)) {
                    // The verification callback receives the two values as they are, so it can
                    // tell a missing one from an empty one. The plain message callback below gets
                    // "" for a missing value.
                    d->sendSmsAuthCodeWithResultCode(reply.code, reply.msg);
                }
            } else if (d && d->respondsTo(Method::SendSmsToMobileNumberWithResultCode)) {
                d->sendSmsToMobileNumberWithResultCode(reply.code.value_or(""), reply.msg.value_or(""));
            }
        },
        [client, fail](const platform::Error& e) {
            platform::logLine("net", "SMS gateway failed: " + e.message);
            fail();
        });
}

void TSRMeHttpRequest::getUserShortInviteUrl() {
    const std::string service = platform::settings::string("shortener.baseUrl");
    auto client = platform::net::HttpClient::create(service);
    // The handlers hold the client but not this object, so the request can finish after this
    // object has gone. The delegate is not told of either outcome.
    client->postForm(
        "create.php", {{"url", TSRSystemInfoTool::getUserInviteUrl()}},
        [client](const platform::net::HttpResponse&, const nlohmann::json& reply) {
            (void)platform::json::text(reply, "tinyurl");   // nobody keeps it: the profile reply stores its own
        },
        [client, service](const platform::Error&) { platform::logLine("net", service + "create.php failed"); });
}
