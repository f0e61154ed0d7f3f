#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

struct TSRUserElement;

// The extension dictionary of every instant message the client sends: the sender's nickname
// and avatar address, then the peer's, so that the receiving client can show both without
// asking the server. Filled in that order and ending at the first missing value; the sender's
// two values always exist (the session falls back to "tessaro" and the site's no-avatar
// picture), so a message always carries those two keys. A receiving client adds "isPlayed" to
// its own stored copy of a voice message's extension once it has been played; that key never
// travels. What a peer's extension claims about names and avatars is never shown as fact: names
// and avatars come from the friend store. Class methods only; main thread (the session is read
// from the defaults store).
class ChatUserExt {
public:
    static constexpr const char* kUserNickName = "userNickName";
    static constexpr const char* kUserAvatar = "userAvatar";
    static constexpr const char* kOthersUserNickName = "othersUserNickName";
    static constexpr const char* kOthersUserAvatar = "othersUserAvatar";
    static constexpr const char* kIsPlayed = "isPlayed";

    // The extension for a message to `targetUser`, from the session and the peer's record.
    static nlohmann::json extWithTargetUser(const TSRUserElement& targetUser);
    // The four values in their order; the dictionary ends at the first missing one.
    static nlohmann::json extWithValues(const std::optional<std::string>& userNickName,
                                        const std::optional<std::string>& userAvatar,
                                        const std::optional<std::string>& othersUserNickName,
                                        const std::optional<std::string>& othersUserAvatar);

    // Whether an extension marks its voice played: "isPlayed" read as a boolean (true, a
    // non-zero number, or a text such as "YES", "true" or "1"); false when absent or when
    // `ext` is not a dictionary.
    static bool isPlayed(const nlohmann::json& ext);
};
