/*
 * Fetches the code as text in replyCode(), on which the other three readings build. They differ in
 * what they make of a missing or odd code.
 */
#include "core/ReplyCode.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"

#include <cctype>

bool replySucceeded(const nlohmann::json& body) { return replyCode(body) == "0"; }

std::optional<std::string> replyCode(const nlohmann::json& body) { return platform::json::text(body, "resultCode"); }

int replyCodeValue(const nlohmann::json& body) { return platform::text::intValue(replyCode(body).value_or("")); }

// Trims first, so " 0" has a number here although replySucceeded() refuses it. A lone "-" gives
// nullopt, since a sign needs a digit after it.
std::optional<long long> replyCodeNumber(const nlohmann::json& body) {
    const auto text = replyCode(body);
    if (!text) return std::nullopt;
    const auto trimmed = platform::text::trim(*text);
    // The cast matters: std::isdigit is undefined for a negative char.
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    const bool number = !trimmed.empty() && (digit(trimmed[0]) || ((trimmed[0] == '-' || trimmed[0] == '+') &&
                                                                   trimmed.size() > 1 && digit(trimmed[1])));
    if (!number) return std::nullopt;
    return platform::text::integerValue(trimmed);
}
