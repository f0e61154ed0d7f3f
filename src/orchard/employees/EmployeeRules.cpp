/*
 * Turns the numeric codes and changes in the employee market's replies into the texts the user
 * sees, and holds the gift, job and fawning choices. The functions work from their arguments and
 * constant tables, so they share no changing state and need no order of calls. Hire codes index an
 * array directly, the other reply codes go through lookUp, and choices numbered from 1 are shifted
 * to an index from 0.
 */
#include "orchard/employees/EmployeeRules.h"

#include "core/ReplyCode.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"

#include <array>

namespace EmployeeRules {

std::string hireResultTitle(const nlohmann::json& body) {
    // The position is the result code, so an entry inserted in the middle would shift the later
    // messages: code 1 reads the second text, code 8 the last.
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
    const int code = replyCodeValue(body);
    // Both ends are checked before the cast, since a negative code would become a huge index; 9 is
    // already past the end.
    if (code < 0 || code >= static_cast<int>(kTitles.size())) return kServerFault;
    return kTitles[static_cast<std::size_t>(code)];
}

}  // namespace EmployeeRules

namespace EmployeeRules {

namespace {

struct CodeText {
    int code;
    const char* text;
};

// Copies the text of the first entry with that code; code 0, absent from the work and gift tables,
// comes back empty.
template <std::size_t N>
std::string lookUp(const std::array<CodeText, N>& table, int code) {
    for (const auto& entry : table)
        if (entry.code == code) return entry.text;
    return {};
}

std::string fill(const char* format, int a) {
    std::string s = format;
    const auto at = s.find("%d");
    if (at != std::string::npos) s.replace(at, 2, std::to_string(a));
    return s;
}

// Each pass replaces only the first %d left in the text, so the inner call places a and the outer
// one b, in reading order.
std::string fill(const char* format, int a, int b) { return fill(fill(format, a).c_str(), b); }

}  // namespace

int replyInt(const nlohmann::json& body, const char* key) {
    return platform::text::intValue(platform::json::text(body, key).value_or(""));
}

bool hasBoss(const std::optional<std::string>& bossUserId) {
    return bossUserId && !bossUserId->empty() && *bossUserId != "0";
}

std::string workReplyText(int code) {
    static constexpr std::array<CodeText, 3> kTexts = {{
        {1, "该用户不是您的员工"}, {2, "上次打工还没结束"}, {500, kServerFault}}};
    return lookUp(kTexts, code);
}

std::string giftReplyText(int code) {
    static constexpr std::array<CodeText, 4> kTexts = {{{1, "您的特萨罗余额不足。"},
                                                         {2, "该用户不是您的雇员"},
                                                         {3, "亲，每天对同个职员只能安抚5次，不能过度溺爱哦~"},
                                                         {500, kServerFault}}};
    return lookUp(kTexts, code);
}

std::string guardReplyText(int code) {
    static constexpr std::array<CodeText, 4> kTexts = {{{0, "已派送该员工看护果园。"},
                                                         {1, "该用户不是您的长工。"},
                                                         {2, "该长工已经在看守果园了。"},
                                                         {3, "该长工正在打工。"}}};
    return lookUp(kTexts, code);
}

std::string fireReplyText(int code) {
    static constexpr std::array<CodeText, 4> kTexts = {
        {{0, "解雇成功"}, {1, "您的特萨罗不足"}, {2, "不是您的雇员"}, {3, "长工在打工中，不能解雇"}}};
    return lookUp(kTexts, code);
}

std::string freedomReplyText(int code) {
    static constexpr std::array<CodeText, 3> kTexts = {
        {{0, "赎身成功！"}, {1, "您的特萨罗不够。"}, {2, "你正在打工，不能赎身。"}}};
    return lookUp(kTexts, code);
}

std::string fawnRefusalTitle(int code) {
    static constexpr std::array<CodeText, 3> kTexts = {
        {{1, "该用户不是你的老板"}, {2, "一天只能讨好一次"}, {500, "服务器异常"}}};
    return lookUp(kTexts, code);
}

const Gift* gift(int number) {
    // The added worth stands twice, in the number and inside the success text, so the two have to
    // change together. Raising kGiftCount without adding an entry would leave a gift with null
    // texts.
    static constexpr std::array<Gift, kGiftCount> kGifts = {{
        {"给职员买身新衣服(消耗10个特萨罗)", 15, "长工穿上了你送的衣服，顿时气质大涨，身价爆涨了15个特萨罗。"},
        {"带职员去看电影(消耗3个特萨罗)", 4,
         "看完电影，你的长工充分感觉到了老板的慷慨，充分的休息后，你的长工身价涨了4个特萨罗。"},
        {"给职员小费(消耗2个特萨罗)", 2, "长工拿着你给的小费，感激涕零，身价涨了2个特萨罗。"},
        {"带职员去度假(消耗8个特萨罗)", 10, "长工在度假中，结实了有钱的老板，身价涨了10个特萨罗。"},
    }};
    if (number < 1 || number > kGiftCount) return nullptr;
    // Points into the static table, so the result stays valid and is not the caller's to free;
    // gift 2 reads index 1, which adds 4.
    return &kGifts[static_cast<std::size_t>(number - 1)];
}

const char* jobTitle(int job) {
    static constexpr std::array<const char*, 3> kJobs = {"用砖拍晕，送怡红院去", "派去小煤窑挖煤", "去歌厅卖唱"};
    return job >= 1 && job <= 3 ? kJobs[static_cast<std::size_t>(job - 1)] : "";
}

const char* fawnTitle(int way) {
    static constexpr std::array<const char*, 3> kWays = {"帮老板出气", "给老板暖床", "帮老板做大餐"};
    return way >= 1 && way <= 3 ? kWays[static_cast<std::size_t>(way - 1)] : "";
}

std::string fawnMessage(int way, int userFruitChange, int employeeFruitChange, int worthChange) {
    struct Texts {
        const char* fruit;
        const char* worth;
        const char* both;
    };
    static constexpr std::array<Texts, 3> kTexts = {{
        {"今天老板的对手得罪了老板，你帮老板出气，结果没打过人家，被人狠狠的揍了一顿，慷慨的老板拿了%d个特萨罗做医药费。",
         "今天老板的对手得罪了老板，你帮老板出气，结果没打过人家，被人狠狠的揍了一顿，你的身价提升了%d个特萨罗。",
         "今天老板的对手得罪了老板，你帮老板出气，结果没打过人家，被人狠狠的揍了一顿，慷慨的老板拿了%d个特萨罗做医药费，你的身价提升了%d个特萨罗。"},
        {"给主人暖暖床，慷慨的老板一高兴，你得到了%d个特萨罗。",
         "给主人暖暖床，慷慨的老板一高兴，虽然没得到特萨罗，但你的身价提升%d个特萨罗。",
         "给主人暖暖床，慷慨的老板一高兴，你得到了%d个特萨罗。身价提升%d个特萨罗。"},
        {"给主人做顿大餐，主人吃的很开心，赏了你%d个特萨罗。",
         "给主人做顿大餐，主人吃的很开心，虽然没有得到特萨罗，但你的身价提升%d个特萨罗。",
         "给主人做顿大餐，主人吃的很开心，赏了你%d个特萨罗，身价提升%d个特萨罗。"},
    }};
    if (way < 1 || way > 3) return {};
    const auto& texts = kTexts[static_cast<std::size_t>(way - 1)];
    // Only the printed figure depends on the way; the tests below look at userFruitChange for all
    // three. Way 2 with changes 3, 5 and 0 picks the fruit text and prints 5.
    const int fruit = way == 1 ? userFruitChange : employeeFruitChange;
    if (userFruitChange > 0 && worthChange == 0) return fill(texts.fruit, fruit);
    if (worthChange > 0 && userFruitChange == 0) return fill(texts.worth, worthChange);
    // Takes whatever the two tests leave, including both changes at zero or a negative one.
    return fill(texts.both, fruit, worthChange);
}

}  // namespace EmployeeRules
