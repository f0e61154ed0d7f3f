/*
 * Stores the token record as JSON text and reads it back while it is valid. Saving stamps the
 * expiry that the later read compares with the clock.
 */
#include "unreached/AccountTool.h"

#include "platform/foundation/Dates.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"

std::filesystem::path AccountTool::accountFile() { return platform::paths::documents() / "account.data"; }

bool AccountTool::saveAccount(Account& account) {
    // Changes the caller's record even if the write then fails. A validity of 3600 expires one
    // hour from now; 0 is already expired at the next read.
    account.expiresTime = platform::dates::now() + std::chrono::seconds(account.expires_in);
    // The token is a secret: nobody but the owner may read the file.
    auto written = platform::files::writeAtomically(accountFile(), account.encoded().dump(),
                                                    platform::files::Access::OwnerOnly);
    if (!written) platform::logLine("AccountTool", "the token record could not be stored");
    return bool(written);
}

std::shared_ptr<Account> AccountTool::account() {
    auto text = platform::files::read(accountFile());
    if (!text) return nullptr;
    // Exceptions are off, so malformed text comes back as a discarded value.
    auto archive = nlohmann::json::parse(*text, nullptr, false);
    if (archive.is_discarded()) return nullptr;
    auto record = Account::decoded(archive);
    if (!record || !record->expiresTime) return nullptr;
    // At the exact moment of expiry the record no longer counts.
    if (platform::dates::now() < *record->expiresTime) return record;
    return nullptr;
}
