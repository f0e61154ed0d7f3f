#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// One recommended user, an entry of the list "meetMembers" of the "meet" reply. Every field is
// text and unset where the entry lacks its key. Main thread.
struct TSRMeetMembers {
    using Text = std::optional<std::string>;

    Text userId;
    Text userAvatar;
    Text userNickName;
    Text vipState;
    Text userIndustry;
    Text userCompany;
    Text userJob;

    // Each field from the entry's key of the same name.
    static TSRMeetMembers fromDictionary(const nlohmann::json& entry);
};
