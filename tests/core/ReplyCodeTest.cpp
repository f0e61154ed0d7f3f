/*
 * One table of reply bodies goes through four readers of resultCode, so each row shows where they
 * agree and where they part. Success needs exactly "0" as text or the number 0; the code comes
 * back as text, and the two numeric readers take a leading integer.
 */
#include "core/ReplyCode.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct ReplyCodeCase {
    const char* name;
    nlohmann::json body;
    bool succeeded;
    // Absent for a missing or null code, yet "" for empty text; a JSON number 500 is read as
    // "500".
    std::optional<std::string> code;
    int value;
    // Tells a real zero from none: "ok" has value 0 but no number, while "00" gives 0 in both and
    // still is no success.
    std::optional<long long> number;
};

}  // namespace

// The four readings side by side: where a missing or garbled code counts as success and where
// it does not.
TEST(ReplyCode, EachReadingOfTheCode) {
    using nlohmann::json;
    const ReplyCodeCase cases[] = {
        {"text zero", {{"resultCode", "0"}}, true, "0", 0, 0},
        {"number zero", {{"resultCode", 0}}, true, "0", 0, 0},
        {"text one", {{"resultCode", "1"}}, false, "1", 1, 1},
        {"number five hundred", {{"resultCode", 500}}, false, "500", 500, 500},
        {"empty text", {{"resultCode", ""}}, false, "", 0, std::nullopt},
        {"null", {{"resultCode", nullptr}}, false, std::nullopt, 0, std::nullopt},
        {"missing", json::object(), false, std::nullopt, 0, std::nullopt},
        {"not an object", json::array(), false, std::nullopt, 0, std::nullopt},
        {"leading zero", {{"resultCode", "00"}}, false, "00", 0, 0},
        {"padded", {{"resultCode", " 0"}}, false, " 0", 0, 0},
        {"digits then letters", {{"resultCode", "2x"}}, false, "2x", 2, 2},
        {"letters", {{"resultCode", "ok"}}, false, "ok", 0, std::nullopt},
        {"negative", {{"resultCode", "-3"}}, false, "-3", -3, -3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(replySucceeded(c.body), c.succeeded);
        EXPECT_EQ(replyCode(c.body), c.code);
        EXPECT_EQ(replyCodeValue(c.body), c.value);
        EXPECT_EQ(replyCodeNumber(c.body), c.number);
    }
}
