#pragma once

#include "CoreTest.h"

#include "core/TSRUserProfileHttpRequest.h"

#include "platform/testing/FixtureServer.h"

#include <memory>
#include <string>
#include <vector>

// A delegate that answers every callback and records what it got.
class ProbeDelegate : public TSRUserProfileHttpRequestDelegate {
public:
    std::vector<std::string> calls;
    nlohmann::json lastBody;
    std::string lastUserId;

    bool respondsTo(Method) const override { return true; }
    bool done() const { return !calls.empty(); }

    void loadUserProfileWithResultBody(const nlohmann::json& b) override { body("loadUserProfileWithResultBody", b); }
    void loadUserProfileFailed() override { calls.push_back("loadUserProfileFailed"); }
    void likeWithResultBody(const nlohmann::json& b) override { body("likeWithResultBody", b); }
    void likeFailed() override { calls.push_back("likeFailed"); }
    void followWithResultBody(const nlohmann::json& b, const std::string& userId) override {
        lastUserId = userId;
        body("followWithResultBody", b);
    }
    void followFailed() override { calls.push_back("followFailed"); }
    void cancelFollowWithResultBody(const nlohmann::json& b) override { body("cancelFollowWithResultBody", b); }
    void cancelFollowFailed() override { calls.push_back("cancelFollowFailed"); }
    void addNoteWithResultBody(const nlohmann::json& b) override { body("addNoteWithResultBody", b); }
    void addNoteFailed() override { calls.push_back("addNoteFailed"); }
    void userReportWithResultBody(const nlohmann::json& b) override { body("userReportWithResultBody", b); }
    void userReportFailed() override { calls.push_back("userReportFailed"); }
    void userRecommendWithResultBody(const nlohmann::json& b) override { body("userRecommendWithResultBody", b); }
    void addOrchardForbiddenUserWithResultBody(const nlohmann::json& b) override {
        body("addOrchardForbiddenUserWithResultBody", b);
    }
    void addCircleOfFriendsForbiddenUserWithResultBody(const nlohmann::json& b) override {
        body("addCircleOfFriendsForbiddenUserWithResultBody", b);
    }
    void addCircleOfFriendsForbiddenUserFailed() override { calls.push_back("addCircleOfFriendsForbiddenUserFailed"); }

private:
    void body(const char* name, const nlohmann::json& b) {
        calls.push_back(name);
        lastBody = b;
    }
};

// A core test with a loopback server standing in for the application server, the URL
// shortener and the avatar host.
class RequestTest : public CoreTest {
protected:
    RequestTest() {
        EXPECT_TRUE(server_.start());
        platform::settings::set("api.baseUrl", server_.url("/api/"));
        platform::settings::set("shortener.baseUrl", server_.url("/short/"));
        platform::settings::set("site.baseUrl", "https://site.test/");
        platform::settings::set("app.installUrl", "https://site.test/install");
    }
    ~RequestTest() override { server_.stop(); }

    static std::string envelope(const nlohmann::json& body) {
        return nlohmann::json{{"standardCode", "0"}, {"standardMsg", ""}, {"resultBody", body}}.dump();
    }

    std::shared_ptr<TSRUserProfileHttpRequest> makeRequest(const std::shared_ptr<ProbeDelegate>& probe) {
        auto r = std::make_shared<TSRUserProfileHttpRequest>();
        r->setDelegate(probe);
        return r;
    }

    bool waitFor(const std::function<bool()>& done) { return loop_.runUntil(done, std::chrono::seconds(5)); }

    platform::testing::FixtureServer server_;
};
