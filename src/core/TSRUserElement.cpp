#include "core/TSRUserElement.h"

std::optional<std::string> jsonText(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer()) return std::to_string(it->get<long long>());
    if (it->is_number_unsigned()) return std::to_string(it->get<unsigned long long>());
    if (it->is_number_float()) {
        std::string s = it->dump();
        return s;
    }
    if (it->is_boolean()) return it->get<bool>() ? "1" : "0";
    return std::nullopt;
}

std::shared_ptr<TSRUserElement> TSRUserElement::userElementFromFriendUserDic(const nlohmann::json& dic) {
    auto e = std::make_shared<TSRUserElement>();
    e->userId = jsonText(dic, "userId");
    e->userAvatar = jsonText(dic, "userAvatar");
    e->userNickName = jsonText(dic, "userNickName");
    e->userNote = jsonText(dic, "userNote").value_or("");
    e->userVIPState = jsonText(dic, "vipState");
    e->userIndustry = jsonText(dic, "userIndustry");
    e->userCompany = jsonText(dic, "userCompany");
    e->userJob = jsonText(dic, "userJob");
    return e;
}

std::shared_ptr<TSRUserElement> TSRUserElement::userFromDictionary(const nlohmann::json& dic) {
    auto e = std::make_shared<TSRUserElement>();
    e->userId = jsonText(dic, "userId");
    e->userNickName = jsonText(dic, "userNickname");
    return e;
}

std::shared_ptr<TSRUserElement> TSRUserElement::userFromLikeDictionary(const nlohmann::json& dic) {
    auto e = std::make_shared<TSRUserElement>();
    e->userId = jsonText(dic, "userId");
    e->userNickName = jsonText(dic, "userNickName");
    e->userVIPState = jsonText(dic, "vipState");
    return e;
}
