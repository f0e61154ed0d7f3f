/*
 * Builds the JSON extension that carries both users' nicknames and avatars with a message, and
 * reads the played flag from one.
 */
#include "chat/ChatUserExt.h"

#include "core/TSRSystemInfoTool.h"
#include "core/TSRUserElement.h"

#include "platform/foundation/Json.h"

#include <array>
#include <utility>

nlohmann::json ChatUserExt::extWithTargetUser(const TSRUserElement& targetUser) {
    return extWithValues(TSRSystemInfoTool::getUserNickName(), TSRSystemInfoTool::getUserAvatarUrl(),
                         targetUser.userNickName, targetUser.userAvatar);
}

nlohmann::json ChatUserExt::extWithValues(const std::optional<std::string>& userNickName,
                                          const std::optional<std::string>& userAvatar,
                                          const std::optional<std::string>& othersUserNickName,
                                          const std::optional<std::string>& othersUserAvatar) {
    // Holds pointers to the parameters to avoid copying the strings; they stay valid until the
    // function returns.
    const std::array<std::pair<const char*, const std::optional<std::string>*>, 4> pairs{{
        {kUserNickName, &userNickName},
        {kUserAvatar, &userAvatar},
        {kOthersUserNickName, &othersUserNickName},
        {kOthersUserAvatar, &othersUserAvatar},
    }};
    nlohmann::json ext = nlohmann::json::object();
    for (const auto& [key, value] : pairs) {
        // The first missing value ends the list, so the order of the pairs matters: with a
        // nickname but no avatar for this user, only the nickname is stored, even if the other
        // user's values are present.
        if (!value->has_value()) break;
        ext[key] = **value;
    }
    return ext;
}

bool ChatUserExt::isPlayed(const nlohmann::json& ext) {
    if (!ext.is_object()) return false;
    return platform::json::boolean(ext, kIsPlayed).value_or(false);
}
