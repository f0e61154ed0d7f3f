#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

// One mall item wherever the client shows or keeps one: the home list and its cache, the
// goods detail and the dream list (where `goodsTitle` holds the wish text and `userId` and
// `wishId` name the wish). Prices are decimal text; every field may be absent. Main thread.
struct TSRGoodsElement {
    std::optional<std::string> goodsId;
    std::optional<std::string> goodsTitle;
    std::optional<std::string> goodsThumbnail1;
    std::optional<std::string> goodsThumbnail2;
    std::optional<std::string> goodsThumbnail3;
    std::optional<std::string> goodsMarketPrice;
    std::optional<std::string> goodsTessaroPrice;
    std::optional<std::string> goodsSpecification;
    std::optional<std::string> growthValue;
    std::optional<std::string> stockBalance;
    std::optional<std::string> payMode;
    std::optional<std::string> userId;
    std::optional<std::string> wishId;

    // A record from a goods dictionary of a reply: id, title, first thumbnail and the two
    // prices as sent (absent when missing); the second and third thumbnails and the
    // specification are the empty text, which the dictionary never carries.
    static std::shared_ptr<TSRGoodsElement> initWithGoodsElementDic(const nlohmann::json& dictionary);
};
