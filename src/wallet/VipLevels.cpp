/*
 * Holds the price table of the VIP levels and looks entries up by number or by code, handing out
 * pointers into constant data that stay valid for the whole run.
 */
#include "wallet/VipLevels.h"

#include "platform/foundation/Text.h"

#include <array>

namespace VipLevels {

namespace {

// Order matters: level() takes entry number - 1, so level 3 must be the third row. A new row also
// needs kCount raised.
constexpr std::array<Level, kCount> kLevels = {{
    {1, "1", 1, "￥88.00", "88", "880", "兑换一个月VIP需支付",
     "您已开通一个月的VIP服务,只能开通一月或者一月以上的服务",
     "此好友已开通一个月的VIP服务,只能开通一月或者一月以上的服务"},
    {2, "2", 3, "￥188.00", "188", "1880", "兑换三个月VIP需支付",
     "您已开通三个月的VIP服务,只能开通三月或者三月以上的服务",
     "此好友已开通三个月的VIP服务,只能开通三月或者三月以上的服务"},
    {3, "3", 6, "￥338.00", "338", "3380", "兑换半年VIP需支付",
     "您已开通半年的VIP服务,只能开通半年或者半年以上的服务",
     "此好友已开通半年的VIP服务,只能开通半年或者半年以上的服务"},
    {4, "4", 12, "￥588.00", "588", "5880", "兑换一年VIP需支付",
     "您已开通一年的VIP服务,只能继续开通一年或者十年的VIP服务",
     "此好友已开通一年的VIP服务,只能继续开通一年或十年的VIP服务"},
    {5, "5", 120, "￥5880.00", "5880", "58800", "兑换十年VIP需支付",
     "您已开通十年的VIP服务,只能继续开通十年的VIP服务",
     "此好友已开通十年的VIP服务,只能继续开通十年的VIP服务"},
}};

}  // namespace

const Level* level(int number) {
    if (number < 1 || number > kCount) return nullptr;
    return &kLevels[static_cast<std::size_t>(number - 1)];
}

const Level* byCode(const std::string& code) {
    for (const auto& l : kLevels) {
        // A std::string on one side makes this compare the characters, not the pointers.
        if (code == l.code) return &l;
    }
    return nullptr;
}

std::string defaultBadge(int number) { return "me_vip" + std::to_string(number) + "_default"; }
std::string highlightBadge(int number) { return "me_vip" + std::to_string(number) + "_highlight"; }

// Whole-number division drops the remainder: "880" gives 88, and "885" would also give 88.
long long goldCoins(const std::string& fruitPrice) { return platform::text::intValue(fruitPrice) / 10; }

}  // namespace VipLevels
