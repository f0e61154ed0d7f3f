#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One brand merchant of the merchant list: number, name, category and area ids, creation
// time, address, telephone, introduction and its two photos (shop front, then interior).
// Main thread only.
struct TSRShopsElement {
    std::optional<std::string> shopId;
    std::optional<std::string> name;
    std::optional<std::string> shopType;
    std::optional<std::string> shopArea;
    std::optional<std::string> shopCreateTime;
    std::optional<std::string> shopAddress;
    std::optional<std::string> shopTelephone;
    std::optional<std::string> shopIntroduction;
    std::vector<std::string> picUrlArray;

    // From one entry of the merchant list, values as sent. The photos are "logo" then
    // "banner"; a photo the entry lacks is left out of the list.
    static std::shared_ptr<TSRShopsElement> elementFromDictionary(const nlohmann::json& entry);
};
