#pragma once

#include "core/TSRUserElement.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The sections of an indexed friend list and its search, free of any screen. A friend falls
// under the upper-cased pinyin initial of its nickname's first character (a Latin letter under
// itself, anything else under a key of its own: "1", "#", ...); keys are sorted by code point,
// so "#" and the digits come before "A". The friend lists' sections name an empty nickname
// "匿名" in the record itself; the mention picker's leave it empty (under "#"). The search matches the note when there is one, else the nickname, and
// a Chinese name also by its pinyin when the typed text holds no Chinese; letter case is
// ignored. Main thread.
class TSRFriendIndex {
public:
    using UserList = std::vector<std::shared_ptr<TSRUserElement>>;

    enum class EmptyNames { Anonymous, Kept };

    TSRFriendIndex() = default;
    // Sections of `users`, each in the order of `users`.
    explicit TSRFriendIndex(const UserList& users, EmptyNames emptyNames = EmptyNames::Anonymous);

    // allNameFirstCharArray and firstCharDic.
    const std::vector<std::string>& keys() const { return keys_; }
    const UserList& usersInSection(std::size_t section) const;
    const std::map<std::string, UserList>& sections() const { return sections_; }
    // The position of a section key, nullopt when no section has it.
    std::optional<int> sectionOfKey(const std::string& key) const;

    static std::string sectionKeyOf(const std::optional<std::string>& nickName);
    // The hits among `users` for `text`, in the order of `users` (none for an empty text).
    static UserList search(const UserList& users, const std::string& text);
    // The search's rule for one name: a query with Chinese characters is looked for in the name,
    // any other in the name's pinyin (`pinyin`, from nameInPinyin: none for a name without
    // Chinese characters, which is matched as it is); letter case is ignored.
    static bool nameMatches(const std::string& name, const std::optional<std::string>& pinyin, const std::string& text,
                            bool typedChinese);
    static std::optional<std::string> nameInPinyin(const std::string& name);
    // The name a row shows and the search matches: the note when present and not empty, else
    // the nickname.
    static std::optional<std::string> displayName(const TSRUserElement& user);

    // Index-bar titles: "★", "A".."Z", "#" for the pickers; "A".."Z" for the messages tab.
    static const std::vector<std::string>& pickerIndexTitles();
    static const std::vector<std::string>& letterIndexTitles();

private:
    std::vector<std::string> keys_;
    std::map<std::string, UserList> sections_;
    std::vector<const UserList*> ordered_;
};
