/*
 * Builds devices on demand around one shared local service and drives them through the main run
 * loop. Calls on a client may finish only when the loop runs, so login() and restart() call
 * settle() themselves, while sendText() leaves that to the test.
 */
#include "platform/testing/ImTestBed.h"

#include "platform/foundation/RunLoop.h"

namespace platform::testing {

// The service's folder is built from the member `root_`, since the parameter has been moved from;
// this relies on `root_` being declared before `service_`.
ImTestBed::ImTestBed(std::filesystem::path root)
    : root_(std::move(root)), service_(im::ImLocalService::create(root_ / "service")) {}

ImTestBed::Device& ImTestBed::device(const std::string& name) {
    auto it = devices_.find(name);
    if (it != devices_.end()) return it->second;
    Device d;
    d.client = im::ImClient::create(folderOf(name));
    d.client->setService(service_);
    d.events = std::make_shared<ImTestRecorder>();
    d.client->chatManager().addDelegate(d.events);
    d.client->callManager().addDelegate(d.events);
    d.client->deviceManager().addDelegate(d.events);
    // Map nodes don't move, so the returned reference survives adding other devices, but not
    // restart() of this one.
    return devices_.emplace(name, std::move(d)).first->second;
}

ImTestBed::Device& ImTestBed::restart(const std::string& name) {
    devices_.erase(name);
    // Runs work still posted from the old client before a new one opens the same folder.
    settle();
    return device(name);
}

Result<void> ImTestBed::login(const std::string& name, const std::string& account, const std::string& password) {
    if (!service_->hasAccount(account)) TSR_TRY(service_->createAccount(account, password));
    auto& d = device(name);
    std::optional<Result<void>> result;
    d.chat().asyncLoginWithUsername(account, password, [&](const nlohmann::json&, const std::optional<Error>& e) {
        result = e ? Result<void>(*e) : Result<void>();
    });
    settle();
    // `result` is still empty if the callback didn't run before the loop went idle, which is
    // reported as an error of its own.
    if (!result) return Error(ErrorCode::Unknown, "the login never answered");
    return *result;
}

std::shared_ptr<im::ImMessage> ImTestBed::sendText(const std::string& name, const std::string& to,
                                                   const std::string& text, nlohmann::json ext) {
    auto m = im::ImMessage::create(to, {im::ImMessageBody::text(text)});
    m->setExt(std::move(ext));
    return device(name).chat().asyncSendMessage(m);
}

void ImTestBed::settle() { RunLoop::main().runUntilIdle(); }

}  // namespace platform::testing
