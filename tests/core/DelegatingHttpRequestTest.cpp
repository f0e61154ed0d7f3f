/*
 * Checks the order and the reach of callbacks in DelegatingHttpRequest with a minimal protocol,
 * request and owner. The request's update and the owner's callbacks append to one log held by the
 * fixture, so a single comparison shows what ran and in which order. A server reply drives each
 * ping.
 */
#include "RequestTestSupport.h"

#include "core/DelegatingHttpRequest.h"

#include <memory>
#include <string>
#include <vector>

using platform::testing::FixtureReply;

namespace {

// A protocol without respondsTo(): every callback counts as implemented.
class PingDelegate {
public:
    virtual ~PingDelegate() = default;
    virtual void pingWithResultBody(const nlohmann::json& body, const std::string& tag) {}
    virtual void pingFailed() {}
};

// One operation whose update and callbacks write into one shared log, so that their order shows.
class PingRequest final : public DelegatingHttpRequest<PingRequest, PingDelegate> {
public:
    explicit PingRequest(std::vector<std::string>& log) : log_(log) {}

    void ping(const std::string& tag) {
        // The success callback is given as a member pointer with the tag bound after the body; the
        // last argument is the update, which runs on an accepted reply before the owner hears of
        // it.
        send("member.php", "ping", {{"tag", tag}}, {&PingDelegate::pingWithResultBody, tag}, {&PingDelegate::pingFailed},
             [this, tag](const nlohmann::json&) { log_.push_back("update:" + tag); });
    }

private:
    std::vector<std::string>& log_;
};

// enable_shared_from_this is what allows a weak hold to be made from a raw pointer, so the owner
// has to be created through make_shared.
class PingOwner : public PingDelegate, public std::enable_shared_from_this<PingOwner> {
public:
    explicit PingOwner(std::vector<std::string>& log) : log_(log) {}
    void pingWithResultBody(const nlohmann::json& body, const std::string& tag) override {
        log_.push_back("reply:" + tag + ":" + body.value("resultCode", ""));
    }
    void pingFailed() override { log_.push_back("failed"); }

private:
    std::vector<std::string>& log_;
};

class DelegatingHttpRequestTest : public RequestTest {
protected:
    // Sends one ping answered by `reply` and waits until the request has let go of it.
    void ping(const std::shared_ptr<PingRequest>& request, FixtureReply reply, const std::string& tag) {
        server_.replyOnce("/api/member.php", "ping", std::move(reply));
        request->ping(tag);
        // Waits for the first new entry, so a ping that logs nothing fails here.
        ASSERT_TRUE(waitFor([&] { return log_.size() > logged_; }));
        // The update's entry alone ends the wait above; this lets the owner's callback follow
        // before the log is measured.
        runUntilIdle();
        logged_ = log_.size();
    }

    std::vector<std::string> log_;
    std::size_t logged_ = 0;
};

}  // namespace

TEST_F(DelegatingHttpRequestTest, WithoutRespondsToEveryCallbackIsHeardAfterTheUpdate) {
    auto owner = std::make_shared<PingOwner>(log_);
    auto request = std::make_shared<PingRequest>(log_);
    request->setDelegate(owner.get());   // a raw `this` is held weakly too

    ping(request, FixtureReply::json(envelope({{"resultCode", "0"}})), "a");
    ping(request, FixtureReply::json(envelope({{"resultCode", "1"}})), "b");   // refused: no update
    ping(request, FixtureReply::withStatus(500), "c");
    EXPECT_EQ(log_, (std::vector<std::string>{"update:a", "reply:a:0", "reply:b:1", "failed"}));
}

TEST_F(DelegatingHttpRequestTest, AnOwnerThatHasGoneHearsNothingWhileTheUpdateStillRuns) {
    auto owner = std::make_shared<PingOwner>(log_);
    auto request = std::make_shared<PingRequest>(log_);
    request->setDelegate(owner.get());
    // The owner goes before anything is sent, so the update's entry is the one ping() waits for.
    owner.reset();

    ping(request, FixtureReply::json(envelope({{"resultCode", "0"}})), "a");
    EXPECT_EQ(log_, (std::vector<std::string>{"update:a"}));
}
