#pragma once

#include <optional>
#include <string>

// The five VIP levels, codes "1" to "5" for 1, 3, 6, 12 and 120 months: what each costs bought
// for oneself (yuan, through the payment app) and given to another user (fruit, or gold coins
// at a tenth of that for an agency), the pictures of its badge, and the texts that refuse a
// lower level than the one held. A plain table; any thread.
namespace VipLevels {

constexpr int kCount = 5;

struct Level {
    int number;                  // 1..5, also the code's value
    const char* code;            // "1".."5"
    int months;
    const char* priceLabel;      // "￥88.00"
    const char* orderAmount;     // "88": the yuan of the own purchase's order
    const char* giftPrice;       // "880": the fruit a gift of this level costs
    const char* giftCaption;     // "兑换一个月VIP需支付"
    const char* ownRefusal;      // the refusal shown to a member who holds this level
    const char* friendRefusal;   // the refusal for a gift to a user who holds it
};

// The level of a number 1..5; nullptr for any other.
const Level* level(int number);
// The level of a code ("1".."5" exactly); nullptr for any other text.
const Level* byCode(const std::string& code);

// The level buttons' pictures: "me_vip<n>_default" and "me_vip<n>_highlight".
std::string defaultBadge(int number);
std::string highlightBadge(int number);

// A gift's price in gold coins: the integer value of the fruit price divided by ten.
long long goldCoins(const std::string& fruitPrice);

}  // namespace VipLevels
