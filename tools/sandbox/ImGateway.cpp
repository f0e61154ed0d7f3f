#include "tools/sandbox/ImGateway.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/KeptFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/ImError.h"
#include "platform/services/ImLocalService.h"
#include "platform/services/ImNames.h"
#include "platform/services/ImWire.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>

namespace sandbox {

using platform::testing::FixtureReply;
using platform::testing::FixtureRequest;
namespace im = platform::im;
namespace wire = platform::im::wire;

namespace {

nlohmann::json errorReply(const platform::Error& e) { return {{"error", wire::toJson(e)}}; }
nlohmann::json errorReply(int code, std::string message = {}) { return errorReply(im::imError(code, std::move(message))); }

FixtureReply jsonReply(const nlohmann::json& j) { return FixtureReply::json(j.dump()); }

// Answers a reply of the service: {} on success, the error otherwise.
std::function<void(platform::Result<void>)> voidAnswer(const std::function<void(nlohmann::json)>& answer) {
    return [answer](platform::Result<void> r) { answer(r ? nlohmann::json::object() : errorReply(r.error())); };
}

std::atomic<unsigned> gScratchSerial{0};

// The message ids a request names in its field "ids" (a JSON array).
std::vector<std::string> gatewayMessageIds(const FixtureRequest& r) {
    const auto ids = platform::json::parse(r.field("ids"));
    std::vector<std::string> messageIds;
    for (const auto& id : ids && ids->is_array() ? *ids : nlohmann::json::array())
        if (auto text = platform::json::textOf(id)) messageIds.push_back(*text);
    return messageIds;
}

// The number before a gateway's first event: the microsecond it starts, so that the numbers
// keep growing over restarts of the sandbox and a device resuming after one skips nothing.
std::uint64_t firstEventNumber() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count());
}

}  // namespace

// One connection's listener: what the service pushes waits here, numbered, until a poll takes it.
class ImGateway::Session final : public im::ImServiceListener {
public:
    explicit Session(std::shared_ptr<std::atomic<std::uint64_t>> serial) : serial_(std::move(serial)) {}

    // A login was granted with this queue (read and written under the gateway's mutex).
    bool granted = false;

    void push(nlohmann::json event) {
        std::lock_guard l(m_);
        last_ = ++*serial_;
        event["seq"] = last_;
        queue_.push_back(std::move(event));
        cv_.notify_all();
    }
    void close() {
        std::lock_guard l(m_);
        closed_ = true;
        cv_.notify_all();
    }
    // The events after `after`, waiting up to the poll time for the first; `ended` tells
    // whether one of them ends the session.
    nlohmann::json collect(std::uint64_t after, bool& ended) {
        std::unique_lock l(m_);
        // The device has what it saw.
        while (!queue_.empty() && queue_.front().value("seq", std::uint64_t{0}) <= after) queue_.pop_front();
        waiting_ = true;
        cv_.wait_for(l, std::chrono::seconds(kPollSeconds), [&] { return closed_ || !queue_.empty(); });
        waiting_ = false;
        nlohmann::json events = nlohmann::json::array();
        ended = false;
        for (const auto& e : queue_) {
            const std::string kind = e.value("kind", "");
            ended = ended || kind == "endSession" || kind == "drop";
            events.push_back(e);
        }
        return {{"events", events}, {"next", queue_.empty() ? after : last_}};
    }

    // A poll waits here with nothing to take.
    bool pollWaiting() {
        std::lock_guard l(m_);
        return waiting_ && queue_.empty();
    }

    void serviceDidDeliver(std::vector<im::ImEnvelope> messages, bool offline) override {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& m : messages) list.push_back(wire::toJson(m));
        push({{"kind", "deliver"}, {"messages", list}, {"offline", offline}});
    }
    void serviceDidEndSession(im::ImSessionEnd why) override {
        push({{"kind", "endSession"}, {"why", why == im::ImSessionEnd::Removed ? "removed" : "otherDevice"}});
    }
    void serviceDidDropConnection() override { push({{"kind", "drop"}}); }
    void serviceCallSignal(const im::ImCallSignal& signal) override {
        push({{"kind", "call"}, {"signal", wire::toJson(signal)}});
    }
    void serviceBuddyRequest(const std::string& from, const std::string& message) override {
        push({{"kind", "buddy"}, {"from", from}, {"message", message}});
    }
    void serviceGroupLeft(const im::ImGroup& group, int reason) override {
        push({{"kind", "groupLeft"}, {"group", wire::toJson(group)}, {"reason", reason}});
    }

private:
    // Events are numbered across all the gateway's sessions, so that a device resuming with
    // the number it last saw never skips the events of a session that started again.
    std::shared_ptr<std::atomic<std::uint64_t>> serial_;
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<nlohmann::json> queue_;
    std::uint64_t last_ = 0;
    bool closed_ = false;
    bool waiting_ = false;
};

ImGateway::ImGateway(std::shared_ptr<im::ImLocalService> service, std::filesystem::path scratch)
    : service_(std::move(service)),
      scratch_(std::move(scratch)),
      eventSerial_(std::make_shared<std::atomic<std::uint64_t>>(firstEventNumber())) {
    (void)platform::files::createDirectories(scratch_);
    // Queues an earlier version kept on disk, one file a session named by its token: the
    // messages in them go back to the service, which now holds them itself until acknowledged.
    // A queue not read whole stays in the folder, set aside, with what it held that could be read
    // sent on.
    const auto kept = scratch_ / "sessions";
    for (const auto& name : platform::files::list(kept).value_or(std::vector<std::string>{})) {
        if (name.find(".damaged-") != std::string::npos) continue;
        platform::KeptFile queue(kept / name, "im", platform::KeptFile::Audience::Console,
                                 platform::KeptFile::kServerStateSizeLimit);
        const auto found = queue.read(
            [&](const nlohmann::json& document, std::vector<std::string>& damage) {
                const auto* events = platform::json::find(document, "events");
                if (!events || !events->is_array()) return damage.push_back("events is not a list");
                for (std::size_t i = 0; i < events->size(); ++i) {
                    const auto* messages = platform::json::find((*events)[i], "messages");
                    if (messages && !messages->is_array()) damage.push_back("events." + std::to_string(i) + ".messages is not a list");
                    for (std::size_t j = 0; messages && messages->is_array() && j < messages->size(); ++j) {
                        auto e = wire::envelopeFrom((*messages)[j]);
                        if (!e) {
                            damage.push_back("events." + std::to_string(i) + ".messages." + std::to_string(j) + " is not a message");
                            continue;
                        }
                        // The sender is read before the envelope is moved away.
                        const std::string from = e->from;
                        (void)service_->sendAs(from, std::move(*e));
                    }
                }
            },
            "the messages that could be read are sent on");
        if (found == platform::KeptFile::Found::Whole) (void)platform::files::remove(kept / name);
    }
    if (platform::files::list(kept).value_or(std::vector<std::string>{"?"}).empty()) (void)platform::files::remove(kept);
}

ImGateway::~ImGateway() { shutdown(); }

void ImGateway::shutdown() {
    decltype(sessions_) sessions;
    {
        std::lock_guard l(mutex_);
        closed_ = true;
        sessions.swap(sessions_);
    }
    for (auto& [key, s] : sessions) s->close();
}

std::size_t ImGateway::waitingPolls() {
    decltype(sessions_) sessions;
    {
        std::lock_guard l(mutex_);
        sessions = sessions_;
    }
    std::size_t waiting = 0;
    for (const auto& [key, s] : sessions) waiting += s->pollWaiting() ? 1 : 0;
    return waiting;
}

std::shared_ptr<ImGateway::Session> ImGateway::sessionOf(const std::string& token, const std::string& connection) {
    std::lock_guard l(mutex_);
    auto it = sessions_.find({token, connection});
    return it == sessions_.end() ? nullptr : it->second;
}

void ImGateway::forget(const std::string& token, const std::string& connection, const std::shared_ptr<Session>& session) {
    std::lock_guard l(mutex_);
    if (auto it = sessions_.find({token, connection}); it != sessions_.end() && it->second == session) sessions_.erase(it);
}

nlohmann::json ImGateway::onMain(std::function<void(std::function<void(nlohmann::json)> answer)> op) {
    auto* loop = platform::RunLoop::mainIfAny();
    if (!loop || loop->isLoopThread()) return errorReply(im::kImErrorConnectFailed, "the service is not running");
    auto promise = std::make_shared<std::promise<nlohmann::json>>();
    auto answered = std::make_shared<std::atomic<bool>>(false);
    auto result = promise->get_future();
    loop->post([op = std::move(op), promise, answered] {
        op([promise, answered](nlohmann::json j) {
            if (!answered->exchange(true)) promise->set_value(std::move(j));
        });
    });
    // Waits in short steps, so that a shutdown does not wait for an answer that cannot come.
    for (int step = 0; step < 150; ++step) {
        if (result.wait_for(std::chrono::milliseconds(100)) == std::future_status::ready) return result.get();
        std::lock_guard l(mutex_);
        if (closed_) break;
    }
    return errorReply(im::kImErrorConnectTimedOut, "the service did not answer");
}

FixtureReply ImGateway::handle(const std::string& operation, const FixtureRequest& r) {
    {
        std::lock_guard l(mutex_);
        if (closed_) return jsonReply(errorReply(im::kImErrorConnectFailed, "the service is shutting down"));
    }
    const std::string token = r.field("token");
    const std::string connection = r.field("connection");
    auto service = service_;
    if (operation == "login") return jsonReply(login(r));
    if (operation == "events") return events(r);
    if (operation == "download") return download(r);
    if (operation == "upload") return jsonReply(upload(r));
    if (operation.starts_with("files/")) return storedFile(operation.substr(6));
    if (operation == "logoff") {
        const bool unbind = r.field("unbind") == "1";
        auto reply = onMain([service, token, unbind](auto answer) { service->logoff(token, unbind, voidAnswer(answer)); });
        if (auto s = sessionOf(token, connection)) {
            s->close();
            forget(token, connection, s);
        }
        return jsonReply(reply);
    }
    if (operation == "submit") {
        auto envelope = wire::envelopeFrom(nlohmann::json::parse(r.field("envelope"), nullptr, false));
        if (!envelope) return jsonReply(errorReply(im::kImErrorInvalidArgument, "malformed message"));
        return jsonReply(onMain([service, token, e = std::move(*envelope)](auto answer) mutable {
            service->submit(token, std::move(e), [answer](platform::Result<std::int64_t> taken) {
                answer(taken ? nlohmann::json{{"timestamp", *taken}} : errorReply(taken.error()));
            });
        }));
    }
    if (operation == "ack") {
        return jsonReply(onMain([service, token, messageIds = gatewayMessageIds(r)](auto answer) mutable {
            service->acknowledge(token, std::move(messageIds));
            answer(nlohmann::json::object());
        }));
    }
    if (operation == "redeliver") {
        return jsonReply(onMain([service, token](auto answer) { service->redeliver(token, voidAnswer(answer)); }));
    }
    if (operation == "findSent") {
        return jsonReply(onMain([service, token, messageIds = gatewayMessageIds(r)](auto answer) mutable {
            service->findSent(token, std::move(messageIds), [answer](platform::Result<std::vector<im::ImTaken>> found) {
                if (!found) return answer(errorReply(found.error()));
                nlohmann::json ids = nlohmann::json::array(), times = nlohmann::json::array();
                for (const auto& taken : *found) {
                    ids.push_back(taken.messageId);
                    times.push_back(taken.timestamp);
                }
                answer(nlohmann::json{{"ids", std::move(ids)}, {"timestamps", std::move(times)}});
            });
        }));
    }
    if (operation == "pushOptions") {
        auto options = wire::pushOptionsFrom(nlohmann::json::parse(r.field("options"), nullptr, false));
        if (!options) return jsonReply(errorReply(im::kImErrorInvalidArgument, "malformed push options"));
        return jsonReply(onMain([service, token, o = std::move(*options)](auto answer) {
            service->updatePushOptions(token, o, voidAnswer(answer));
        }));
    }
    if (operation == "deviceToken") {
        return jsonReply(onMain([service, token, device = r.field("deviceToken")](auto answer) {
            service->bindDeviceToken(token, device, voidAnswer(answer));
        }));
    }
    if (operation == "callStart" || operation == "callAnswer" || operation == "callEnd") {
        const std::string sessionId = r.field("sessionId");
        const std::string peer = r.field("peer");
        const long long timeoutMs = std::atoll(r.field("timeoutMs").c_str());
        const int reason = std::atoi(r.field("reason").c_str());
        // The outcome reaches both sides as call signals.
        return jsonReply(onMain([service, token, operation, sessionId, peer, timeoutMs, reason](auto answer) {
            if (operation == "callStart") service->startCall(token, sessionId, peer, std::chrono::milliseconds(timeoutMs));
            else if (operation == "callAnswer") service->answerCall(token, sessionId);
            else service->endCall(token, sessionId, reason);
            answer(nlohmann::json::object());
        }));
    }
    return FixtureReply::withStatus(404);
}

nlohmann::json ImGateway::login(const FixtureRequest& r) {
    const std::string username = r.field("username");
    const std::string secret = r.field("secret");
    const bool isToken = r.field("isToken") == "1";
    const std::string connection = r.field("connection");
    im::ImLoginOrigin origin;
    origin.device = r.field("device");
    origin.attempt = std::strtoull(r.field("attempt").c_str(), nullptr, 10);
    origin.start = r.field("start");
    // A connection resuming its session keeps its queue, so that nothing pushed in between is
    // lost; another connection of the session is another listener, which takes it over. Logins
    // of one connection that arrive together (those a stopped service meets when it goes on) find
    // the one queue: it is made and kept under its key before any of them reaches the service.
    std::shared_ptr<Session> session;
    bool made = false;
    {
        std::lock_guard l(mutex_);
        if (isToken) {
            auto& kept = sessions_[{secret, connection}];
            made = !kept;
            if (!kept) kept = std::make_shared<Session>(eventSerial_);
            session = kept;
        } else {
            session = std::make_shared<Session>(eventSerial_);
        }
    }
    auto reply = onMain([service = service_, username, secret, isToken, origin, session](auto answer) {
        service->login(username, secret, isToken, origin, session, [answer](platform::Result<im::ImLoginGrant> grant) {
            answer(grant ? nlohmann::json{{"grant", wire::toJson(*grant)}} : errorReply(grant.error()));
        });
    });
    std::lock_guard l(mutex_);
    if (reply.contains("grant")) {
        sessions_[{reply["grant"].value("token", ""), connection}] = session;
        session->granted = true;
    } else if (made && !session->granted) {
        // A queue made for a login refused goes, unless another login of the connection was
        // granted with it.
        if (auto it = sessions_.find({secret, connection}); it != sessions_.end() && it->second == session)
            sessions_.erase(it);
    }
    return reply;
}

FixtureReply ImGateway::events(const FixtureRequest& r) {
    const std::string token = r.field("token");
    const std::string connection = r.field("connection");
    auto session = sessionOf(token, connection);
    if (!session) return jsonReply(errorReply(im::kImErrorNotLoggedIn));
    bool ended = false;
    auto reply = session->collect(std::strtoull(r.field("after").c_str(), nullptr, 10), ended);
    // The device hears the end with this reply; a resumed login starts a new queue.
    if (ended) forget(token, connection, session);
    return jsonReply(reply);
}

nlohmann::json ImGateway::upload(const FixtureRequest& r) {
    if (r.files.empty()) return errorReply(im::kImErrorAttachmentUpload, "no file");
    // The stored file keeps the sent file's extension, which its address then shows.
    const auto file = scratch_ / ("upload-" + std::to_string(++gScratchSerial) + im::plainExtension(r.files.front().fileName));
    if (auto written = platform::files::writeAtomically(file, r.files.front().data); !written) {
        return errorReply(im::kImErrorAttachmentUpload, written.error().message);
    }
    auto reply = onMain([service = service_, token = r.field("token"), file](auto answer) {
        service->upload(token, file, [answer](platform::Result<std::string> path) {
            answer(path ? nlohmann::json{{"path", *path}} : errorReply(path.error()));
        });
    });
    (void)platform::files::remove(file);
    return reply;
}

FixtureReply ImGateway::storedFile(const std::string& name) {
    const auto path = service_->storedFileNamed(name);
    auto bytes = path.empty() ? platform::Result<std::string>(platform::Error(platform::ErrorCode::NotFound))
                              : platform::files::read(path);
    if (!bytes) return FixtureReply::withStatus(404);
    std::string type = "application/octet-stream";
    if (bytes->starts_with("\xFF\xD8\xFF")) type = "image/jpeg";
    else if (bytes->starts_with("\x89PNG")) type = "image/png";
    return FixtureReply::text(std::move(*bytes), type);
}

FixtureReply ImGateway::download(const FixtureRequest& r) {
    const auto file = scratch_ / ("download-" + std::to_string(++gScratchSerial));
    auto reply = onMain([service = service_, token = r.field("token"), path = r.field("path"), file](auto answer) {
        service->download(token, path, file, voidAnswer(answer));
    });
    if (reply.contains("error")) {
        (void)platform::files::remove(file);
        return FixtureReply::withStatus(404);
    }
    auto bytes = platform::files::read(file);
    (void)platform::files::remove(file);
    if (!bytes) return FixtureReply::withStatus(404);
    return FixtureReply::text(std::move(*bytes), "application/octet-stream");
}

}  // namespace sandbox
