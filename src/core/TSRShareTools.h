#pragma once

#include "platform/services/ShareClient.h"

#include <string>

// The client's shares: every one sends the invitation (the standard text and description,
// the user's own avatar as a JPEG, the invite address, a news item) under a title of its own,
// through the share sheet with the client's default platforms, and answers the result with the
// same alerts: "分享成功" on success; on failure the error goes to the log and "Sorry" tells the
// user. Main thread.
namespace TSRShareTools {

platform::services::ShareContent inviteContent(std::string title);
void showShareSheet(platform::services::ShareContent content);
// The invitation to join that a member shares from the messages tab, the me tab and the
// settings, titled "我为特萨罗代言 \n<nickname>邀请您赚钱啦！" (the nickname of the stored own
// profile, empty when none is stored).
void showInviteShare();

}  // namespace TSRShareTools
