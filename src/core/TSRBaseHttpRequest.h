#pragma once

#include "platform/net/HttpClient.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The base of the request classes through which the client calls the application server.
// Each object owns one HTTP client bound to the API base URL (setting "api.baseUrl", ending in
// "/api/") and reduces every reply envelope to its "resultBody":
//   "standardCode" "0"  the body (nothing when "resultBody" is missing or not an object);
//   "standardCode" "1"  the client must be upgraded: "standardMsg" is kept as newVersionUrl and
//                       the upgrade prompt shows once per run of the process; nothing;
//   anything else       logged as "system error: <standardMsg>"; nothing.
// Replies of the wrong shape (not an object, codes that are not text) count as replies
// without a body. Derived classes add one method per server operation; use postOperation().
// Objects are made with std::make_shared; a pending request keeps its object alive until one
// of its handlers has run, or its answer has been dropped. Main thread.
//
// Every operation is asked for the member logged in as it goes out, and its answer (a reply or a
// failure) reaches its handlers only while that member is logged in (MemberScope::mayAnswer): one
// that comes once another member, or nobody, is logged in is dropped whole, neither handler runs,
// so that nothing a shared manager or store hands on reaches another member. An operation asked
// while nobody was logged in always answers, and so does one whose owner keeps the answer for its
// member itself: an order it carries (carry, sendsOrders) or ownerTellsItsMember().
class UnsettledOrder;

class TSRBaseHttpRequest : public std::enable_shared_from_this<TSRBaseHttpRequest> {
public:
    TSRBaseHttpRequest();
    virtual ~TSRBaseHttpRequest();
    TSRBaseHttpRequest(const TSRBaseHttpRequest&) = delete;
    TSRBaseHttpRequest& operator=(const TSRBaseHttpRequest&) = delete;

    // The reply's body, or nullptr (see above); it points into `reply`. Called once by every
    // success handler.
    const nlohmann::json* parseResponseBody(const nlohmann::json& reply);
    // The answer to the upgrade prompt: 0 "退出程序" leaves the application, 1 "升级" opens the
    // install link (setting "app.installUrl") when this object holds a newVersionUrl.
    void alertViewClickedButtonAtIndex(int buttonIndex);
    // Starts the exit animation; the process ends when it stops.
    void exitApplication();
    // Ends the process with status 0 when the animation named "exitApplication" stops.
    void animationFinished(const std::string& animationId, bool finished, void* context);

    const std::shared_ptr<platform::net::HttpClient>& manager() const { return manager_; }
    // Whether the operation of this object that failed last may have been carried out all the
    // same: its request may have reached the server and no answer came back whole (a time-out,
    // a connection ended, an error status, a reply cut short or unreadable). False before any
    // failure, for a request that never went out, and for an answer the server sent whole
    // without a body. For the failure callback of an operation on an object of its own.
    bool lastFailureLeftOutcomeUnknown() const { return lastFailureLeftOutcomeUnknown_; }
    const std::optional<std::string>& newVersionUrl() const { return newVersionUrl_; }

    // The next operation this object posts is `order`: once that operation's own handlers have
    // run, its reply body settles the order (UnsettledOrder::answered) and any failure is handed
    // over with whether it left the outcome unknown (UnsettledOrder::failed). Such an operation
    // goes out on a fresh connection: the transfer library sends a request again on a new
    // connection when the kept one it went out on turns out dead, which the server may have
    // acted on.
    void carry(std::shared_ptr<UnsettledOrder> order) { order_ = std::move(order); }
    // Every operation this object posts is an order that must arrive once, as a carried one,
    // though its owner settles it itself (an order checked by its screen).
    void sendsOrders() { sendsOrders_ = true; }
    // Every operation this object posts answers whoever is logged in by then: its owner tells only
    // the member it asked for, and keeps what must still reach that member until their next login
    // (a booking, the readings an order's check takes, an order settled by its own callbacks).
    void ownerTellsItsMember() { ownerTellsItsMember_ = true; }

    // Whether the upgrade prompt has been shown in this run (the application delegate's
    // isPromptUpdate). Never reset while the client runs; tests may reset it, and
    // ProcessState::resetAll() does.
    static bool isPromptUpdate();
    static void setIsPromptUpdate(bool shown);

    // How the prompt and its effects reach the platform: by default an alert, the
    // application's URL opener, a curl of the key window and the application's exit; tests
    // install their own, and ProcessState::resetAll() puts the defaults back. The presenter
    // keeps the request alive until the user has answered and then calls
    // alertViewClickedButtonAtIndex.
    struct Platform {
        std::function<void(std::shared_ptr<TSRBaseHttpRequest> request)> showUpgradePrompt;
        std::function<void(const std::string& url)> openUrl;
        // Runs the exit animation and calls animationFinished("exitApplication", ...) when done.
        std::function<void(std::shared_ptr<TSRBaseHttpRequest> request)> animateExit;
        std::function<void(int status)> exitProcess;
    };
    static Platform& platformHooks();
    // Back to the alert, the application's URL opener and its exit.
    static void resetPlatformHooks();

protected:
    using BodyHandler = std::function<void(const nlohmann::json& body)>;
    using FailureHandler = std::function<void()>;

    // The ApiCallForm: "mod", the operation's fields, "clientType" "1", "clientVersion".
    static platform::net::Form apiCallForm(const std::string& mod, platform::net::Form fields);

    // Posts `form` to `script` (relative to the API base URL). On a reply with a body,
    // `onBody` runs; on any failure (transport, status, undecodable, no body) `onFailed`.
    // Both run on the main loop, exactly one of them, while this object is kept alive; neither
    // when the answer comes once the member it was asked for is no longer logged in (see above).
    void postOperation(const std::string& script, const platform::net::Form& form, BodyHandler onBody,
                       FailureHandler onFailed);
    void postMultipartOperation(const std::string& script, const platform::net::Form& form,
                                const std::vector<platform::net::FilePart>& files, BodyHandler onBody,
                                FailureHandler onFailed);
    // Runs `task` on a later turn of the main loop (an outcome known before anything is sent
    // still reaches its owner as a reply would).
    static void later(std::function<void()> task);
    // The operation about to be posted is refused before anything is sent: the order it carries
    // (carry) has failed, on a later turn of the main loop, after the operation's own failure.
    void refuseCarried();

    // What an operation carries to its answer: the order it settles (carry), and the member it
    // was asked for, whose answer it is (nullopt: anyone's, see above).
    struct Carried {
        std::shared_ptr<UnsettledOrder> order;
        std::optional<std::string> member;
    };
    // For an operation that posts through manager() itself: what it carries, taken for that
    // operation, and the two ends of the usual course, which hold its answer to its member and
    // settle its order (postOperation). The operation goes out on a fresh connection when it
    // carries an order (as postOperation's).
    Carried takeCarried();
    void replied(const nlohmann::json& reply, const BodyHandler& onBody, const FailureHandler& onFailed,
                 const Carried& carried);
    void transferFailed(const platform::Error& error, const FailureHandler& onFailed, const Carried& carried);

private:

    std::shared_ptr<platform::net::HttpClient> manager_;
    std::optional<std::string> newVersionUrl_;
    bool lastFailureLeftOutcomeUnknown_ = false;
    std::shared_ptr<UnsettledOrder> order_;
    bool sendsOrders_ = false;
    bool ownerTellsItsMember_ = false;
};
