#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One user on the employee market: an employee of the logged-in user, the user's boss, or a
// candidate for hire. `employeeState` is "0" free, "1" working, "2" guarding the orchard;
// `bossFawnState` is "1" on the boss record once the user has fawned on the boss today.
// `userNote` is filled by the screens from the friend store, never from a reply. Shared by
// reference: the very record a screen shows is the one appended to the employee list.
// Main thread only.
struct TSREmployeeElement {
    std::optional<std::string> userId;
    std::optional<std::string> userAvatar;
    std::optional<std::string> userNickName;
    std::optional<std::string> userNote;
    std::optional<std::string> employeeState;
    std::optional<std::string> sellingPriceOfSlave;
    std::optional<std::string> bossFawnState;

    // An employee entry of a market reply: its own state as sent.
    static std::shared_ptr<TSREmployeeElement> employeeFromDictionary(const nlohmann::json& entry);
    // A candidate entry (random, popular and hire-list users): always free ("0").
    static std::shared_ptr<TSREmployeeElement> candidateFromDictionary(const nlohmann::json& entry);
};

using TSREmployeeList = std::vector<std::shared_ptr<TSREmployeeElement>>;
