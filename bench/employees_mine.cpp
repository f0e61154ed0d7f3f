// The own employees as a list that grows (ListScreenBench): the employees screen pushed and the
// market's reply with 1,000 employees delivered as its request delivers it (the shared market
// record filled, then the screen told).
#include "ListScreenBench.h"

#include "orchard/employees/MyEmployeeViewController.h"
#include "orchard/service/TSRSquareDataManager.h"

#include <string>

namespace {

class TheEmployees : public ListScreenBench {
public:
    TheEmployees() {
        reply_ = replyBody(grownSandboxReply("employ", "getemployee", "employeeList", kListItems, [this](nlohmann::json& employee, int i) {
            const std::string id = std::to_string(200000 + i);
            employee["userId"] = id;
            employee["userNickName"] = employee["userNickName"].get<std::string>() + std::to_string(i);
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
