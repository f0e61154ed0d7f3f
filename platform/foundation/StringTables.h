#pragma once

#include <string>

namespace platform {

// The bundle's localised texts, looked up by key in a named table. A table is the file
// resources/strings/<Table>.strings.json: one flat JSON object mapping each key to its text,
// UTF-8, for example {"ok": "确定", "message.noMessage": "暂无消息"} (a number value is read as
// its decimal text; other kinds are ignored). The default table is "Localizable"; "InfoPlist"
// holds the application's display texts. A key missing from its table gives `value` when that
// is not empty, else the key itself, so a screen shows the key rather than nothing. Tables are
// read once per resources folder and kept until ProcessState::resetAll(); a damaged table is
// logged once and reads as empty.
// Any thread.
class StringTables {
public:
    static constexpr const char* kDefaultTable = "Localizable";
    static constexpr const char* kInfoPlistTable = "InfoPlist";

    static std::string localized(const std::string& key, const std::string& table = kDefaultTable,
                                 const std::string& value = {});
};

// The platform's NSLocalizedString(key, comment): the default table, the key as fallback.
inline std::string localizedString(const std::string& key) { return StringTables::localized(key); }

}  // namespace platform
