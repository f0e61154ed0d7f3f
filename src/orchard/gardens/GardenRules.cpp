/*
 * Turns reply codes and optional user fields into the texts, flags and image names that a friend's
 * garden displays. The functions work from their arguments alone, and a code they don't know, or a
 * missing one, ends in the server-error text.
 */
#include "orchard/gardens/GardenRules.h"

#include "core/ReplyCode.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"

namespace GardenRules {

std::string gardenTitle(const std::optional<std::string>& nickName) {
    if (!nickName || nickName->empty()) return "好友的果园";
    return *nickName + "的果园";
}

StealOutcome stealOutcome(const nlohmann::json& body) {
    const std::string code = replyCode(body).value_or("");
    if (code == "0") {
        const std::string count = platform::json::text(body, "stoleFruitNumber").value_or("");
        // The number only picks the branch. "-3" gives the loss text and no share button, "0" the
        // wasted-trip text, "5" the win with sharing.
        const int n = platform::text::intValue(count);
        // The loss keeps its minus sign: the count is shown as it came.
        if (n < 0) return {platform::text::format("偷果不成蚀把米，掉了%@个果子！", {count}), false, true};
        if (n == 0) return {"您没有偷到果子,白跑一趟！", false, true};
        return {platform::text::format("恭喜您，此次您偷走了%@个果子！", {count}), true, true};
    }
    // Giving the message alone leaves share and fruitTaken false, so the fruit stays on the tree.
    if (code == "1") return {"树上果子没有成熟，等果子成熟后再来摘取吧！"};
    if (code == "2") return {"树上没有果子！"};
    if (code == "3") return {"对不起，您已经偷过/果子没成熟！"};
    return {"服务器处理异常！"};
}

StealOutcome stealFailure() { return {"网络异常，请检查网络是否正常！"}; }

WateringBottle wateringBottle(const std::optional<std::string>& visitedVipState) {
    // An absent state is unequal to "0" as well, so it gets the holy bottle.
    if (visitedVipState == std::optional<std::string>("0")) return {"square_garden_bottle0", "白水瓶"};
    return {"square_garden_bottle1", "白色圣水瓶"};
}

std::string helpToWaterMessage(const std::string& resultCode) {
    if (resultCode == "0") return "浇水成功";
    if (resultCode == "1") return "冷却中";
    return "服务器处理异常";
}

std::string shakeMessage(const std::string& resultCode) {
    return resultCode == "1" ? "没有摇到愿望瓶" : "服务器处理异常";
}

}  // namespace GardenRules
