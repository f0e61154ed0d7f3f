/*
 * Checks parsing, tolerant field reading and writing of JSON. Text that does not parse gives an
 * empty result, and the readers answer a missing or unusable field with nullopt or an empty
 * container. Callers can thus read a reply of any shape without checking each field's kind first.
 */
#include "platform/foundation/Json.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(Json, ParseNeverThrowsAndKeepsAbsentNullAndValueApart) {
    EXPECT_FALSE(json::parse(""));
    EXPECT_FALSE(json::parse("<html>"));
    EXPECT_FALSE(json::parse(R"({"code":"0","da)"));
    // A valid object followed by more text is refused as a whole, not cut down to its valid part.
    EXPECT_FALSE(json::parse(R"({"a":1} trailing)"));
    auto reply = json::parse(R"({"name":"张三","note":null,"list":[1],"n":12})");
    ASSERT_TRUE(reply);
    EXPECT_EQ(json::presence(*reply, "name"), json::Presence::Value);
    EXPECT_EQ(json::presence(*reply, "note"), json::Presence::Null);
    EXPECT_EQ(json::presence(*reply, "missing"), json::Presence::Absent);
    EXPECT_EQ(json::presence(Json::array(), "name"), json::Presence::Absent);
    // A field holding null is still found, so a null pointer from find is kept for a field that is
    // not there.
    ASSERT_NE(json::find(*reply, "note"), nullptr);
    EXPECT_TRUE(json::find(*reply, "note")->is_null());
}

// The one reading of a reply's fields: every record decoder relies on absent, null and the
// empty text staying apart, and on numbers reading as the server would have written them.
TEST(Json, TextReadingWithThePlatformsConversions) {
    auto v = *json::parse(R"({"s":"0.10","empty":"","i":100001,"neg":-3,"f":0.5,"price":15.5,"whole":3.0,
                              "t":true,"z":null,"a":[1],"o":{"a":1}})");
    struct Case {
        const char* key;
        std::optional<std::string> expected;
    };
    // Strings pass through untouched, so 0.10 keeps its last zero, while the number 3.0 loses its
    // empty fraction and true becomes 1. Null, lists and objects have no text and read like a
    // missing field.
    const Case cases[] = {{"s", "0.10"},       {"empty", ""},       {"i", "100001"},     {"neg", "-3"},
                          {"f", "0.5"},        {"price", "15.5"},   {"whole", "3"},      {"t", "1"},
                          {"z", std::nullopt}, {"a", std::nullopt}, {"o", std::nullopt}, {"nope", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(json::text(v, c.key), c.expected);
    }
    EXPECT_EQ(json::text(Json("x"), "s"), std::nullopt);
    EXPECT_EQ(json::text(Json::array(), "s"), std::nullopt);
    EXPECT_EQ(json::text(Json(), "s"), std::nullopt);
}

TEST(Json, NumbersAndBooleansFromAnyKind) {
    auto v = *json::parse(R"({"n":"12abc","f":2.9,"b":false,"s":"YES","z":null,"big":1e300})");
    // Text is read up to the first character that is not part of the number, so 12abc gives 12.
    // Fractions are cut, not rounded: 2.9 gives 2. A number too large for the type, such as 1e300,
    // stops at its maximum.
    EXPECT_EQ(json::integer(v, "n"), 12);
    EXPECT_EQ(json::integer(v, "f"), 2);
    EXPECT_EQ(json::integer(v, "b"), 0);
    EXPECT_EQ(json::integer(v, "z"), std::nullopt);
    EXPECT_EQ(json::integer(v, "big"), std::numeric_limits<long long>::max());
    EXPECT_EQ(json::real(v, "n"), 12.0);
    EXPECT_EQ(json::boolean(v, "s"), true);
    EXPECT_EQ(json::boolean(v, "b"), false);
    EXPECT_EQ(json::boolean(v, "missing"), std::nullopt);
}

TEST(Json, ArrayAndObjectFallBackToEmpty) {
    auto v = *json::parse(R"({"list":[1,2],"none":null,"dict":{"k":1}})");
    EXPECT_EQ(json::array(v, "list").size(), 2u);
    // A null or wrongly shaped field still yields a real empty list, so callers can loop over it
    // directly.
    EXPECT_TRUE(json::array(v, "none").is_array());
    EXPECT_TRUE(json::array(v, "none").empty());
    EXPECT_TRUE(json::array(v, "dict").empty());
    EXPECT_EQ(json::object(v, "dict").size(), 1u);
    EXPECT_TRUE(json::object(v, "list").is_object());
}

TEST(Json, PrettyAndCompactWriting) {
    Json alert = {{"aps", {{"alert", "你好"}, {"badge", 1}}}};
    EXPECT_EQ(json::pretty(alert), "{\n  \"aps\": {\n    \"alert\": \"你好\",\n    \"badge\": 1\n  }\n}");
    EXPECT_EQ(json::compact(alert), R"({"aps":{"alert":"你好","badge":1}})");
    // Bad UTF-8 inside a value is replaced, not thrown.
    EXPECT_EQ(json::compact(Json("a\xff")), "\"a\xEF\xBF\xBD\"");
}

}  // namespace
