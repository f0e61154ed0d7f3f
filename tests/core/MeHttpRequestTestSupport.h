/*
 * Lets tests of member requests run against a local server and read back which callbacks came. The
 * fixture points the shortener and SMS settings at its loopback server, then builds requests that
 * report to a given delegate. A probe used as that delegate logs each callback under its method
 * name, with the JSON body where there is one.
 */
#pragma once

#include "tests/core/CoreTest.h"

#include "core/TSRMeHttpRequest.h"

#include "platform/testing/ApiServerTest.h"
#include "platform/testing/RecordingProbe.h"

#include <memory>
#include <optional>
#include <string>

// An owner of member-API requests that implements every callback and records what it hears;
// the SMS gateway's code and message are kept as they came.
class MeProbe : public platform::testing::RecordingProbe<TSRMeHttpRequestDelegate> {
public:
    // Both SMS callbacks write this pair, so it holds the latest answer only. An empty value can
    // mean that no callback came or that the callback passed nullopt; the recorded call tells them
    // apart.
    std::optional<std::string> smsCode;
    std::optional<std::string> smsMsg;

    // `__func__` is the bare method name, so the entry is logged as "registWithResultBody", and
    // renaming a callback changes what tests see.
    void registWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void registFailed() override { record(__func__); }
    void loginWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void loginFailed() override { record(__func__); }
    void updateUserProfileWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void updateUserProfileFailed() override { record(__func__); }
    void signInWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void judgeUserIsSignWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void judgeUserIsSignFailed() override { record(__func__); }
    void rechargeWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void rebindMobileNumberWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void sendSmsAuthCodeWithResultCode(const std::optional<std::string>& c, const std::optional<std::string>& m) override {
        smsCode = c;
        smsMsg = m;
        // Only the name is recorded here; the code and message, either of which may be nullopt,
        // are read from the fields.
        record(__func__);
    }
    void sendSmsAuthCodeFailed() override { record(__func__); }
    void sendSmsToMobileNumberWithResultCode(const std::string& c, const std::string& m) override {
        smsCode = c;
        smsMsg = m;
        // Here both strings are always present, so they go into the record as well as the fields.
        record(__func__, c, m);
    }
    void sendSmsToMobileNumberFailed() override { record(__func__); }
    void appFeedBackWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void appFeedBackFailed() override { record(__func__); }
    void versionUpdateWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void versionUpdateFailed() override { record(__func__); }
    void loadAnnouncementWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void pwdChangeWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void sendValidateNumByTessaroServerWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void checkMobileAndVerifyWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
};

// An app test with a loopback server standing in for the application server, the SMS
// gateway and the URL shortener.
class AppRequestTest : public platform::testing::ApiServerTest<CoreTest> {
protected:
    AppRequestTest() {
        // The base class has already built `server_` when this body runs, so its URLs can be used
        // before any test body starts.
        platform::settings::set("shortener.baseUrl", server_.url("/short/"));
        platform::settings::set("sms.baseUrl", server_.url("/gw/"));
        platform::settings::set("sms.account", "acct");
        platform::settings::set("sms.password", "gwpass");
    }

    std::shared_ptr<TSRMeHttpRequest> makeRequest(const std::shared_ptr<TSRMeHttpRequestDelegate>& owner) {
        auto r = std::make_shared<TSRMeHttpRequest>();
        // The delegate is set before the request is handed out, so no call a test makes on it can
        // precede its listener.
        r->setDelegate(owner);
        return r;
    }
};
