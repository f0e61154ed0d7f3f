/*
 * Converts the token record between JSON and its fields. A server reply goes through
 * accountWithDict, which leaves the expiry unset; AccountTool sets that before it stores the
 * output of encoded, and decoded rebuilds the record without its name.
 */
#include "unreached/Account.h"

#include "platform/foundation/Json.h"

#include <chrono>

namespace {

// A key that yields no integer counts as 0, so a missing number cannot be told from a real 0.
std::int64_t integerOf(const nlohmann::json& dict, const char* key) {
    return platform::json::integer(dict, key).value_or(0);
}

}  // namespace

std::shared_ptr<Account> Account::accountWithDict(const nlohmann::json& dict) {
    auto account = std::make_shared<Account>();
    // A reply that is no object gives a blank record, whereas decoded answers null for such input.
    if (!dict.is_object()) return account;
    account->access_token = platform::json::text(dict, "access_token");
    if (dict.contains("name")) account->name = platform::json::text(dict, "name");
    account->expires_in = integerOf(dict, "expires_in");
    account->remind_in = integerOf(dict, "remind_in");
    account->uid = integerOf(dict, "uid");
    return account;
}

nlohmann::json Account::encoded() const {
    nlohmann::json archive = nlohmann::json::object();
    if (access_token) archive["access_token"] = *access_token;
    if (expiresTime) {
        // Stored as whole milliseconds since the clock's epoch, the unit decoded reads back; finer
        // parts are dropped.
        archive["expiresTime"] =
            std::chrono::duration_cast<std::chrono::milliseconds>(expiresTime->time_since_epoch()).count();
    }
    archive["expires_in"] = expires_in;
    archive["remind_in"] = remind_in;
    archive["uid"] = uid;
    return archive;
}

std::shared_ptr<Account> Account::decoded(const nlohmann::json& archive) {
    if (!archive.is_object()) return nullptr;
    auto account = std::make_shared<Account>();
    account->access_token = platform::json::text(archive, "access_token");
    // Without this key the expiry stays unset, and AccountTool::account then treats the record as
    // absent.
    if (auto ms = platform::json::integer(archive, "expiresTime")) {
        account->expiresTime = platform::SystemTime(std::chrono::milliseconds(*ms));
    }
    account->expires_in = integerOf(archive, "expires_in");
    account->remind_in = integerOf(archive, "remind_in");
    account->uid = integerOf(archive, "uid");
    return account;
}
