#pragma once

#include "platform/foundation/Result.h"
#include "platform/services/ImService.h"

#include <nlohmann/json.hpp>

#include <optional>

// The JSON forms in which the IM service's calls, replies and pushed events travel between
// ImRemoteService and a service hosted in another process. Any thread.
namespace platform::im::wire {

nlohmann::json toJson(const ImEnvelope& e);
std::optional<ImEnvelope> envelopeFrom(const nlohmann::json& j);

nlohmann::json toJson(const ImGroup& g);
std::optional<ImGroup> groupFrom(const nlohmann::json& j);

nlohmann::json toJson(const ImPushOptions& o);
std::optional<ImPushOptions> pushOptionsFrom(const nlohmann::json& j);

nlohmann::json toJson(const ImLoginGrant& g);
std::optional<ImLoginGrant> grantFrom(const nlohmann::json& j);

nlohmann::json toJson(const ImCallSignal& s);
std::optional<ImCallSignal> callSignalFrom(const nlohmann::json& j);

// {"code": status, "message": text}; read back as an IM error with that status.
nlohmann::json toJson(const Error& e);
Error errorFrom(const nlohmann::json& j);

}  // namespace platform::im::wire
