/*
 * Turns IM operations into HTTP requests and their JSON replies into results, IM errors and
 * listener calls. Ordinary operations go through one client and the event polls through another,
 * so a held poll can have its own time-out. A successful login puts an entry in `polls_` and sends
 * the first poll; each answer is dispatched to the session's listener and then sends the next, as
 * long as the entry is there. Removing the entry is what ends a session's polling. The position
 * reached is also kept in `lastSeen_`, which outlives a dropped poll, so a login with the same
 * token goes on from there.
 */
#include "platform/services/ImRemoteService.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/ImError.h"
#include "platform/services/ImNames.h"
#include "platform/services/ImWire.h"

#include <chrono>

namespace platform::im {

namespace {

// Longer than the gateway holds a poll (20 s), so that a quiet session is not taken for a lost one.
constexpr auto kPollTimeout = std::chrono::seconds(45);

// A call without the service's answer, as the IM client reports it: 1004 when the request
// went out, or may have, and no answer of the service's own came back (a time-out, the
// connection lost after the request, a reply cut short or not the service's), so that the
// service may have acted on it; else it never reached the service (1003 for a login, 1007).
Error transportError(const Error& e, bool login) {
    // A time-out gives the same code for a login as for other calls, so it is tested first. A
    // login whose reply was lost or unreadable passes the next test by and ends as a failed
    // connection.
    if (e.code == ErrorCode::TimedOut) return imError(kImErrorConnectTimedOut);
    if (!login && (e.code == ErrorCode::NoReply || e.code == ErrorCode::BadReply))
        return imError(kImErrorConnectTimedOut, e.message);
    return imError(login ? kImErrorConnectFailed : kImErrorNotConnected, e.message);
}

// For a result known before any request is made: posting it keeps the rule of ImService that no
// callback runs inside the call. The result is moved into the posted task, and an empty `done`
// posts nothing.
template <typename T>
void answerLater(const ImService::Reply<T>& done, Result<T> result) {
    if (!done) return;
    RunLoop::main().post([done, result = std::move(result)]() mutable { done(std::move(result)); });
}

}  // namespace

// The constructor is private, which std::make_shared could not reach. The object must be owned by
// a shared_ptr, since login and poll take weak references to it with weak_from_this().
std::shared_ptr<ImRemoteService> ImRemoteService::create(std::string baseUrl) {
    return std::shared_ptr<ImRemoteService>(new ImRemoteService(std::move(baseUrl)));
}

// Eight random bytes make a connection id of 16 hex digits. Members are initialised in the order
// they are declared, so `http_` copies `baseUrl` before `pollHttp_` moves it away; keep that order
// in the class.
ImRemoteService::ImRemoteService(std::string baseUrl)
    : connection_(randomHex(8)),
      http_(net::HttpClient::create(baseUrl)), pollHttp_(net::HttpClient::create(std::move(baseUrl))) {
    pollHttp_->setTimeout(kPollTimeout);
}

void ImRemoteService::call(const std::string& operation, net::Form form,
                           std::function<void(const nlohmann::json&)> ok, std::function<void(const Error&)> fail,
                           bool login) {
    // The callbacks hold `ok` and `fail` but not this object, so a caller that needs the service
    // in its own callback must bring a weak reference, as login does. The presence of "error"
    // alone makes a reply a refusal, whatever other fields it holds.
    http_->postForm(
        operation, form,
        [ok, fail](const net::HttpResponse&, const nlohmann::json& reply) {
            if (!reply.is_object()) return fail(imError(kImErrorSendFailed, "malformed reply"));
            if (auto e = reply.find("error"); e != reply.end()) return fail(wire::errorFrom(*e));
            ok(reply);
        },
        [fail, login](const Error& e) { fail(transportError(e, login)); });
}

void ImRemoteService::callForVoid(const std::string& operation, net::Form form, Reply<void> done) {
    call(
        operation, std::move(form), [done](const nlohmann::json&) { done(Result<void>()); },
        [done](const Error& e) { done(e); });
}

void ImRemoteService::signalCall(const std::string& operation, net::Form form) {
    // The outcome comes back as call signals through the session's events.
    call(
        operation, std::move(form), [](const nlohmann::json&) {},
        [operation](const Error& e) { logLine("im", operation + " not delivered: " + e.message); });
}

void ImRemoteService::login(const std::string& username, const std::string& secret, bool secretIsToken,
                            const ImLoginOrigin& origin, std::weak_ptr<ImServiceListener> listener,
                            Reply<ImLoginGrant> done) {
    std::weak_ptr<ImRemoteService> weak = weak_from_this();
    call(
        "login",
        {{"username", username},
         {"secret", secret},
         {"isToken", secretIsToken ? "1" : "0"},
         {"connection", connection_},
         {"device", origin.device},
         {"attempt", std::to_string(origin.attempt)},
         {"start", origin.start}},
        [weak, listener, done](const nlohmann::json& reply) {
            // Polling starts before `done` gets the grant, because the grant is moved away there
            // and its token is needed first. If the service object is gone by now, the caller
            // still gets its grant but no poll starts.
            auto grant = wire::grantFrom(reply.value("grant", nlohmann::json()));
            if (!grant) return done(imError(kImErrorAuthenticationFailed, "malformed grant"));
            if (auto self = weak.lock()) self->startPolling(grant->token, listener);
            done(std::move(*grant));
        },
        [done](const Error& e) { done(e); }, true);
}

void ImRemoteService::logoff(const std::string& token, bool unbindDeviceToken, Reply<void> done) {
    // Polling ends at once, not when the service answers: no event reaches the listener after
    // this, even if the log-off request itself fails.
    stopPolling(token);
    callForVoid("logoff", {{"token", token}, {"unbind", unbindDeviceToken ? "1" : "0"}, {"connection", connection_}},
                std::move(done));
}

void ImRemoteService::submit(const std::string& token, ImEnvelope envelope, Reply<std::int64_t> done) {
    call(
        "submit", {{"token", token}, {"envelope", wire::toJson(envelope).dump()}},
        [done, own = envelope.timestamp](const nlohmann::json& reply) {
            // A service that does not say when it took the message leaves the device's time on it.
            const auto* taken = json::find(reply, "timestamp");
            // A time of the wrong type, such as a string or a number with a fraction, counts as
            // not given, and `own` is answered instead.
            done(taken && taken->is_number_integer() ? taken->get<std::int64_t>() : own);
        },
        [done](const Error& e) { done(e); });
}

void ImRemoteService::acknowledge(const std::string& token, std::vector<std::string> messageIds) {
    // Not acknowledged, a message only comes again.
    call(
        "ack", {{"token", token}, {"ids", nlohmann::json(std::move(messageIds)).dump()}}, [](const nlohmann::json&) {},
        [](const Error& e) { logLine("im", "acknowledgement not delivered: " + e.message); });
}

void ImRemoteService::redeliver(const std::string& token, Reply<void> done) {
    callForVoid("redeliver", {{"token", token}}, std::move(done));
}

void ImRemoteService::findSent(const std::string& token, std::vector<std::string> messageIds,
                               Reply<std::vector<ImTaken>> done) {
    call(
        "findSent", {{"token", token}, {"ids", nlohmann::json(std::move(messageIds)).dump()}},
        [done](const nlohmann::json& reply) {
            // The times the service gave them stand beside the ids, in the same order; 0 where none.
            const auto& ids = json::array(reply, "ids");
            const auto& times = json::array(reply, "timestamps");
            std::vector<ImTaken> found;
            // The index runs over the service's own list, so an id that is skipped does not shift
            // the times after it: with times 10, 20, 30 and the second id unreadable, the third
            // still gets 30. With only two times the third gets 0.
            for (std::size_t i = 0; i < ids.size(); ++i) {
                auto text = json::textOf(ids[i]);
                if (!text) continue;
                const bool timed = i < times.size() && times[i].is_number_integer();
                found.push_back({*text, timed ? times[i].get<std::int64_t>() : 0});
            }
            done(std::move(found));
        },
        [done](const Error& e) { done(e); });
}

void ImRemoteService::upload(const std::string& token, const std::filesystem::path& file, Reply<std::string> done) {
    auto bytes = files::read(file);
    if (!bytes) return answerLater<std::string>(done, imError(kImErrorAttachmentUpload, bytes.error().message));
    // Sent directly and not through call(), so that a transport failure is reported as a failed
    // upload and not as a connection error. A refusal by the service keeps the service's own
    // error.
    http_->postMultipart(
        "upload", {{"token", token}},
        {{"file", file.filename().string(), "application/octet-stream", std::move(*bytes)}},
        [done](const net::HttpResponse&, const nlohmann::json& reply) {
            if (auto e = reply.find("error"); e != reply.end()) return done(wire::errorFrom(*e));
            // A reply that is not an object has no "path" either, so it ends here as a failed
            // upload too.
            auto path = reply.find("path");
            if (path == reply.end() || !path->is_string()) return done(imError(kImErrorAttachmentUpload));
            done(path->get<std::string>());
        },
        [done](const Error& e) { done(imError(kImErrorAttachmentUpload, e.message)); });
}

void ImRemoteService::download(const std::string& token, const std::string& remotePath,
                               const std::filesystem::path& destination, Reply<void> done) {
    // Both values go into a query string, where a bare "&" in the path would end the parameter
    // early; encoded, "a&b" travels as "a%26b".
    const std::string url =
        "download?token=" + net::urlEncode(token) + "&path=" + net::urlEncode(remotePath);
    http_->download(
        url, destination, [done](const std::filesystem::path&) { done(Result<void>()); },
        [done](const Error& e) { done(imError(kImErrorAttachmentDownload, e.message)); });
}

void ImRemoteService::updatePushOptions(const std::string& token, ImPushOptions options, Reply<void> done) {
    callForVoid("pushOptions", {{"token", token}, {"options", wire::toJson(options).dump()}}, std::move(done));
}

void ImRemoteService::bindDeviceToken(const std::string& token, const std::string& deviceToken, Reply<void> done) {
    callForVoid("deviceToken", {{"token", token}, {"deviceToken", deviceToken}}, std::move(done));
}

void ImRemoteService::startCall(const std::string& token, const std::string& sessionId, const std::string& peer,
                                Duration timeout) {
    // The service is given whole milliseconds; a finer fraction of the time-out is cut off, not
    // rounded.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(timeout).count();
    signalCall("callStart",
               {{"token", token}, {"sessionId", sessionId}, {"peer", peer}, {"timeoutMs", std::to_string(ms)}});
}

void ImRemoteService::answerCall(const std::string& token, const std::string& sessionId) {
    signalCall("callAnswer", {{"token", token}, {"sessionId", sessionId}});
}

void ImRemoteService::endCall(const std::string& token, const std::string& sessionId, int reason) {
    signalCall("callEnd", {{"token", token}, {"sessionId", sessionId}, {"reason", std::to_string(reason)}});
}

// Events ------------------------------------------------------------------------------------

void ImRemoteService::startPolling(const std::string& token, std::weak_ptr<ImServiceListener> listener) {
    // With an entry already there, only the listener is replaced: the request on its way carries
    // on, and its answer goes to the new listener, which is looked up when the answer comes. A
    // second poll would fetch the same events twice.
    auto [it, fresh] = polls_.try_emplace(token);
    it->second.listener = std::move(listener);
    if (!fresh) return;
    // A session resumed after a drop goes on after the last events it took, not again from
    // the start of what the service still holds.
    if (auto seen = lastSeen_.find(token); seen != lastSeen_.end()) it->second.next = seen->second;
    poll(token);
}

void ImRemoteService::stopPolling(const std::string& token) {
    lastSeen_.erase(token);
    auto it = polls_.find(token);
    if (it == polls_.end()) return;
    // The request id is copied out before its entry is destroyed. The entry goes before the
    // cancel, so that a callback of the cancelled request finds no session to act on. An id of 0
    // means that no request is on its way.
    const auto request = it->second.request;
    polls_.erase(it);
    if (request) pollHttp_->cancel(request);
}

// One request is out for a token at a time: startPolling sends the first only for a new entry, and
// dispatch sends another only after an answer. "after" tells the service which events this session
// has already taken.
void ImRemoteService::poll(const std::string& token) {
    auto it = polls_.find(token);
    if (it == polls_.end()) return;
    std::weak_ptr<ImRemoteService> weak = weak_from_this();
    it->second.request = pollHttp_->postForm(
        "events", {{"token", token}, {"after", std::to_string(it->second.next)}, {"connection", connection_}},
        [weak, token](const net::HttpResponse&, const nlohmann::json& reply) {
            auto self = weak.lock();
            // The session may have been logged off while the request was out; its late answer must
            // neither reach a listener nor bring the entry back through operator[].
            if (!self || !self->polls_.count(token)) return;
            self->polls_[token].request = 0;
            if (reply.contains("error")) {
                // The service no longer knows the session: it is over for this device.
                auto listener = self->polls_[token].listener.lock();
                // The listener is locked first because its weak reference lives in the entry. The
                // entry is erased before the listener hears of it, so that whatever it does in
                // response finds the session already gone.
                self->polls_.erase(token);
                if (listener) listener->serviceDidDropConnection();
                return;
            }
            self->dispatch(token, reply);
        },
        [weak, token](const Error& e) {
            auto self = weak.lock();
            // A cancelled poll is no lost service. Its token may have a new entry from a later
            // login by now, which the code below would take down.
            if (!self || e.code == ErrorCode::Cancelled) return;
            auto it = self->polls_.find(token);
            if (it == self->polls_.end()) return;
            auto listener = it->second.listener.lock();
            // `lastSeen_` is left alone here: if the last position was 42, a login with the same
            // token polls again with "after" 42.
            self->polls_.erase(it);
            logLine("im", "lost the IM service: " + e.message);
            if (listener) listener->serviceDidDropConnection();
        });
}

void ImRemoteService::dispatch(const std::string& token, const nlohmann::json& reply) {
    auto it = polls_.find(token);
    if (it == polls_.end()) return;
    // A reply without a usable "next", a negative one included, leaves the position as it was, and
    // the following poll asks from the same place. The position is stored before the listener
    // runs, since a listener call may erase the entry and leave `it` dangling.
    if (auto next = reply.find("next"); next != reply.end() && next->is_number_unsigned()) {
        it->second.next = next->get<std::uint64_t>();
        lastSeen_[token] = it->second.next;
    }
    // Holding the strong reference keeps the listener alive through the whole batch, whatever its
    // own calls release.
    auto listener = it->second.listener.lock();
    bool ended = false;
    const auto events = reply.find("events");
    if (events != reply.end() && events->is_array()) {
        for (const auto& event : *events) {
            // A kind not handled below is passed over, and the events after it are still handled.
            const std::string kind = event.value("kind", "");
            if (!listener) break;
            if (kind == "deliver") {
                std::vector<ImEnvelope> messages;
                for (const auto& m : event.value("messages", nlohmann::json::array())) {
                    // An envelope that cannot be read is left out and the others are still
                    // delivered; the listener is called even if none remains.
                    if (auto e = wire::envelopeFrom(m)) messages.push_back(std::move(*e));
                }
                listener->serviceDidDeliver(std::move(messages), event.value("offline", false));
            } else if (kind == "endSession") {
                // Only the polling is marked as over; later events of the same batch still reach
                // the listener. A reason other than "removed", or none, counts as another device.
                ended = true;
                listener->serviceDidEndSession(event.value("why", "") == "removed" ? ImSessionEnd::Removed
                                                                                     : ImSessionEnd::OtherDevice);
            } else if (kind == "drop") {
                ended = true;
                listener->serviceDidDropConnection();
            } else if (kind == "call") {
                if (auto s = wire::callSignalFrom(event.value("signal", nlohmann::json()))) listener->serviceCallSignal(*s);
            } else if (kind == "buddy") {
                listener->serviceBuddyRequest(event.value("from", ""), event.value("message", ""));
            } else if (kind == "groupLeft") {
                if (auto g = wire::groupFrom(event.value("group", nlohmann::json())))
                    listener->serviceGroupLeft(*g, event.value("reason", 0));
            }
        }
    }
    // A listener call may have logged off or dropped this very session.
    if (ended || !listener) {
        // Also reached when the listener no longer exists: with nobody to take the events, polling
        // stops. Erasing a token that a log-off has already removed does nothing.
        polls_.erase(token);
        return;
    }
    // The entry is looked up afresh, since `it` may be invalid after the listener calls; if a
    // log-off removed it, the chain of polls ends here.
    if (polls_.count(token)) poll(token);
}

}  // namespace platform::im
