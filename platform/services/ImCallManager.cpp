/*
 * Places, answers and ends voice calls through the service and keeps the live sessions in
 * sessions_. A session enters the map when a call is placed here or an incoming signal arrives,
 * and leaves it as its status becomes Over. While the service is connected, requests only go out,
 * and status changes come back through handleSignal. Without a connection, calls are closed here
 * and their reports are posted to the main run loop, so delegates hear after the caller has
 * returned.
 */
#include "platform/services/ImCallManager.h"

#include "platform/services/ImChatManager.h"
#include "platform/services/ImClient.h"
#include "platform/services/ImError.h"
#include "platform/services/ImMessage.h"
#include "platform/services/ImNames.h"

#include <fmt/format.h>

namespace platform::im {

Result<std::shared_ptr<ImCallSession>> ImCallManager::asyncMakeVoiceCall(const std::string& chatter, int timeoutSeconds) {
    auto& chat = client_.chatManager();
    client_.record("makeVoiceCall " + chatter);
    if (!chat.isLoggedIn()) return imError(kImErrorNotLoggedIn);
    if (!chat.isConnected() || !client_.service()) return imError(kImErrorNotConnected);
    if (!isImName(chatter) || chatter == chat.username()) return imError(kImErrorInvalidArgument, "cannot call " + chatter);
    // A session still waiting to be answered, or whose end the service has not yet signalled,
    // counts as busy too.
    if (!sessions_.empty()) return imError(kImErrorCallBusy);
    auto session = std::make_shared<ImCallSession>(ImMessage::newMessageId(), chatter, true, ImCallStatus::Connecting);
    // Entered before the service is asked, because handleSignal drops an outgoing call's signals
    // when it cannot find the session.
    sessions_[session->sessionId()] = session;
    // The time-out is at least one second: 0 or -5 becomes 1, 30 stays 30.
    client_.service()->startCall(chat.sessionToken(), session->sessionId(), chatter,
                                 std::chrono::seconds(std::max(1, timeoutSeconds)));
    return session;
}

void ImCallManager::asyncAnswerCall(const std::string& sessionId) {
    client_.record("answerCall");
    auto it = sessions_.find(sessionId);
    auto service = client_.service();
    if (it == sessions_.end() || it->second->isCaller() || !service) return;
    // The status stays Incoming until a signal changes it.
    service->answerCall(client_.chatManager().sessionToken(), sessionId);
}

void ImCallManager::asyncEndCall(const std::string& sessionId, ImCallReason reason) {
    client_.record(fmt::format("endCall reason {}", static_cast<int>(reason)));
    auto it = sessions_.find(sessionId);
    if (it == sessions_.end()) return;
    auto service = client_.service();
    if (service && client_.chatManager().isConnected()) {
        // The session stays in the map until the Over signal arrives, which erases and reports it.
        service->endCall(client_.chatManager().sessionToken(), sessionId, static_cast<int>(reason));
        return;
    }
    // Nobody to tell: the call is over here.
    auto session = it->second;
    sessions_.erase(it);
    session->setStatus(ImCallStatus::Over);
    RunLoop::main().post([weak = weak_from_this(), session, reason] {
        if (auto self = weak.lock()) self->report(session, reason, std::nullopt);
    });
}

std::shared_ptr<ImCallSession> ImCallManager::sessionWithId(const std::string& sessionId) const {
    auto it = sessions_.find(sessionId);
    return it == sessions_.end() ? nullptr : it->second;
}

void ImCallManager::handleSignal(const ImCallSignal& signal) {
    auto status = static_cast<ImCallStatus>(signal.status);
    std::shared_ptr<ImCallSession> session = sessionWithId(signal.sessionId);
    if (!session) {
        // Only an incoming call may open a session, so a late Accepted or Over for a call already
        // closed here is ignored.
        if (status != ImCallStatus::Incoming || signal.isCaller) return;
        session = std::make_shared<ImCallSession>(signal.sessionId, signal.peer, false, status);
        sessions_[signal.sessionId] = session;
    }
    session->setStatus(status);
    // Erased before the report, so a delegate that hears Over can place a new call at once; the
    // local pointer keeps the session alive.
    if (status == ImCallStatus::Over) sessions_.erase(signal.sessionId);
    report(session, static_cast<ImCallReason>(signal.reason), signal.error);
}

void ImCallManager::endAllLocally(ImCallReason reason) {
    if (sessions_.empty()) return;
    // The map is emptied first, so no ended session can be found or block a new call by the time
    // the posted reports run.
    auto ended = std::move(sessions_);
    sessions_.clear();
    for (auto& [id, session] : ended) {
        session->setStatus(ImCallStatus::Over);
        RunLoop::main().post([weak = weak_from_this(), session = session, reason] {
            if (auto self = weak.lock()) self->report(session, reason, std::nullopt);
        });
    }
}

void ImCallManager::report(const std::shared_ptr<ImCallSession>& session, ImCallReason reason,
                           const std::optional<Error>& error) {
    delegates_.forEach([&](ImCallManagerDelegate& d) { d.callSessionStatusChanged(session, reason, error); });
}

}  // namespace platform::im
