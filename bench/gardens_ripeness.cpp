// The gardens by ripeness ("超级遛一遛") as a list that grows (ListScreenBench): the list pushed
// and a page of 1,000 gardens delivered as its request delivers it.
#include "ListScreenBench.h"

#include "orchard/gardens/TSRGardenMatureListViewController.h"

#include <string>

namespace {

class TheGardensByRipeness : public ListScreenBench {
public:
    TheGardensByRipeness() {
        // A page of gardens as the server gives them, soonest ripe first.
        nlohmann::json list = nlohmann::json::array();
        for (int i = 0; i < kListItems; ++i) {
            const std::string id = std::to_string(200000 + i);
            list.push_back({{"userId", id},
                            {"userNickName", "果园主" + std::to_string(i)},
                            {"userAvatar", pictureUrl("avatar_" + id)},
                            {"vipState", std::to_string(i % 6)},
                            {"userRipeFruitTime", std::to_string(1767222300 + 60 * i)}});
        }
        reply_ = {{"resultCode", "0"}, {"totalpage", "1"}, {"currenttime", "1767222000"}, {"manureList", std::move(list)}};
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
