#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// The readings of a reply body's "resultCode", each under its own name: every answer to an
// operation is read with the one that operation's answer is defined by, and nowhere else is
// the code read. The server sends the code as text ("0") or as a number; both are read as text
// first (platform::json::text), so 0 and "0" are alike. Any thread.

// Whether the server carried out the operation: the code reads as "0". A body without a code,
// or with a code that is not "0" ("00", " 0"), is no success.
bool replySucceeded(const nlohmann::json& body);

// The code as text, to choose what to show by; nullopt when the body has none.
std::optional<std::string> replyCode(const nlohmann::json& body);

// The code's integer value as a number is read from text: the leading digits (and sign), 0
// when there are none. A missing or garbled code therefore reads as 0, which answers that
// count as success.
int replyCodeValue(const nlohmann::json& body);

// The code's integer value only when it has one: nullopt when the code is missing or does not
// start with a number, so that neither counts as success.
std::optional<long long> replyCodeNumber(const nlohmann::json& body);
