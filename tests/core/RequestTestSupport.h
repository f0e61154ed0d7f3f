/*
 * Support for tests that send profile requests and look at which callbacks come back. The fixture
 * points the settings at its loopback server, makeRequest ties a new request to a probe, and the
 * probe notes each callback with its arguments for the test to compare.
 */
#pragma once

#include "CoreTest.h"

#include "core/TSRUserProfileHttpRequest.h"

#include "platform/testing/ApiServerTest.h"
#include "platform/testing/RecordingProbe.h"

#include <memory>
#include <string>

// An owner of profile requests that implements every callback and records what it hears.
class ProbeDelegate : public platform::testing::RecordingProbe<TSRUserProfileHttpRequestDelegate> {
public:
    // __func__ is the bare name of the enclosing function, without class or parameters, so a test
    // finds a call under the callback's own spelling, and renaming a callback changes what is
    // recorded.
    void loadUserProfileWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void loadUserProfileFailed() override { record(__func__); }
    void likeWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void likeFailed() override { record(__func__); }
    // The user id is recorded after the body, so a test can also check which user the reply was
    // for.
    void followWithResultBody(const nlohmann::json& b, const std::string& userId) override {
        record(__func__, b, userId);
    }
    void followFailed() override { record(__func__); }
    void cancelFollowWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void cancelFollowFailed() override { record(__func__); }
    void addNoteWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void addNoteFailed() override { record(__func__); }
    void userReportWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void userReportFailed() override { record(__func__); }
    void userRecommendWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void addOrchardForbiddenUserWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void addCircleOfFriendsForbiddenUserWithResultBody(const nlohmann::json& b) override { record(__func__, b); }
    void addCircleOfFriendsForbiddenUserFailed() override { record(__func__); }
};

// A core test with a loopback server standing in for the application server, the URL
// shortener and the avatar host.
class RequestTest : public platform::testing::ApiServerTest<CoreTest> {
protected:
    // server_ belongs to a base class and so exists before this body asks it for a URL. The site
    // addresses use the reserved .test domain, which names no real host.
    RequestTest() {
        platform::settings::set("shortener.baseUrl", server_.url("/short/"));
        platform::settings::set("site.baseUrl", "https://site.test/");
        platform::settings::set("app.installUrl", "https://site.test/install");
    }

    // The caller keeps its own pointer to the probe to read the records; one probe may serve
    // several requests.
    std::shared_ptr<TSRUserProfileHttpRequest> makeRequest(const std::shared_ptr<ProbeDelegate>& probe) {
        auto r = std::make_shared<TSRUserProfileHttpRequest>();
        r->setDelegate(probe);
        return r;
    }
};
