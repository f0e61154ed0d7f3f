#include "platform/testing/SeededRandom.h"
#include "platform/ui/TextFieldStorage.h"
#include "platform/ui/Utf16.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace platform::ui;
using platform::testing::SeededRandom;

namespace {

// Pieces texts and edits are made of: letters, Chinese, emoji (surrogate pairs in UTF-16) and
// malformed bytes that read otherwise beside other pieces (a lead byte missing its
// continuation bytes, continuation bytes missing their lead, an over-long four-byte form).
const std::vector<std::string> kPieces = {
    "a", "中", "😀", "é", "\xE4", "\xB8\xAD", "\xF0\x9F", "\x98\x80", "\x80", "\xF0\x80\x80\x80", "\xED\xA0\x80", "",
};

// What the storage says about `text` at every index equals what Utf16.h's functions say.
void expectReadsAlike(const TextFieldStorage& storage, const std::string& text) {
    ASSERT_EQ(storage.string(), text);
    const std::size_t length = utf16Length(text);
    ASSERT_EQ(storage.length(), length);
    for (std::size_t end = 0; end <= length + 1; ++end) {
        SCOPED_TRACE("index " + std::to_string(end));
        EXPECT_EQ(storage.previousCharacterRange(end), previousCharacterRange(text, end));
        for (std::size_t start : {std::size_t{0}, end / 2, end})
            EXPECT_EQ(storage.substring({start, end - start}), substringUtf16(text, {start, end - start}));
    }
    // Walking down from the end, each place lies where the walk up from the start found it.
    std::vector<TextFieldStorage::Place> up;
    for (TextFieldStorage::Place p; up.empty() || p != up.back(); p = storage.after(p, 1)) up.push_back(p);
    EXPECT_EQ(up.back(), storage.end());
    std::vector<TextFieldStorage::Place> down;
    for (TextFieldStorage::Place p = storage.end(); down.empty() || p != down.front(); p = storage.before(p, 1))
        down.insert(down.begin(), p);
    EXPECT_EQ(down, up);
}

TEST(TextFieldStorageTest, ReadsEveryTextAsTheUtf16FunctionsDo) {
    // Every text of two pieces, and of three ending in a malformed one.
    for (const auto& a : kPieces)
        for (const auto& b : kPieces)
            for (const std::string& c : {std::string(), std::string("\xE4"), std::string("\xB8")}) {
                const std::string text = a + b + c;
                SCOPED_TRACE(::testing::PrintToString(text));
                TextFieldStorage storage;
                storage.assign(text);
                expectReadsAlike(storage, text);
            }
}

// Edits anywhere (ranges that cut a surrogate pair, run past the end or are empty) leave the
// text, its length and every place as replaceUtf16 would: also where malformed bytes on either
// side of an edit come to read as one character, or stop doing so.
TEST(TextFieldStorageTest, EditsLeaveWhatReplaceUtf16Leaves) {
    SeededRandom random;
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    for (int run = 0; run < 40; ++run) {
        std::string text;
        for (int i = 0; i < 6; ++i) text += kPieces[pick(kPieces.size())];
        TextFieldStorage storage;
        storage.assign(text);
        for (int edit = 0; edit < 30; ++edit) {
            const std::size_t length = utf16Length(text);
            const Range range{pick(length + 2), pick(4)};
            std::string replacement;
            for (std::size_t i = pick(3); i > 0; --i) replacement += kPieces[pick(kPieces.size())];
            SCOPED_TRACE(::testing::PrintToString(text) + " [" + std::to_string(range.location) + "," +
                         std::to_string(range.length) + ") <- " + ::testing::PrintToString(replacement));
            // A look-up first, so that the edit starts from a remembered place anywhere.
            (void)storage.substring({pick(length + 1), 0});
            storage.replace(range, replacement);
            text = replaceUtf16(text, range, replacement);
            ASSERT_EQ(storage.string(), text);
            ASSERT_EQ(storage.length(), utf16Length(text));
            const std::size_t at = pick(utf16Length(text) + 1);
            ASSERT_EQ(storage.previousCharacterRange(at), previousCharacterRange(text, at));
        }
        expectReadsAlike(storage, text);
    }
}

}  // namespace
