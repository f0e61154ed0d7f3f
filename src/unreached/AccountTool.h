#pragma once

#include "unreached/Account.h"

#include <filesystem>
#include <memory>

// Keeps the web login's token record in "account.data" in the Documents folder. The file is
// the owner's alone (mode 0600), written whole or not at all; each save replaces it. A record
// is read back only while it is valid. Class methods only; main thread.
class AccountTool {
public:
    static std::filesystem::path accountFile();
    // Sets the record's expiry to now plus its validity, then stores it; false when the file
    // could not be written.
    static bool saveAccount(Account& account);
    // The stored record while now is before its expiry; nullptr once it has expired, or when
    // there is none or it cannot be read.
    static std::shared_ptr<Account> account();
};
