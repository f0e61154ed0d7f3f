#pragma once

#include "orchard/service/TSRGardenBottleElement.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

// What the server last said about one orchard: the owner, the tree's level, growth and
// ripening, the fertiliser and the watering bottles. Numbers are decimal text as sent; a
// field the server never sent is absent. The data manager shares two of these records
// between all orchard screens and the replies change them in place. Main thread only.
struct TSRUserOrchardInfo {
    std::optional<std::string> userId;
    std::optional<std::string> userAvatar;
    std::optional<std::string> userNickName;
    std::optional<std::string> userVIPState;
    std::optional<std::string> latestMaturityTime;
    std::optional<std::string> userTotalGrowthValue;
    std::optional<std::string> userTotalGainsFruitNumber;
    std::optional<std::string> userUsableFruitNumber;
    std::optional<std::string> treeGrowthType;
    std::optional<std::string> commonManureGrowth;
    std::optional<std::string> spreadManureGrowth;
    std::optional<std::string> totalMatureFruitNumber;
    std::optional<std::string> currentGardenerUserId;
    std::optional<std::string> alreadyStealFruitNumber;
    std::optional<std::string> realGrowthType;
    std::optional<std::string> nextLevel;
    std::shared_ptr<TSRGardenBottleList> gardenBottleArray;   // null until somebody makes one
    std::optional<std::string> userSupperManureNumber;

    // Fills this record from a loaded orchard reply: all fields and the nine bottles for the
    // user's own orchard, fewer fields and the white bottle alone for another user's orchard.
    // `targetUserId` is the owner the orchard was asked for. The bottle list object is kept
    // (made when there is none) and refilled in place.
    void fillOwnOrchard(const nlohmann::json& body, const std::string& targetUserId);
    void fillOthersOrchard(const nlohmann::json& body, const std::string& targetUserId);

    // The counts of the eight coloured bottles after watering; only when the nine bottles of
    // the own orchard are loaded.
    void updateBottleNumbersAfterWatering(const nlohmann::json& body);

    // Back to the state of a new record; an existing bottle list object is emptied, not dropped.
    void reset();

    // The reply key that counts the coloured bottles of `bottleType` held ("1" to "8"); null for
    // another type (the white bottles are not counted).
    static const char* bottleNumberKey(const std::string& bottleType);

private:
    // The fields both kinds of orchard reply carry.
    void fillCommonFields(const nlohmann::json& body, const std::string& targetUserId);
};
