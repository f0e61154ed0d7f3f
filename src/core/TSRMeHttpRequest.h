#pragma once

#include "core/DelegatingHttpRequest.h"
#include "core/TSRMeHttpRequestDelegate.h"
#include "core/TSRUserElement.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The member API client: one method per account, sign-in and wallet operation of the
// application server, plus two operations of the outside SMS gateway and the short invite
// address. Each server operation posts "mod", its fields, "clientType" and "clientVersion" to
// its script; the reply's body goes to the delegate's "WithResultBody" callback whatever its
// "resultCode", no body or a failed post to the "Failed" callback. Only the login and the
// profile update keep local state of their own (the session, the own nickname and avatar), and
// they do so even when the owner has gone. The delegate is read when the reply arrives.
// Made with std::make_shared; a pending reply keeps the object alive. Main thread.
class TSRMeHttpRequest final : public DelegatingHttpRequest<TSRMeHttpRequest, TSRMeHttpRequestDelegate> {
public:
    using Delegate = TSRMeHttpRequestDelegate;

    // --- account operations (member.php) ---
    // "reg": the inviter's user id, the mobile number, the password as typed, the nickname and
    // the code that the server sent through "checkuid".
    void registWithUserId(const std::string& userId, const std::string& mobileNumber, const std::string& userPassword,
                          const std::string& userNickName, const std::string& verifycode);
    // "login": the account (user id or mobile number) and the MD5 of the password. On
    // "resultCode" "0" the session is stored before the callback.
    void loginWithUserAccount(const std::string& userAccount, const std::string& password);
    // "updateuinfo", multipart, with the record's set fields and its new avatar image if any
    // (JPEG at kAvatarJpegQuality); once it took, the avatar is kept as the own (keepOwnAvatar).
    // A record without a user id sends nothing and calls nothing back (an order it carries fails).
    void updateUserProfileWithUserElement(const TSRUserElement& element);
    static constexpr double kAvatarJpegQuality = 0.05;
    // Writes the JPEG as the logged-in member's own avatar file; a failure is logged.
    static void keepOwnAvatar(const std::string& jpeg);
    void rebindMobileNumberWithUserId(const std::string& userId, const std::string& mobileNumber);
    // "editpwd": both passwords as typed.
    void pwdChangeWithOldPwd(const std::string& oldPwd, const std::string& newPwd, const std::string& userId,
                             const std::string& mobile, const std::string& verifyCode);
    // "checkuid": the server texts a code to `mobile`.
    void sendValidateNumByTessaroServer(const std::string& mobile);
    // "checkuidandverify".
    void checkWithMobile(const std::string& mobile, const std::string& verifycode);
    // "version": the client's own version.
    void versionUpdateWithVersion(const std::string& version);

    // --- other operations ---
    void shareTessaroWithUserId(const std::string& userId, const std::string& sharePlatform);
    void loadRecommendationWithUserId(const std::string& userId);
    void loadMyProfileWithUserId(const std::string& userId);
    void signInWithUserId(const std::string& userId);
    void judgeUserIsSignWithUserId(const std::string& userId);
    // "buyvip" on fruit.php; the fields go in the order the server reads them, "targetUserId"
    // after "moneyAmount".
    void buyVIPServiceWithUserId(const std::string& userId, const std::string& targetUserId,
                                 const std::string& vipType, const std::string& paymentMode, const std::string& buyer,
                                 const std::string& moneyAmount, const std::string& status);
    // "recharge": type "1" sends the card id; type "2" the fruit number, the order id as
    // "buyer", the status and the amount; any other type nothing further.
    void rechargeWithUserId(const std::string& userId, const std::string& rechargeType, const std::string& cardId,
                            const std::string& tessaroNumber, const std::string& orderId,
                            const std::string& moneyAmount, const std::string& status);
    void loadRecentAccessFriendListWithUserId(const std::string& userId, const std::string& oldestTime);
    void appFeedBackWithUserId(const std::string& userId, const std::string& feedBackContent);
    void loadTessaroAnnounce();
    void loadAgencyListWithPage(const std::string& page);
    void loadExchangelistWithUid(const std::string& uid, const std::string& page);
    void loadCommissionMainViewWithUid(const std::string& uid);
    void loadDepositlistWithUid(const std::string& uid, const std::string& page);
    void applyAlipayWithUserId(const std::string& userId, const std::string& alipay,
                               const std::string& alipayRealName);
    // "exchange" and "deposit" send the session's user id as "uid".
    void exchangeMineTicketWithAmount(const std::string& amount);
    void withDrawDepositeWithAmount(const std::string& amount);

    // --- SMS gateway and URL shortener (settings "sms.*" and "shortener.baseUrl") ---
    // Makes a fresh four-digit verification code, texts it to `mobileNumber` and returns it at
    // once; the gateway's answer reaches sendSmsAuthCodeWithResultCode or sendSmsAuthCodeFailed.
    // The code is never written to the log.
    std::string sendSmsAuthCodeToMobileNumber(const std::string& mobileNumber);
    // Texts `content`; returns an empty text at once.
    std::string sendSmsToMobileNumber(const std::string& mobileNumber, const std::string& content);
    // Asks the shortener for the short form of the user's invite address; the answer is not kept.
    void getUserShortInviteUrl();

    // Four characters '1' to '9' from the system's cryptographic random source.
    static std::string makeVerificationCode();
    // The verification text that carries `code`.
    static std::string verificationText(const std::string& code);
    // The gateway's XML reply: the texts of the root's "code" and "msg" children (the last of
    // each name wins); both absent when the reply is not UTF-8 or not XML.
    struct GatewayReply {
        std::optional<std::string> code;
        std::optional<std::string> msg;
        int childCount = 0;
    };
    static GatewayReply parseGatewayReply(std::string_view bytes);

private:
    void sendSms(const std::string& mobileNumber, const std::string& content, bool verification);
};
