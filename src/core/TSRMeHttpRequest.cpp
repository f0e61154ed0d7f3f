/*
 * Sends the member, profile, payment and SMS requests and hands their outcomes to a delegate. Most
 * methods only build a form and give it to send() with a script, an operation name and two pairs,
 * one for a reply and one for a failure, each a Method value beside its Delegate member. Login
 * adds a step that stores the session, and the profile update uses postMultipart() because it may
 * carry a picture. SMS messages go to a gateway named in the settings, whose XML reply is parsed
 * here. The short-link request tells no delegate.
 */
#include "core/TSRMeHttpRequest.h"

#include "core/ReplyCode.h"
#include "core/TSRFileManagerTools.h"
#include "core/TSRStringTools.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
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
// Unlike the scripts above, this path is posted to the sms.baseUrl address and carries its method
// in its own query.
constexpr const char* kGatewayPath = "webservice/sms.php?method=Submit";

// A value the reply is expected to carry; a missing or empty one never replaces what is stored.
std::optional<std::string> presentText(const nlohmann::json& body, const char* key) {
    auto v = platform::json::text(body, key);
    if (!v || v->empty()) return std::nullopt;
    return v;
}

// One random digit 1-9; bytes at or above 252 are drawn again so every digit is equally likely.
char randomDigit() {
    // 252 is 28 times 9, so the bytes 0 to 251 give each digit exactly 28 times: 10 gives '2' and
    // 251 gives '9'. Without the redraw, 252 to 255 would make '1' to '4' likelier than the rest.
    for (;;) {
        unsigned char b = 0;
        // RAND_bytes() returns 1 only on success. Otherwise the byte comes from random_device and
        // still has to pass the range test below.
        if (RAND_bytes(&b, 1) != 1) {
            std::random_device device;   // the kernel's random source
            b = static_cast<unsigned char>(device());
        }
        if (b < 252) return static_cast<char>('1' + b % 9);
    }
}

}  // namespace

// --- account operations ---

void TSRMeHttpRequest::registWithUserId(const std::string& userId, const std::string& mobileNumber,
                                        const std::string& userPassword, const std::string& userNickName,
                                        const std::string& verifycode) {
    send(kMember, "reg",
         {{"userId", userId},
          {"mobileNumber", mobileNumber},
          {"userPassword", userPassword},
          {"userNickName", userNickName},
          {"verifycode", verifycode}},
         {Method::RegistWithResultBody, &Delegate::registWithResultBody},
         {Method::RegistFailed, &Delegate::registFailed});
}

void TSRMeHttpRequest::loginWithUserAccount(const std::string& userAccount, const std::string& password) {
    // Callers pass the password as typed; a digest passed in would be hashed a second time.
    send(kMember, "login", {{"userAccount", userAccount}, {"password", TSRStringTools::md5(password)}},
         {Method::LoginWithResultBody, &Delegate::loginWithResultBody},
         {Method::LoginFailed, &Delegate::loginFailed}, [](const nlohmann::json& body) {
             // The id and the ePwd are taken over one by one, each only when the reply has a
             // non-empty text for it, so a reply without userId leaves the earlier id in place.
             // synchronize() comes last so that it follows every value set here.
             auto& defaults = platform::UserDefaults::standard();
             defaults.setString("login_status", "1");
             if (auto userId = presentText(body, "userId")) TSRSystemInfoTool::setCurrentLoginUserId(*userId);
             if (auto ePwd = presentText(body, "ePwd")) (void)TSRSystemInfoTool::setUserEPwd(*ePwd);
             (void)defaults.synchronize();
         });
}

// Saves the picture under the session user's avatar path. A refused path is turned into the same
// kind of failed Result as a failed write, so one log line covers both, and the caller is not
// told.
void TSRMeHttpRequest::keepOwnAvatar(const std::string& jpeg) {
    auto path = TSRFileManagerTools::pathForCurrentLoginUserAvatar();
    auto written = path ? platform::files::writeAtomically(*path, jpeg) : platform::Result<void>(path.error());
    if (!written) platform::logLine("net", "avatar not saved: " + written.error().message);
}

// Posts the fields the element has set. An unset one is left out of the form, while one holding an
// empty string is still sent, as an empty value. An element with only userId and userCity
// therefore posts two fields and no file.
void TSRMeHttpRequest::updateUserProfileWithUserElement(const TSRUserElement& element) {
    // The user id is the one required field; without it the call ends before a form is built or a
    // picture encoded.
    if (!element.userId) {
        refuseCarried();
        return;
    }
    platform::net::Form fields{{"userId", *element.userId}};
    // Pairs each form key with a pointer to the element's member, so nothing is copied until a set
    // value goes into the form. A new optional field needs only a row here.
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
        // One star follows the pointer and tests whether a value is set; the second reads that
        // value.
        if (*value) fields.emplace_back(name, **value);
    }

    std::optional<std::string> avatarJpeg;
    std::vector<platform::net::FilePart> files;
    if (element.avatarFile) {
        // A picture that cannot be encoded costs only the picture: the other fields are still
        // posted, and avatarJpeg stays empty, so the reply handler leaves the stored avatar alone.
        // When it can be, the bytes uploaded are the same ones kept on disk later.
        if (auto jpeg = element.avatarFile->jpegData(kAvatarJpegQuality)) {
            avatarJpeg = *jpeg;
            files.push_back(platform::net::FilePart{"avatarFile", "avatarFile.jpg", "image/jpeg", *jpeg});
        } else {
            platform::logLine("net", "the new avatar could not be encoded: " + jpeg.error().message);
        }
    }

    // Copied because the reply handler may run after this call has returned, when the caller's
    // element may be gone.
    const auto nickName = element.userNickName;
    postMultipart(
        kMember, "updateuinfo", std::move(fields), files,
        [nickName, avatarJpeg](TSRMeHttpRequest& me, const nlohmann::json& body) {
            // The reply holds the user's personal data: only its code goes to the log.
            platform::logLine("net", "updateuinfo resultCode: " + replyCode(body).value_or(""));
            // The stored nickname and avatar change only after the server accepted the update, and
            // only where the request carried them. They are written before the delegate is told,
            // so it already finds the new values. A refused update reaches the same delegate
            // method, which has to read the code in the body.
            if (replySucceeded(body)) {
                if (nickName) platform::UserDefaults::standard().setString("login_userNickName", *nickName);
                if (avatarJpeg) keepOwnAvatar(*avatarJpeg);
            }
            me.tell(Method::UpdateUserProfileWithResultBody, &Delegate::updateUserProfileWithResultBody, body);
        },
        [](TSRMeHttpRequest& me) {
            platform::logLine("net", "error: updateuinfo failed");
            me.tell(Method::UpdateUserProfileFailed, &Delegate::updateUserProfileFailed);
        });
}

void TSRMeHttpRequest::rebindMobileNumberWithUserId(const std::string& userId, const std::string& mobileNumber) {
    send(kMember, "updatemobile", {{"userId", userId}, {"mobileNumber", mobileNumber}},
         {Method::RebindMobileNumberWithResultBody, &Delegate::rebindMobileNumberWithResultBody},
         {Method::RebindMobileNumberFailed, &Delegate::rebindMobileNumberFailed});
}

void TSRMeHttpRequest::pwdChangeWithOldPwd(const std::string& oldPwd, const std::string& newPwd,
                                           const std::string& userId, const std::string& mobile,
                                           const std::string& verifyCode) {
    // The form key is "verifycode", all in lower case, although the parameter is spelled
    // verifyCode.
    send(kMember, "editpwd",
         {{"userId", userId}, {"oldPwd", oldPwd}, {"newPwd", newPwd}, {"mobile", mobile}, {"verifycode", verifyCode}},
         {Method::PwdChangeWithResultBody, &Delegate::pwdChangeWithResultBody},
         {Method::PwdChangeFailed, &Delegate::pwdChangeFailed});
}

void TSRMeHttpRequest::sendValidateNumByTessaroServer(const std::string& mobile) {
    // The number goes under "mobile" here, in checkuidandverify and in editpwd, but under
    // "mobileNumber" in reg and updatemobile; the keys are not interchangeable.
    send(kMember, "checkuid", {{"mobile", mobile}},
         {Method::SendValidateNumByTessaroServerWithResultBody,
          &Delegate::sendValidateNumByTessaroServerWithResultBody},
         {Method::SendValidateNumByTessaroServerFailed, &Delegate::sendValidateNumByTessaroServerFailed});
}

void TSRMeHttpRequest::checkWithMobile(const std::string& mobile, const std::string& verifycode) {
    send(kMember, "checkuidandverify", {{"mobile", mobile}, {"verifycode", verifycode}},
         {Method::CheckMobileAndVerifyWithResultBody, &Delegate::checkMobileAndVerifyWithResultBody},
         {Method::CheckMobileAndVerifyFailed, &Delegate::checkMobileAndVerifyFailed});
}

void TSRMeHttpRequest::versionUpdateWithVersion(const std::string& version) {
    // Only the version is the caller's choice; platformType is the same in every request.
    send(kMember, "version", {{"platformType", "1"}, {"version", version}},
         {Method::VersionUpdateWithResultBody, &Delegate::versionUpdateWithResultBody},
         {Method::VersionUpdateFailed, &Delegate::versionUpdateFailed});
}

// --- other operations ---

void TSRMeHttpRequest::shareTessaroWithUserId(const std::string& userId, const std::string& sharePlatform) {
    send(kMember, "share", {{"userId", userId}, {"sharePlatform", sharePlatform}},
         {Method::ShareTessaroWithResultBody, &Delegate::shareTessaroWithResultBody},
         {Method::ShareTessaroFailed, &Delegate::shareTessaroFailed});
}

void TSRMeHttpRequest::loadRecommendationWithUserId(const std::string& userId) {
    send(kMember, "commend", {{"userId", userId}},
         {Method::LoadRecommendationWithResultBody, &Delegate::loadRecommendationWithResultBody},
         {Method::LoadRecommendationFailed, &Delegate::loadRecommendationFailed});
}

void TSRMeHttpRequest::loadMyProfileWithUserId(const std::string& userId) {
    send(kFriend, "myinfo", {{"userId", userId}},
         {Method::LoadMyProfileWithResultBody, &Delegate::loadMyProfileWithResultBody},
         {Method::LoadMyProfileFailed, &Delegate::loadMyProfileFailed});
}

void TSRMeHttpRequest::signInWithUserId(const std::string& userId) {
    // Signing in and asking whether the user has signed in are the same server operation, told
    // apart only by the "operation" field. Each has its own delegate pair, so the receiver knows
    // which question a reply answers.
    send(kFriend, "signin", {{"userId", userId}, {"operation", "sign"}},
         {Method::SignInWithResultBody, &Delegate::signInWithResultBody},
         {Method::SignInFailed, &Delegate::signInFailed});
}

void TSRMeHttpRequest::judgeUserIsSignWithUserId(const std::string& userId) {
    // With "sign" in place of "check" this query would ask for a sign-in.
    send(kFriend, "signin", {{"userId", userId}, {"operation", "check"}},
         {Method::JudgeUserIsSignWithResultBody, &Delegate::judgeUserIsSignWithResultBody},
         {Method::JudgeUserIsSignFailed, &Delegate::judgeUserIsSignFailed});
}

void TSRMeHttpRequest::buyVIPServiceWithUserId(const std::string& userId, const std::string& targetUserId,
                                               const std::string& vipType, const std::string& paymentMode,
                                               const std::string& buyer, const std::string& moneyAmount,
                                               const std::string& status) {
    // All seven parameters are strings, so two swapped arguments still compile. The order here
    // also differs from the signature, where targetUserId comes second; the keys, not the
    // positions, tie each value to its meaning.
    send(kFruit, "buyvip",
         {{"userId", userId},
          {"vipType", vipType},
          {"paymentMode", paymentMode},
          {"buyer", buyer},
          {"moneyAmount", moneyAmount},
          {"targetUserId", targetUserId},
          {"status", status}},
         {Method::BuyVIPServiceWithResultBody, &Delegate::buyVIPServiceWithResultBody},
         {Method::BuyVIPServiceFailed, &Delegate::buyVIPServiceFailed});
}

// The type decides which arguments are sent. Type "1" adds only cardId, and type "2" adds
// tessaroNumber, orderId, status and moneyAmount but no cardId. With another type just userId and
// rechargeType go out, and the remaining arguments are dropped silently.
void TSRMeHttpRequest::rechargeWithUserId(const std::string& userId, const std::string& rechargeType,
                                          const std::string& cardId, const std::string& tessaroNumber,
                                          const std::string& orderId, const std::string& moneyAmount,
                                          const std::string& status) {
    platform::net::Form fields{{"userId", userId}, {"rechargeType", rechargeType}};
    if (rechargeType == "1") {
        fields.emplace_back("cardId", cardId);
    } else if (rechargeType == "2") {
        fields.emplace_back("tessaroNumber", tessaroNumber);
        // The order id travels under the key "buyer", which in buyvip carries the buyer argument.
        fields.emplace_back("buyer", orderId);
        fields.emplace_back("status", status);
        fields.emplace_back("moneyAmount", moneyAmount);
    }
    send(kFruit, "recharge", std::move(fields),
         {Method::RechargeWithResultBody, &Delegate::rechargeWithResultBody},
         {Method::RechargeFailed, &Delegate::rechargeFailed});
}

void TSRMeHttpRequest::loadRecentAccessFriendListWithUserId(const std::string& userId, const std::string& oldestTime) {
    // No position in the list is kept here: the caller supplies oldestTime for each request.
    send(kMember, "getvisits", {{"userId", userId}, {"oldestTime", oldestTime}},
         {Method::LoadRecentAccessFriendListWithResultBody, &Delegate::loadRecentAccessFriendListWithResultBody},
         {Method::LoadRecentAccessFriendListFailed, &Delegate::loadRecentAccessFriendListFailed});
}

void TSRMeHttpRequest::appFeedBackWithUserId(const std::string& userId, const std::string& feedBackContent) {
    send(kMember, "feedback", {{"userId", userId}, {"feedBackContent", feedBackContent}},
         {Method::AppFeedBackWithResultBody, &Delegate::appFeedBackWithResultBody},
         {Method::AppFeedBackFailed, &Delegate::appFeedBackFailed});
}

void TSRMeHttpRequest::loadTessaroAnnounce() {
    send(kMember, "announcement", {},
         {Method::LoadAnnouncementWithResultBody, &Delegate::loadAnnouncementWithResultBody},
         {Method::LoadAnnouncementFailed, &Delegate::loadAnnouncementFailed});
}

void TSRMeHttpRequest::loadAgencyListWithPage(const std::string& page) {
    // The page is text chosen by the caller and sent as it is; nothing here counts pages or checks
    // for the last one.
    send(kMember, "agencylist", {{"page", page}},
         {Method::LoadAgencyListWithResultBody, &Delegate::loadAgencyListWithResultBody},
         {Method::LoadAgencyListFailed, &Delegate::loadAgencyListFailed});
}

void TSRMeHttpRequest::loadExchangelistWithUid(const std::string& uid, const std::string& page) {
    // The list, deposit and exchange operations of this script name the user "uid", while buyvip
    // and recharge on the same script use "userId".
    send(kFruit, "exchangelist", {{"uid", uid}, {"page", page}},
         {Method::LoadExchangelistWithResultBody, &Delegate::loadExchangelistWithResultBody},
         {Method::LoadExchangelistFailed, &Delegate::loadExchangelistFailed});
}

void TSRMeHttpRequest::loadCommissionMainViewWithUid(const std::string& uid) {
    send(kFruit, "depositindex", {{"uid", uid}},
         {Method::LoadCommissionMainViewWithResultBody, &Delegate::loadCommissionMainViewWithResultBody},
         {Method::LoadCommissionMainViewFailed, &Delegate::loadCommissionMainViewFailed});
}

void TSRMeHttpRequest::loadDepositlistWithUid(const std::string& uid, const std::string& page) {
    send(kFruit, "depositlist", {{"uid", uid}, {"page", page}},
         {Method::LoadDepositlistWithResultBody, &Delegate::loadDepositlistWithResultBody},
         {Method::LoadDepositlistFailed, &Delegate::loadDepositlistFailed});
}

void TSRMeHttpRequest::applyAlipayWithUserId(const std::string& userId, const std::string& alipay,
                                             const std::string& alipayRealName) {
    send(kMember, "setalipay", {{"userId", userId}, {"alipay", alipay}, {"alipayRealName", alipayRealName}},
         {Method::ApplyAlipayWithResultBody, &Delegate::applyAlipayWithResultBody},
         {Method::ApplyAlipayFailed, &Delegate::applyAlipayFailed});
}

void TSRMeHttpRequest::exchangeMineTicketWithAmount(const std::string& amount) {
    // The user is not an argument: the id is read from the session when the call is made, so the
    // exchange is always asked for whoever is the session user at that moment.
    send(kFruit, "exchange", {{"uid", TSRSystemInfoTool::getUserId()}, {"amount", amount}},
         {Method::ExchangeMineTicketWithResultBody, &Delegate::exchangeMineTicketWithResultBody},
         {Method::ExchangeMineTicketFailed, &Delegate::exchangeMineTicketFailed});
}

void TSRMeHttpRequest::withDrawDepositeWithAmount(const std::string& amount) {
    // As in the exchange, the session supplies the uid and the caller only the amount, as text.
    send(kFruit, "deposit", {{"uid", TSRSystemInfoTool::getUserId()}, {"amount", amount}},
         {Method::WithDrawDepositeWithResultBody, &Delegate::withDrawDepositeWithResultBody},
         {Method::WithDrawDepositeFailed, &Delegate::withDrawDepositeFailed});
}

// --- SMS gateway ---

std::string TSRMeHttpRequest::makeVerificationCode() {
    // Since no digit is zero, the code runs from "1111" to "9999" and keeps its four characters
    // even if it is handled as a number.
    std::string code;
    for (int i = 0; i < 4; ++i) code += randomDigit();
    return code;
}

std::string TSRMeHttpRequest::verificationText(const std::string& code) {
    return "您的注册码是：【" + code + "】。请不要泄露给其他人。如非本人操作，可不用理会！";
}

// Reads the code and msg elements directly under the root. Empty, non-UTF-8 or malformed input
// gives a reply with neither set, not an error. For example, <r><code>2</code><msg>ok</msg></r>
// gives code "2", msg "ok" and a count of 2; with a line break before, between and after the two
// elements the count is 5, because whitespace is a node too.
TSRMeHttpRequest::GatewayReply TSRMeHttpRequest::parseGatewayReply(std::string_view bytes) {
    GatewayReply reply;
    // The parser is told below that the bytes are UTF-8, so anything else is turned away first.
    if (bytes.empty() || !platform::text::isValidUtf8(bytes)) return reply;
    // No network access and no entity expansion: the reply is data, nothing more.
    xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "sms.xml", "UTF-8",
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) return reply;
    if (xmlNodePtr root = xmlDocGetRootElement(doc)) {
        for (xmlNodePtr child = root->children; child; child = child->next) {
            // Counted before the type test, so text and comment nodes are included. The number is
            // used only in the log.
            ++reply.childCount;
            if (child->type != XML_ELEMENT_NODE || !child->name) continue;
            const std::string name = reinterpret_cast<const char*>(child->name);
            // libxml2 keeps a namespace prefix apart from the name, so this compares the local
            // name and a namespace on the reply does not matter.
            if (name != "code" && name != "msg") continue;
            // The returned buffer belongs to the caller, so it is copied into a string and
            // released with xmlFree(). An empty element gives a present but empty text, unlike a
            // missing one, and when an element is repeated the last one wins.
            xmlChar* content = xmlNodeGetContent(child);
            std::string text = content ? reinterpret_cast<const char*>(content) : "";
            if (content) xmlFree(content);
            (name == "code" ? reply.code : reply.msg) = std::move(text);
        }
    }
    // The reply holds its own copies of the texts, so nothing in it points into the tree freed
    // here.
    xmlFreeDoc(doc);
    return reply;
}

// Returns the code at once, before the gateway has answered. The caller therefore holds a code
// even when the message is later reported as failed, and must wait for the delegate to learn the
// outcome.
std::string TSRMeHttpRequest::sendSmsAuthCodeToMobileNumber(const std::string& mobileNumber) {
    const std::string code = makeVerificationCode();
    sendSms(mobileNumber, verificationText(code), true);
    return code;
}

std::string TSRMeHttpRequest::sendSmsToMobileNumber(const std::string& mobileNumber, const std::string& content) {
    sendSms(mobileNumber, content, false);
    // No code is made for a free text, so there is nothing to return; the outcome comes only
    // through the delegate.
    return "";
}

void TSRMeHttpRequest::sendSms(const std::string& mobileNumber, const std::string& content, bool verification) {
    // Chosen up front because both the missing gateway and a failed request need it. The flag
    // changes only which delegate methods are told, not what is posted.
    const Failure failed = verification ? Failure{Method::SendSmsAuthCodeFailed, &Delegate::sendSmsAuthCodeFailed}
                                        : Failure{Method::SendSmsToMobileNumberFailed, &Delegate::sendSmsToMobileNumberFailed};
    const std::string gateway = platform::settings::string("sms.baseUrl");
    // An unset address ends here as well. The caller has not yet got its return value at this
    // point, so the failure goes through failLater() instead of being called directly as in the
    // error handler below.
    if (!platform::text::isHttpUrl(gateway)) {
        platform::logLine("net", "no SMS gateway is configured");
        failLater(failed);
        return;
    }
    // The account and password are read from the settings for every message, so a changed setting
    // counts from the next one.
    const platform::net::Form form{{"account", platform::settings::string("sms.account")},
                                   {"password", platform::settings::string("sms.password")},
                                   {"mobile", mobileNumber},
                                   {"content", content}};
    auto client = platform::net::HttpClient::create(gateway);
    client->postFormRaw(
        kGatewayPath, form,
        [me = self(), client, verification](const platform::net::HttpResponse& response) {
            // An answer that is not readable XML still takes this path and is told as a result
            // without code or msg. The failure method is kept for requests that HttpClient itself
            // reports as failed.
            const GatewayReply reply = parseGatewayReply(response.body);
            platform::logLine("net", "count : " + std::to_string(reply.childCount));
            if (reply.code) platform::logLine("net", "code --> " + *reply.code);
            if (reply.msg) platform::logLine("net", "msg --> " + *reply.msg);
            if (verification) {
                // The verification result passes both optionals on, so the delegate can tell a
                // missing code from an empty one.
                me->tell(Method::SendSmsAuthCodeWithResultCode, &Delegate::sendSmsAuthCodeWithResultCode, reply.code,
                         reply.msg);
            } else {
                // Here a missing code or msg becomes an empty string, so the delegate cannot tell
                // the two apart.
                me->tell(Method::SendSmsToMobileNumberWithResultCode, &Delegate::sendSmsToMobileNumberWithResultCode,
                         reply.code.value_or(""), reply.msg.value_or(""));
            }
        },
        [me = self(), client, failed](const platform::Error& e) {
            platform::logLine("net", "SMS gateway failed: " + e.message);
            failed(*me);
        });
}

// Asks the shortening service for a short form of the session user's invite address. The answer
// changes no state and no delegate is told; a failure leaves just a log line, so a caller cannot
// wait for an outcome. The handlers hold the client but not this object, which may go away while
// the request runs.
void TSRMeHttpRequest::getUserShortInviteUrl() {
    const std::string service = platform::settings::string("shortener.baseUrl");
    auto client = platform::net::HttpClient::create(service);
    client->postForm(
        "create.php", {{"url", TSRSystemInfoTool::getUserInviteUrl()}},
        [client](const platform::net::HttpResponse&, const nlohmann::json& reply) {
            (void)platform::json::text(reply, "tinyurl");   // nobody keeps it: the profile reply stores its own
        },
        [client, service](const platform::Error&) { platform::logLine("net", service + "create.php failed"); });
}
