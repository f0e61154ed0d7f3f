#pragma once

#include <optional>
#include <string>

// One item of a user's wish list as the "getwish" reply lists it: price in fruit, the wishing
// user, the wish's id, the market price, the picture's address and the text (a goods wish's
// title). All unset at first. A plain value holder.
struct TSRDreamList {
    std::optional<std::string> tessaroNumber;
    std::optional<std::string> userId;
    std::optional<std::string> wishId;
    std::optional<std::string> marketPrice;
    std::optional<std::string> thumbnail;
    std::optional<std::string> wishContent;
};
