#include "orchard/employees/EmployeeRules.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"

#include <array>

namespace EmployeeRules {

std::string hireResultTitle(const nlohmann::json& body) {
    static constexpr std::array<const char*, 9> kTitles = {
        "雇用成功",
        "特萨罗不足",
        "此用户已经达到当日买卖次数上线,请明天再来购买.",
        "长工最大数量不可超过5个",
        "请勿重复购买",
        "不能雇佣自己的老板",
        "不能雇佣自己",
        "解雇用户后24小时内不能再雇佣",
        "该长工正在打工，暂时不能被雇佣",
    };
    const int code = platform::text::intValue(platform::json::text(body, "resultCode").value_or(""));
    if (code < 0 || code >= static_cast<int>(kTitles.size())) return kServerFault;
    return kTitles[static_cast<std::size_t>(code)];
}

}  // namespace EmployeeRules
