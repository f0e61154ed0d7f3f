#pragma once

#include "core/SqlValue.h"
#include "core/TSRUserElement.h"

#include <string>

// The parameters of a statement refreshing what lists show of a user (avatar, nickname,
// note, VIP state, industry, company, job) in a table keyed by user and login, keyed by column
// name. The profile and the friend stores keep these columns alike.
inline SqlDictionary userStateParameters(const TSRUserElement& e, const std::string& loginUserId) {
    return {{"userAvatar", e.userAvatar},     {"userNickName", e.userNickName}, {"userNote", e.userNote},
            {"userVIPState", e.userVIPState}, {"userIndustry", e.userIndustry}, {"userCompany", e.userCompany},
            {"userJob", e.userJob},           {"userId", e.userId},             {"loginUserId", loginUserId}};
}
