#pragma once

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
};
