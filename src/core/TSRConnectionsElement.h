#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// One contact or connection row (address-book contacts, first-degree and ten-degree
// connections). Every field is text and starts unset. Main thread.
struct TSRConnectionsElement {
    using Text = std::optional<std::string>;

    Text contactId;
    Text isTessaroUser;
    Text contactName;
    Text mobileNumber;
    Text userId;
    Text userAvatar;
    Text userNickName;
    Text userVIPState;
    Text userIndustry;
    Text userCompany;
    Text userJob;
    Text userConnectionsLevel;

    // A record from one entry of a list reply: the reply keys named as the fields, except
    // "vipState" (userVIPState) and "level" (userConnectionsLevel). A missing key leaves its
    // field unset; nothing is checked.
    static TSRConnectionsElement elementFromDictionary(const nlohmann::json& dic);
};
