/*
 * Sends operations to the server and sorts each answer into a body for the caller or a failure. A
 * post first takes what it carries, an order or the member it is asked for, and both of its
 * callbacks hold that together with the request itself. When the answer comes, the member is
 * checked first, then the caller's handler runs, and the order is told last. A reply demanding an
 * upgrade also leads to a prompt and from there to the install link or the end of the process,
 * through replaceable hooks.
 */
#include "core/TSRBaseHttpRequest.h"

#include "core/MemberScope.h"
#include "core/TSRSystemInfoTool.h"
#include "core/UnsettledOrder.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

#include <cstdlib>

namespace {

// One flag for the whole process, so that many requests refused for the same reason do not each
// raise a prompt.
bool& promptShown() {
    static bool& kept =
        platform::ProcessState::keep("core.upgradePromptShown", new bool(false), [](bool& b) { b = false; });
    return kept;
}

// Gives nullptr for a value that is not a string as well as for a missing one, so a standardCode
// sent as the number 0 is not taken for "0". The pointer is into the object and lasts no longer
// than it.
const std::string* textValue(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return nullptr;
    return it->get_ptr<const std::string*>();
}

// Whether the server may have carried out a request that failed so: all but one that never went
// out (no connection, an address that cannot be used) may have reached it.
bool mayHaveBeenCarriedOut(const platform::Error& error) {
    return error.code != platform::ErrorCode::Unreachable && error.code != platform::ErrorCode::InvalidArgument;
}

}  // namespace

TSRBaseHttpRequest::TSRBaseHttpRequest()
    : manager_(platform::net::HttpClient::create(platform::settings::string("api.baseUrl"))) {}

TSRBaseHttpRequest::~TSRBaseHttpRequest() = default;

bool TSRBaseHttpRequest::isPromptUpdate() { return promptShown(); }

void TSRBaseHttpRequest::setIsPromptUpdate(bool shown) { promptShown() = shown; }

namespace {

// The prompt as an alert whose answer goes back to the request that showed it; the alert's
// handler keeps the request alive until the user has answered.
void showAlertPrompt(std::shared_ptr<TSRBaseHttpRequest> request) {
    auto alert = platform::ui::AlertView::create("客户端需要升级", "", nullptr, std::string("退出程序"), {"升级"});
    // The index goes on unchanged: 0 leads to the exit and 1 to the install link.
    alert->setOnButton([request](platform::ui::AlertView&, int index) { request->alertViewClickedButtonAtIndex(index); });
    alert->show();
}

// The key window curls away and shrinks to nothing; the process ends when that stops.
void animateWindowAway(std::shared_ptr<TSRBaseHttpRequest> request) {
    auto* app = platform::ui::Application::sharedIfAny();
    platform::ui::Window* window = app ? app->keyWindow() : nullptr;
    // With nothing to animate, the end is reported directly, so the process still exits.
    if (!window) {
        request->animationFinished("exitApplication", true, nullptr);
        return;
    }
    platform::ui::View::beginAnimations("exitApplication");
    platform::ui::View::setAnimationDuration(0.5);
    // The handler holds the request, which must be there to receive the stop.
    platform::ui::View::setAnimationDidStop([request](const std::string& name, bool finished) {
        request->animationFinished(name, finished, nullptr);
    });
    platform::ui::View::setAnimationTransition(platform::ui::AnimationTransition::CurlDown, window, false);
    window->setBounds(platform::ui::Rect(0, 0, 0, 0));
    platform::ui::View::commitAnimations();
}

// The hooks are given by position, so their order here must match the members of Platform.
TSRBaseHttpRequest::Platform defaultHooks() {
    return {
        showAlertPrompt,
        [](const std::string& url) {
            if (auto* app = platform::ui::Application::sharedIfAny()) app->openURL(url);
        },
        animateWindowAway,
        [](int status) {
            if (auto* app = platform::ui::Application::sharedIfAny()) app->exit(status);
            else std::exit(status);
        },
    };
}

}  // namespace

// Returned by reference, so an assignment to a hook changes it for every request until
// resetPlatformHooks().
TSRBaseHttpRequest::Platform& TSRBaseHttpRequest::platformHooks() {
    static Platform& kept = platform::ProcessState::keep("core.requestPlatformHooks", new Platform(defaultHooks()),
                                                         [](Platform& hooks) { hooks = defaultHooks(); });
    return kept;
}

void TSRBaseHttpRequest::resetPlatformHooks() { platformHooks() = defaultHooks(); }

// Returns a pointer into the reply, to be used only while the reply lives, or nullptr for whatever
// is not a success with an object as its body. The caller treats each nullptr as a failure, the
// upgrade demand included.
const nlohmann::json* TSRBaseHttpRequest::parseResponseBody(const nlohmann::json& reply) {
    if (reply.is_null() || reply.is_discarded()) return nullptr;
    if (!reply.is_object()) {
        platform::logLine("net", "system error: ");
        return nullptr;
    }
    const std::string* code = textValue(reply, "standardCode");
    const std::string* message = textValue(reply, "standardMsg");
    if (code && *code == "0") {
        auto body = reply.find("resultBody");
        // Code "0" alone is not enough: without an object under resultBody the operation fails.
        if (body == reply.end() || !body->is_object()) return nullptr;
        return &*body;
    }
    if (code && *code == "1") {
        // Stored before the flag is looked at, so it follows the latest such reply even when no
        // new prompt shows. Without a message it is cleared, and the upgrade button then opens
        // nothing.
        newVersionUrl_ = message ? std::optional<std::string>(*message) : std::nullopt;
        if (!promptShown()) {
            // Set before the hook runs, so a reply handled while the prompt is being shown cannot
            // raise a second one.
            promptShown() = true;
            if (auto& show = platformHooks().showUpgradePrompt) show(shared_from_this());
            else platform::logLine("net", "客户端需要升级");
        }
        return nullptr;
    }
    platform::logLine("net", "system error: " + (message ? *message : std::string()));
    return nullptr;
}


void TSRBaseHttpRequest::alertViewClickedButtonAtIndex(int buttonIndex) {
    if (buttonIndex == 0) {
        exitApplication();
        return;
    }
    if (buttonIndex == 1 && newVersionUrl_) {
        // The link is the installation's own, never the address the reply carried.
        const std::string link = platform::settings::string("app.installUrl");
        if (!platform::text::isHttpUrl(link)) {
            platform::logLine("net", "the install link is not an http(s) address");
            return;
        }
        if (auto& open = platformHooks().openUrl) open(link);
    }
}

// An animation hook takes over the exit and has to report back through animationFinished(), which
// ends the process. Without a hook that call is made here at once.
void TSRBaseHttpRequest::exitApplication() {
    if (auto& animate = platformHooks().animateExit) {
        animate(shared_from_this());
        return;
    }
    animationFinished("exitApplication", true, nullptr);
}

// The finished flag is ignored, so an interrupted animation ends the process too. Other animation
// names do nothing.
void TSRBaseHttpRequest::animationFinished(const std::string& animationId, bool, void*) {
    if (animationId == "exitApplication") platformHooks().exitProcess(0);
}

// Puts mod first, then the caller's fields in their order, then the two client fields; these three
// additions are the extra room reserved.
platform::net::Form TSRBaseHttpRequest::apiCallForm(const std::string& mod, platform::net::Form fields) {
    platform::net::Form form;
    form.reserve(fields.size() + 3);
    form.emplace_back("mod", mod);
    for (auto& f : fields) form.push_back(std::move(f));
    form.emplace_back("clientType", "1");
    form.emplace_back("clientVersion", TSRSystemInfoTool::getClientVersion());
    return form;
}

// Settles, at the moment of sending, whom the answer is for. Each post calls it once, before
// handing the form to the HTTP client.
TSRBaseHttpRequest::Carried TSRBaseHttpRequest::takeCarried() {
    // An order goes out once: never sent again on a new connection for a kept one found dead.
    manager_->setFreshConnections(sendsOrders_ || order_ != nullptr);
    // Moving the order out means the next operation on this request does not carry it again. The
    // connection choice above reads order_ and so has to come before this.
    Carried carried{std::move(order_), std::nullopt};
    // An answer that settles an order, or that an owner keeps for its member itself, answers
    // whoever is logged in: the order, or the owner, tells only its member.
    if (!carried.order && !sendsOrders_ && !ownerTellsItsMember_) carried.member = MemberScope::askedFor();
    return carried;
}

void TSRBaseHttpRequest::postOperation(const std::string& script, const platform::net::Form& form, BodyHandler onBody,
                                       FailureHandler onFailed) {
    // Both callbacks hold self, so the request outlives its caller until it is answered. It must
    // therefore be owned by a shared_ptr.
    auto self = shared_from_this();
    // Shared because either callback may need it: a reply can arrive and still hold no usable
    // body.
    auto fail = std::make_shared<FailureHandler>(std::move(onFailed));
    const Carried carried = takeCarried();
    manager_->postForm(
        script, form,
        [self, onBody = std::move(onBody), fail, carried](const platform::net::HttpResponse&, const nlohmann::json& reply) {
            self->replied(reply, onBody, *fail, carried);
        },
        [self, fail, carried](const platform::Error& error) { self->transferFailed(error, *fail, carried); });
}

// Differs from postOperation() only in sending files along; the answer takes the same two paths.
void TSRBaseHttpRequest::postMultipartOperation(const std::string& script, const platform::net::Form& form,
                                                const std::vector<platform::net::FilePart>& files, BodyHandler onBody,
                                                FailureHandler onFailed) {
    auto self = shared_from_this();
    auto fail = std::make_shared<FailureHandler>(std::move(onFailed));
    const Carried carried = takeCarried();
    manager_->postMultipart(
        script, form, files,
        [self, onBody = std::move(onBody), fail, carried](const platform::net::HttpResponse&, const nlohmann::json& reply) {
            self->replied(reply, onBody, *fail, carried);
        },
        [self, fail, carried](const platform::Error& error) { self->transferFailed(error, *fail, carried); });
}

namespace {

// Whether the answer may reach the handlers of the operation that carried `member` (see the header).
bool answersItsMember(const std::optional<std::string>& member) {
    if (MemberScope::mayAnswer(member)) return true;
    platform::logLine("net", "an answer asked for a member who is no longer logged in: dropped");
    return false;
}

}  // namespace

void TSRBaseHttpRequest::replied(const nlohmann::json& reply, const BodyHandler& onBody, const FailureHandler& onFailed,
                                 const Carried& carried) {
    // A dropped answer calls neither handler and leaves the outcome flag as it was.
    if (!answersItsMember(carried.member)) return;
    // A reply did arrive, so the outcome counts as known even when it holds no usable body. The
    // flag is set before the handlers so that they read the value for this answer.
    lastFailureLeftOutcomeUnknown_ = false;
    if (auto body = parseResponseBody(reply)) {
        onBody(*body);
        // The order hears of the answer after the caller's handler has dealt with the body.
        if (carried.order) carried.order->answered(*body);
        return;
    }
    onFailed();
    if (carried.order) carried.order->failed(false);
}

void TSRBaseHttpRequest::transferFailed(const platform::Error& error, const FailureHandler& onFailed,
                                        const Carried& carried) {
    if (!answersItsMember(carried.member)) return;
    // Set before onFailed() so that the handler can already ask whether the server may have acted.
    // Unreachable gives false, while a failure other than the two named in mayHaveBeenCarriedOut()
    // gives true.
    lastFailureLeftOutcomeUnknown_ = mayHaveBeenCarriedOut(error);
    onFailed();
    // The order gets the same judgement: true means that it may have been carried out although no
    // answer came.
    if (carried.order) carried.order->failed(lastFailureLeftOutcomeUnknown_);
}

void TSRBaseHttpRequest::later(std::function<void()> task) { platform::RunLoop::main().post(std::move(task)); }

// For an order that is not going to be sent: it is told of a failure with a known outcome. Taking
// it out of order_ keeps a later operation from carrying it, and with no order nothing is posted.
// The task goes through the main loop, so the order is not told from inside this call, and it
// holds the order alone, not the request.
void TSRBaseHttpRequest::refuseCarried() {
    if (auto order = std::move(order_)) later([order] { order->failed(false); });
}
