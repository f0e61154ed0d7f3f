#pragma once

#include "platform/testing/ApiSupport.h"
#include "platform/testing/FixtureServer.h"

#include <string>

// The member's fruit basket ("fruitplate") as `server` gives it to every reading from now on, an
// order's one-shot replies aside: a fruit order reads the usable fruit (or an agency's gold
// coins) before it goes out, and again while its answer is lost.
inline void fruitBasketHolds(platform::testing::FixtureServer& server, const std::string& usable,
                             const std::string& goldCoins = "0") {
    server.setReply("/api/fruit.php", "fruitplate",
                    platform::testing::FixtureReply::json(platform::testing::apiEnvelope(
                        {{"resultCode", "0"}, {"userUsableFruitNumber", usable}, {"vCurrency", goldCoins}})));
}
