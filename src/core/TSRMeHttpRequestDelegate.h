/*
 * Declares the receiving end of the member API client: an enumeration with a value for each
 * callback, and a class of virtual callbacks whose default bodies do nothing. An owner derives
 * from the class, overrides the callbacks it wants and names the same ones in respondsTo(). The
 * enumerator and the override are separate declarations that the compiler does not tie together,
 * so they have to be kept in step by hand. No callback carries the arguments of the request it
 * answers, and the class holds no state, so an owner that must match replies to requests keeps
 * that record itself.
 */
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// The owner of a TSRMeHttpRequest. Every callback is optional: the request calls one only when
// respondsTo() names it, so an owner lists exactly the methods it overrides. Each operation has
// a "WithResultBody" callback, given the reply's "resultBody" whatever its "resultCode" (the
// owner tests the code), and a "Failed" callback (no body, or a transport failure). The two
// SMS-gateway operations report the gateway's own code and message instead of a body.
// Main thread.
class TSRMeHttpRequestDelegate {
public:
    // Each enumerator is the callback's name with its first letter in upper case: RegistFailed
    // stands for registFailed(). A new callback needs both an enumerator here and a virtual method
    // below. The values are implicit, so one inserted in the middle shifts the numbers of all that
    // follow it.
    enum class Method {
        RegistWithResultBody, RegistFailed,
        LoginWithResultBody, LoginFailed,
        ShareTessaroWithResultBody, ShareTessaroFailed,
        LoadRecommendationWithResultBody, LoadRecommendationFailed,
        UpdateUserProfileWithResultBody, UpdateUserProfileFailed,
        LoadMyProfileWithResultBody, LoadMyProfileFailed,
        SignInWithResultBody, SignInFailed,
        JudgeUserIsSignWithResultBody, JudgeUserIsSignFailed,
        BuyVIPServiceWithResultBody, BuyVIPServiceFailed,
        RechargeWithResultBody, RechargeFailed,
        RebindMobileNumberWithResultBody, RebindMobileNumberFailed,
        SendSmsAuthCodeWithResultCode, SendSmsAuthCodeFailed,
        SendSmsToMobileNumberWithResultCode, SendSmsToMobileNumberFailed,
        LoadRecentAccessFriendListWithResultBody, LoadRecentAccessFriendListFailed,
        AppFeedBackWithResultBody, AppFeedBackFailed,
        VersionUpdateWithResultBody, VersionUpdateFailed,
        LoadAnnouncementWithResultBody, LoadAnnouncementFailed,
        PwdChangeWithResultBody, PwdChangeFailed,
        SendValidateNumByTessaroServerWithResultBody, SendValidateNumByTessaroServerFailed,
        CheckMobileAndVerifyWithResultBody, CheckMobileAndVerifyFailed,
        ApplyAlipayWithResultBody, ApplyAlipayFailed,
        LoadAgencyListWithResultBody, LoadAgencyListFailed,
        LoadExchangelistWithResultBody, LoadExchangelistFailed,
        LoadDepositlistWithResultBody, LoadDepositlistFailed,
        LoadCommissionMainViewWithResultBody, LoadCommissionMainViewFailed,
        ExchangeMineTicketWithResultBody, ExchangeMineTicketFailed,
        WithDrawDepositeWithResultBody, WithDrawDepositeFailed,
    };

    virtual ~TSRMeHttpRequestDelegate() = default;
    // The default names nothing, so a derived class that overrides callbacks but not this method
    // compiles and is never called back. Name both halves of a pair: an owner that returns true
    // for LoginWithResultBody alone does not hear of a login that failed in transport.
    virtual bool respondsTo(Method) const { return false; }

    // The body is lent by const reference, so copy whatever must outlive the call. Look fields up
    // with contains(), find() or value(): on a const nlohmann::json object, operator[] with a
    // missing key is undefined behaviour.
    virtual void registWithResultBody(const nlohmann::json& body) {}
    virtual void registFailed() {}
    virtual void loginWithResultBody(const nlohmann::json& body) {}
    virtual void loginFailed() {}
    virtual void shareTessaroWithResultBody(const nlohmann::json& body) {}
    virtual void shareTessaroFailed() {}
    virtual void loadRecommendationWithResultBody(const nlohmann::json& body) {}
    virtual void loadRecommendationFailed() {}
    virtual void updateUserProfileWithResultBody(const nlohmann::json& body) {}
    virtual void updateUserProfileFailed() {}
    virtual void loadMyProfileWithResultBody(const nlohmann::json& body) {}
    virtual void loadMyProfileFailed() {}
    virtual void signInWithResultBody(const nlohmann::json& body) {}
    virtual void signInFailed() {}
    virtual void judgeUserIsSignWithResultBody(const nlohmann::json& body) {}
    virtual void judgeUserIsSignFailed() {}
    virtual void buyVIPServiceWithResultBody(const nlohmann::json& body) {}
    virtual void buyVIPServiceFailed() {}
    virtual void rechargeWithResultBody(const nlohmann::json& body) {}
    virtual void rechargeFailed() {}
    virtual void rebindMobileNumberWithResultBody(const nlohmann::json& body) {}
    virtual void rebindMobileNumberFailed() {}
    // The gateway's "code" and "msg"; nullopt for what its reply lacks.
    virtual void sendSmsAuthCodeWithResultCode(const std::optional<std::string>& resultCode,
                                               const std::optional<std::string>& promptMsg) {}
    // An owner of the callback above should test the optionals before it reads them with *.
    // Comparing one directly with a text is fine, as nullopt equals no text.
    virtual void sendSmsAuthCodeFailed() {}
    // The gateway's "code" and "msg"; an empty text for what its reply lacks.
    virtual void sendSmsToMobileNumberWithResultCode(const std::string& resultCode, const std::string& promptMsg) {}
    virtual void sendSmsToMobileNumberFailed() {}
    virtual void loadRecentAccessFriendListWithResultBody(const nlohmann::json& body) {}
    virtual void loadRecentAccessFriendListFailed() {}
    virtual void appFeedBackWithResultBody(const nlohmann::json& body) {}
    virtual void appFeedBackFailed() {}
    virtual void versionUpdateWithResultBody(const nlohmann::json& body) {}
    virtual void versionUpdateFailed() {}
    virtual void loadAnnouncementWithResultBody(const nlohmann::json& body) {}
    virtual void loadAnnouncementFailed() {}
    virtual void pwdChangeWithResultBody(const nlohmann::json& body) {}
    virtual void pwdChangeFailed() {}
    virtual void sendValidateNumByTessaroServerWithResultBody(const nlohmann::json& body) {}
    virtual void sendValidateNumByTessaroServerFailed() {}
    virtual void checkMobileAndVerifyWithResultBody(const nlohmann::json& body) {}
    virtual void checkMobileAndVerifyFailed() {}
    virtual void applyAlipayWithResultBody(const nlohmann::json& body) {}
    virtual void applyAlipayFailed() {}
    // The page that was asked for is not passed back. An owner that requests page 2 while page 1
    // is still pending has to keep track of which reply it is handling.
    virtual void loadAgencyListWithResultBody(const nlohmann::json& body) {}
    virtual void loadAgencyListFailed() {}
    virtual void loadExchangelistWithResultBody(const nlohmann::json& body) {}
    virtual void loadExchangelistFailed() {}
    virtual void loadDepositlistWithResultBody(const nlohmann::json& body) {}
    virtual void loadDepositlistFailed() {}
    virtual void loadCommissionMainViewWithResultBody(const nlohmann::json& body) {}
    virtual void loadCommissionMainViewFailed() {}
    virtual void exchangeMineTicketWithResultBody(const nlohmann::json& body) {}
    // A transport failure does not prove that the server did nothing, since the reply may be lost
    // after the exchange was carried out. Reload the balance before offering a second try; the
    // same goes for the withdrawal, recharge and VIP purchase failures.
    virtual void exchangeMineTicketFailed() {}
    virtual void withDrawDepositeWithResultBody(const nlohmann::json& body) {}
    virtual void withDrawDepositeFailed() {}
};
