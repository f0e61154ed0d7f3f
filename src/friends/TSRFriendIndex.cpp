/*
 * Groups users into sections by the initial of their nickname and searches them by display name.
 * The constructor files each user under a key from sectionKeyOf, then flattens the sorted map into
 * parallel lists, so a section number means the same place in keys_ and ordered_. Search is
 * separate from the sections: it works on the list it is given and keeps that list's order.
 */
#include "friends/TSRFriendIndex.h"

#include "core/PinyinInitial.h"
#include "friends/TSRPinyinConverter.h"

#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace {

constexpr const char* kAnonymous = "匿名";

// The first UTF-16 code unit of a UTF-8 text (the lead surrogate for characters beyond the
// basic plane).
char16_t firstUnit(const std::string& text) {
    // The text must not be empty, as U8_NEXT reads a byte before checking the length; sectionKeyOf
    // ensures this. Malformed UTF-8 yields U+FFFD, and U+1F600 yields its lead surrogate 0xD83D.
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = static_cast<int32_t>(text.size());
    int32_t i = 0;
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) return 0xFFFD;
    return c > 0xFFFF ? U16_LEAD(c) : static_cast<char16_t>(c);
}

}  // namespace

std::string TSRFriendIndex::sectionKeyOf(const std::optional<std::string>& nickName) {
    if (!nickName || nickName->empty()) return "#";
    const unsigned char byte = static_cast<unsigned char>(pinyinInitialOfCharacter(firstUnit(*nickName)));
    // Control values, zero among them, cannot serve as a heading and join the absent and empty
    // names under "#".
    if (byte < 0x20) return "#";
    // The byte read as a Latin-1 character, upper-cased.
    icu::UnicodeString key(static_cast<UChar>(byte));
    key.toUpper();
    std::string out;
    key.toUTF8String(out);
    return out;
}

TSRFriendIndex::TSRFriendIndex(const UserList& users, EmptyNames emptyNames) {
    for (const auto& user : users) {
        // Only a name that is present but empty is replaced; an absent one stays absent and goes
        // to "#". The change is made in the user record itself, so other holders of the record see
        // it too.
        if (emptyNames == EmptyNames::Anonymous && user->userNickName && user->userNickName->empty()) {
            user->userNickName = kAnonymous;
        }
        sections_[sectionKeyOf(user->userNickName)].push_back(user);
    }
    // std::map orders its keys bytewise, which for UTF-8 is code-point order.
    keys_.reserve(sections_.size());
    for (const auto& [key, list] : sections_) {
        keys_.push_back(key);
        // Pointers to the lists stay valid because std::map does not move its elements; sections_
        // must therefore not lose entries after this.
        ordered_.push_back(&list);
    }
}

const TSRFriendIndex::UserList& TSRFriendIndex::usersInSection(std::size_t section) const {
    // A section number out of range gets this shared empty list, so the returned reference is
    // valid in either case.
    static const UserList kNone;
    return section < ordered_.size() ? *ordered_[section] : kNone;
}

std::optional<int> TSRFriendIndex::sectionOfKey(const std::string& key) const {
    auto it = std::find(keys_.begin(), keys_.end(), key);
    if (it == keys_.end()) return std::nullopt;
    return static_cast<int>(it - keys_.begin());
}

std::optional<std::string> TSRFriendIndex::displayName(const TSRUserElement& user) {
    // A non-empty note wins over the nickname. Sections still go by nickname, so a user can be
    // listed under a different letter than the displayed name suggests.
    if (user.userNote && !user.userNote->empty()) return user.userNote;
    return user.userNickName;
}

TSRFriendIndex::UserList TSRFriendIndex::search(const UserList& users, const std::string& text) {
    UserList hits;
    if (text.empty()) return hits;
    const bool typedChinese = TSRPinyinConverter::containsChinese(text);
    for (const auto& user : users) {
        const auto name = displayName(*user);
        if (name && nameMatches(*name, nameInPinyin(*name), text, typedChinese)) hits.push_back(user);
    }
    return hits;
}

std::optional<std::string> TSRFriendIndex::nameInPinyin(const std::string& name) {
    if (!TSRPinyinConverter::containsChinese(name)) return std::nullopt;
    return TSRPinyinConverter::pinyin(name);
}

bool TSRFriendIndex::nameMatches(const std::string& name, const std::optional<std::string>& pinyin,
                                 const std::string& text, bool typedChinese) {
    // Typed Chinese is compared with the name as written, other input with the pinyin if there is
    // one: "zhang" can find "张三" through its pinyin, while "张" is looked for in the name.
    const std::string& matched = !typedChinese && pinyin ? *pinyin : name;
    return TSRPinyinConverter::containsIgnoringCase(matched, text);
}

const std::vector<std::string>& TSRFriendIndex::pickerIndexTitles() {
    static const std::vector<std::string> titles = [] {
        // 28 titles with "#" last, whereas keys_ sorts "#" before "A" and lacks letters nobody
        // has. A title's position is therefore no section number; sectionOfKey translates it, and
        // gives nullopt for "★", which is never a key.
        std::vector<std::string> t{"★"};
        for (char c = 'A'; c <= 'Z'; ++c) t.emplace_back(1, c);
        t.emplace_back("#");
        return t;
    }();
    return titles;
}

const std::vector<std::string>& TSRFriendIndex::letterIndexTitles() {
    static const std::vector<std::string> titles = [] {
        std::vector<std::string> t;
        for (char c = 'A'; c <= 'Z'; ++c) t.emplace_back(1, c);
        return t;
    }();
    return titles;
}
