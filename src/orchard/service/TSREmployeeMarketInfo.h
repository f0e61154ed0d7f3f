#pragma once

#include "orchard/service/TSREmployeeElement.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

// The logged-in user's employee market: the user's worth and usable fruit, the employees, the
// boss, and the users offered for hire. One record shared by every employee screen through
// the data manager; the replies change it in place (the list objects and the boss record stay
// the same objects). Main thread only.
struct TSREmployeeMarketInfo {
    std::optional<std::string> userNickName;
    std::optional<std::string> sellingPriceOfSlave;
    std::optional<std::string> userUsableFruitNumber;
    std::shared_ptr<TSREmployeeList> employeeList = std::make_shared<TSREmployeeList>();
    std::shared_ptr<TSREmployeeElement> bossInfo = std::make_shared<TSREmployeeElement>();   // userId "0": no boss
    std::shared_ptr<TSREmployeeList> randomUserList = std::make_shared<TSREmployeeList>();
    std::shared_ptr<TSREmployeeList> famousUserList = std::make_shared<TSREmployeeList>();
    std::optional<std::string> markUpOnHire;   // no reply fills it; counts as 0
    // The market loads asked so far, and the number of the one whose reply the record holds
    // (0: none yet). Only the reply of the latest load asked is taken: the server may serve a
    // client's requests in any order, and an older load may have been served before an order
    // whose answer the record holds already. Kept by reset().
    int loadsAsked = 0;
    int loadHeld = 0;

    // Applies a loaded market ("getemployee" body with result "0"). The employees the reply
    // lists replace the held ones, an empty list included (nobody works for the user any more).
    // The offered and the popular users are replaced only by a list with entries: an empty one
    // leaves the earlier offers on show. A list the reply leaves out is kept. The boss record
    // is overwritten field by field only when the reply has one.
    void fillFromMarketReply(const nlohmann::json& body);
    // Takes the reply of load number `load` (fillFromMarketReply) when no load has been asked
    // after it; an older load's reply changes nothing.
    void takeLoadReply(int load, const nlohmann::json& body);
    // Whether the latest load asked has not been taken (still on its way, or failed).
    bool loadOut() const { return loadHeld != loadsAsked; }

    // Back to the state of a new record, keeping the list and boss objects.
    void reset();
};
