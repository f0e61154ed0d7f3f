// The pay tab's list of reimbursement applications as a list that grows (ListScreenBench): the
// tab's screen pushed and a page of 1,000 applications delivered as its request delivers it.
#include "ListScreenBench.h"

#include "reimbursement/TSRPayMyconsumptionYouPayViewController.h"

#include <string>

namespace {

class ThePayTabList : public ListScreenBench {
public:
    ThePayTabList() {
        reply_ = replyBody(grownSandboxReply("fruit", "applylist", "applyList", kListItems, [this](nlohmann::json& apply, int i) {
            const std::string id = std::to_string(100000 + i);
            apply["id"] = id;
            apply["name"] = apply["name"].get<std::string>() + id;
            nlohmann::json pictures = nlohmann::json::array();
            for (int p = 0; p < 3; ++p) pictures.push_back(pictureUrl("apply_" + id + "_" + std::to_string(p)));
            apply["pic"] = pictures;
            apply["dateline"] = std::to_string(1766995200 - 3600 * i);
        }));
    }
    std::string label() const override { return "the pay tab's list"; }
    void open() override {
        push(std::make_shared<TSRPayMyconsumptionYouPayViewController>());
        screen<TSRPayMyconsumptionYouPayViewController>()->loadMyconsumptionYouPayWithResultBody(reply_);
    }
    platform::ui::ScrollView* list() override {
        return screen<TSRPayMyconsumptionYouPayViewController>()->myconsumptionYouPayTableView().get();
    }

private:
    nlohmann::json reply_;
};
LIST_SCREEN_BENCHMARKS(ThePayTabList);

}  // namespace
