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

}  // namespace TSRShareTools
