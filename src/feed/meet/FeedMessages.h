#pragma once

#include <nlohmann/json.hpp>

#include <string>

// What the feed shows of its replies. Main thread.
namespace FeedMessages {

// The server's answer to deleting a status: on "0" the stored copy goes and "删除成功" shows;
// "1", "2" and "500" show what went wrong; any other answer shows nothing. True when the status
// is gone.
bool applyDeleteReply(const nlohmann::json& body, const std::string& messageId);

}  // namespace FeedMessages
