// The own employees as a list that grows (ListScreenBench): the employees screen pushed and the
// market's reply with 1,000 employees delivered as its request delivers it (the shared market
// record filled, then the screen told). The sandbox's fixture names each employee by user id
// only; the reply gives each the nickname and worth the sandbox gives that person
// (resources/sandbox/people.json), made distinct.
#include "ListScreenBench.h"

#include "orchard/employees/MyEmployeeViewController.h"
#include "orchard/service/TSRSquareDataManager.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Paths.h"

#include <string>

namespace {

class TheEmployees : public ListScreenBench {
public:
    TheEmployees() {
        const auto text = platform::files::read(platform::paths::resources() / "sandbox" / "people.json");
        const auto people = platform::json::parse(text ? *text : std::string()).value_or(platform::Json::object());
        reply_ = replyBody(grownSandboxReply("employ", "getemployee", "employeeList", kListItems, [&](nlohmann::json& employee, int i) {
            const auto fixtureId = platform::json::text(employee, "userId").value_or("");
            const auto& person = platform::json::object(people, fixtureId);
            const std::string id = std::to_string(200000 + i);
            employee["userId"] = id;
            employee["userNickName"] = platform::json::text(person, "userNickName").value_or("长工") + std::to_string(i);
            employee["sellingPriceOfSlave"] = platform::json::text(person, "sellingPriceOfSlave").value_or("100");
            employee["userAvatar"] = pictureUrl("avatar_" + id);
        }));
    }
    std::string label() const override { return "the employees"; }
    void open() override {
        push(std::make_shared<MyEmployeeViewController>());
        const auto& body = reply_;
        if (auto market = TSRSquareDataManager::shareInstance()->employeeMarketInfo()) market->fillFromMarketReply(body);
        screen<MyEmployeeViewController>()->loadLongtermEmployeeMarketInfoWithResultBody(body);
    }
    platform::ui::ScrollView* list() override { return screen<MyEmployeeViewController>()->myWorkerView(); }

private:
    nlohmann::json reply_;
};
LIST_SCREEN_BENCHMARKS(TheEmployees);

}  // namespace
