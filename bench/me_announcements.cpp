// The announcements as a list that grows (ListScreenBench): the screen pushed from the me tab
// and 1,000 announcements of one to several lines delivered as its request delivers them.
#include "ListScreenBench.h"

#include "me/TSRAnnounceViewController.h"

#include <string>

namespace {

class TheAnnouncements : public ListScreenBench {
public:
    TheAnnouncements() {
        reply_ = replyBody(grownSandboxReply("member", "announcement", "announcement", kListItems, [](nlohmann::json& note, int i) {
            std::string text = note["message"].get<std::string>();
            for (int k = 0; k < i % 6; ++k) text += "果园将于本周六凌晨两点至四点停机维护，期间浇水与采摘暂停，敬请谅解。";
            note["subject"] = note["subject"].get<std::string>() + " #" + std::to_string(i);
            note["message"] = text + "（第" + std::to_string(i) + "期）";
            note["starttime"] = std::to_string(1700000000 - 86400 * i);
        }));
    }
    std::string label() const override { return "the announcements"; }
    void open() override {
        push(std::make_shared<TSRAnnounceViewController>());
        screen<TSRAnnounceViewController>()->loadAnnouncementWithResultBody(reply_);
    }
    platform::ui::ScrollView* list() override { return screen<TSRAnnounceViewController>()->myTableView().get(); }

private:
    nlohmann::json reply_;
};
LIST_SCREEN_BENCHMARKS(TheAnnouncements);

}  // namespace
