/*
 * Checks MD5, SHA-1, hex, Base64 and salted secret hashes against fixed answers. Base64 cases run
 * both ways, then malformed text has to come back as nullopt. The secret hashes carry their own
 * parameters as text, so matching needs nothing but the secret and that text.
 */
#include "platform/foundation/Digest.h"
#include "platform/foundation/Settings.h"

#include <gtest/gtest.h>

using namespace platform::digest;

namespace {

TEST(Digest, KnownDigests) {
    EXPECT_EQ(md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(md5Hex("特萨罗"), md5Hex("\xe7\x89\xb9\xe8\x90\xa8\xe7\xbd\x97"));
    EXPECT_EQ(md5("abc").size(), 16u);
    EXPECT_EQ(sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(hex(std::string("\x00\xff", 2)), "00ff");
}

TEST(Digest, Base64RoundTripsAndRejectsGarbage) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    // The last case reaches both symbols of the alphabet: bytes 00 ff fe split into the 6-bit
    // values 0, 15, 63, 62, giving A, P, / and +. The length 3 is passed because a C string would
    // end at the zero byte.
    const Case cases[] = {{"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},
                          {"foo", "Zm9v"},   {"foobar", "Zm9vYmFy"}, {std::string("\x00\xff\xfe", 3), "AP/+"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(base64Encode(c.bytes), c.text);
        EXPECT_EQ(base64Decode(c.text), c.bytes);
    }
    EXPECT_EQ(base64Decode("Zm9v\nYmFy\r\n"), std::optional<std::string>("foobar"));
    EXPECT_EQ(base64Decode("Zm9"), std::nullopt);
    EXPECT_EQ(base64Decode("Zm=v"), std::nullopt);
    EXPECT_EQ(base64Decode("Zm9*"), std::nullopt);
    EXPECT_EQ(base64Decode("Z==="), std::nullopt);

    std::string big(5 * 1024 * 1024 + 7, 'x');
    // 131 is odd, so the products run through all 256 byte values before they repeat.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = char(i * 131);
    EXPECT_EQ(base64Decode(base64Encode(big)), big);
}

// A kept hash logs in with its secret alone: salted (two hashes of one secret differ), slow (the
// iterations of the setting), and nothing else in that form passes for one.
TEST(Digest, SecretHashesAreSaltedSlowAndMatchOnlyTheirSecret) {
    // Matching happens after this setting is set to null, so it has to go by the 1000 written in
    // the hash.
    platform::settings::set("secrets.hashIterations", 1000);
    const std::string hash = secretHash("123456");
    const std::string again = secretHash("123456");
    platform::settings::set("secrets.hashIterations", nullptr);
    EXPECT_TRUE(hash.starts_with("pbkdf2-sha256$1000$")) << hash;
    EXPECT_NE(hash, again);
    EXPECT_EQ(hash.find("123456"), std::string::npos);
    EXPECT_TRUE(isSecretHash(hash));
    EXPECT_TRUE(secretMatches("123456", hash));
    EXPECT_TRUE(secretMatches("123456", again));
    for (const std::string wrong : {"", "1234567", "12345"}) EXPECT_FALSE(secretMatches(wrong, hash)) << wrong;
    // The first $ is at index 13, so a search from 14 finds the one after the count. What follows
    // it is real, leaving just the zero count or the foreign scheme name to be refused.
    const std::string notHashes[] = {"", "123456", md5Hex("123456"), "pbkdf2-sha256$1000$00$00",
                                     "pbkdf2-sha256$0$" + hash.substr(hash.find('$', 14) + 1),
                                     "scrypt$1000$" + hash.substr(hash.find('$', 14) + 1), hash + "$"};
    for (const auto& text : notHashes) {
        EXPECT_FALSE(isSecretHash(text)) << text;
        EXPECT_FALSE(secretMatches("123456", text)) << text;
    }
}

}  // namespace
