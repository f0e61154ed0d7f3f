// The gardens by ripeness ("超级遛一遛") as a list that grows (ListScreenBench): the list pushed
// and a page of 1,000 gardens delivered as its request delivers it.
#include "ListScreenBench.h"

#include "orchard/gardens/TSRGardenMatureListViewController.h"

#include <string>

namespace {

class TheGardensByRipeness : public ListScreenBench {
public:
    TheGardensByRipeness() {
        reply_ = replyBody(grownSandboxReply("fruit", "getmanurelist", "manureList", kListItems, [this](nlohmann::json& garden, int i) {
            const std::string id = std::to_string(200000 + i);
            garden["userId"] = id;
            garden["userNickName"] = garden["userNickName"].get<std::string>() + std::to_string(i);
            garden["userAvatar"] = pictureUrl("avatar_" + id);
            garden["userRipeFruitTime"] = std::to_string(1767222300 + 60 * i);
        }));
    }
    std::string label() const override { return "the gardens by ripeness"; }
    void open() override {
        push(std::make_shared<TSRGardenMatureListViewController>());
        screen<TSRGardenMatureListViewController>()->loadGardenMatureListWithResultBody(reply_);
    }
    platform::ui::ScrollView* list() override { return screen<TSRGardenMatureListViewController>()->tableView(); }

private:
    nlohmann::json reply_;
};
LIST_SCREEN_BENCHMARKS(TheGardensByRipeness);

}  // namespace
