#pragma once

#include "platform/foundation/Clock.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The token record of the microblog service's web login, as its token endpoint answers it:
// the access token, its validity in seconds, the remind time and the service's user id, plus
// the moment it stops being used (set when it is saved). `name` is kept only in memory. A
// plain value holder; main thread.
class Account {
public:
    std::optional<std::string> access_token;
    std::optional<platform::SystemTime> expiresTime;
    std::optional<std::string> name;
    std::int64_t expires_in = 0;
    std::int64_t remind_in = 0;
    std::int64_t uid = 0;

    // accountWithDict: the fields named by the reply's keys (numbers, or decimal texts, for the
    // integer fields); other keys are ignored.
    static std::shared_ptr<Account> accountWithDict(const nlohmann::json& dict);

    // What AccountTool stores (every field but `name`) and reads back.
    nlohmann::json encoded() const;
    static std::shared_ptr<Account> decoded(const nlohmann::json& archive);
};
