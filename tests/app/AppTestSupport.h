/*
 * Gives tests of the member API a recording delegate and a fixture with a local server. The
 * fixture starts the server and points the base URLs in the settings at it. A test then makes a
 * request with a probe as its delegate, runs the loop until the probe has an entry, and checks the
 * recorded name and payload.
 */
#pragma once

#include "tests/core/CoreTest.h"

#include "app/TSRMeHttpRequest.h"

#include "platform/testing/FixtureServer.h"

#include <memory>
#include <string>
#include <vector>

// A member-API owner that answers every callback and records what it got.
class MeProbe : public TSRMeHttpRequestDelegate {
public:
    // Callback names in order of arrival; a failure adds the suffix "Failed". A login success
    // followed by a failed registration leaves {"login", "registFailed"}, with lastBody still
    // holding the login's body.
    std::vector<std::string> calls;
    nlohmann::json lastBody;
    // Shared by both SMS callbacks, so the later one overwrites the earlier. Empty until one
    // arrives, or when sendSmsAuthCode passes no code.
    std::optional<std::string> smsCode;
    std::optional<std::string> smsMsg;

    bool respondsTo(Method) const override { return true; }
    // True from the first callback on, success or failure. Nothing here clears calls, so waiting
    // for a second answer on the same probe needs a check on its size.
    bool done() const { return !calls.empty(); }

    void registWithResultBody(const nlohmann::json& b) override { body("regist", b); }
    void registFailed() override { calls.push_back("registFailed"); }
    void loginWithResultBody(const nlohmann::json& b) override { body("login", b); }
    void loginFailed() override { calls.push_back("loginFailed"); }
    void updateUserProfileWithResultBody(const nlohmann::json& b) override { body("updateUserProfile", b); }
    void updateUserProfileFailed() override { calls.push_back("updateUserProfileFailed"); }
    void rechargeWithResultBody(const nlohmann::json& b) override { body("recharge", b); }
    void versionUpdateWithResultBody(const nlohmann::json& b) override { body("versionUpdate", b); }
    void versionUpdateFailed() override { calls.push_back("versionUpdateFailed"); }
    void judgeUserIsSignWithResultBody(const nlohmann::json& b) override { body("judgeUserIsSign", b); }
    void judgeUserIsSignFailed() override { calls.push_back("judgeUserIsSignFailed"); }
    void sendSmsAuthCodeWithResultCode(const std::optional<std::string>& c, const std::optional<std::string>& m) override {
        calls.push_back("sendSmsAuthCode");
        smsCode = c;
        smsMsg = m;
    }
    void sendSmsAuthCodeFailed() override { calls.push_back("sendSmsAuthCodeFailed"); }
    void sendSmsToMobileNumberWithResultCode(const std::string& c, const std::string& m) override {
        calls.push_back("sendSmsToMobileNumber");
        smsCode = c;
        smsMsg = m;
    }
    void sendSmsToMobileNumberFailed() override { calls.push_back("sendSmsToMobileNumberFailed"); }

private:
    void body(const char* name, const nlohmann::json& b) {
        calls.push_back(name);
        lastBody = b;
    }
};

// An app test with a loopback server standing in for the application server, the SMS
// gateway and the URL shortener.
class AppRequestTest : public CoreTest {
protected:
    AppRequestTest() {
        // EXPECT lets the constructor run on after a failed start; ASSERT cannot be used here, as
        // it returns from the function.
        EXPECT_TRUE(server_.start());
        platform::settings::set("api.baseUrl", server_.url("/api/"));
        platform::settings::set("shortener.baseUrl", server_.url("/short/"));
        platform::settings::set("sms.baseUrl", server_.url("/gw/"));
        platform::settings::set("sms.account", "acct");
        platform::settings::set("sms.password", "gwpass");
    }
    ~AppRequestTest() override { server_.stop(); }

    // Wraps a body as a success reply: {"a": 1} becomes
    // {"resultBody":{"a":1},"standardCode":"0","standardMsg":""}.
    static std::string envelope(const nlohmann::json& body) {
        return nlohmann::json{{"standardCode", "0"}, {"standardMsg", ""}, {"resultBody", body}}.dump();
    }

    std::shared_ptr<TSRMeHttpRequest> makeRequest(const std::shared_ptr<TSRMeHttpRequestDelegate>& owner) {
        auto r = std::make_shared<TSRMeHttpRequest>();
        r->setDelegate(owner);
        return r;
    }

    // Gives up after five seconds, so check the result before reading what the probe recorded.
    bool waitFor(const std::function<bool()>& done) { return loop_.runUntil(done, std::chrono::seconds(5)); }

    platform::testing::FixtureServer server_;
};
