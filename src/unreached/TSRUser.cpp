/*
 * Fills a user record from a JSON object; a value that is not an object yields an empty record,
 * never null, and without a usable mbtype the number is 0.
 */
#include "unreached/TSRUser.h"

#include "platform/foundation/Json.h"

std::shared_ptr<TSRUser> TSRUser::fromDictionary(const nlohmann::json& dictionary) {
    auto user = std::make_shared<TSRUser>();
    if (!dictionary.is_object()) return user;
    user->idstr = platform::json::text(dictionary, "idstr");
    user->name = platform::json::text(dictionary, "name");
    user->profile_image_url = platform::json::text(dictionary, "profile_image_url");
    user->setMbtype(platform::json::integer(dictionary, "mbtype").value_or(0));
    return user;
}
