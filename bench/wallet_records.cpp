// The wallet's records as a list that grows (ListScreenBench): the commission withdrawal records
// pushed and a page of 1,000 records delivered as its request delivers it.
#include "ListScreenBench.h"

#include "wallet/TSRDepositListViewController.h"

#include <string>

namespace {

// A page of withdrawals: paid, refused with the reason, under review.
std::string depositPage() {
    nlohmann::json records = nlohmann::json::array();
    for (int i = 0; i < kListItems; ++i) {
        const char* status = i % 3 == 0 ? "1" : i % 3 == 1 ? "2" : "0";
        records.push_back({{"amount", std::to_string(100 + 50 * (i % 30))},
                           {"status", status},
                           {"message", i % 3 == 1 ? "支付宝账号与真实姓名不一致" : ""},
                           {"dateline", std::to_string(1767222000 - 3600 * i)}});
    }
    return platform::testing::apiEnvelope({{"resultCode", "0"}, {"depositList", records}});
}

class TheWalletRecords : public ListScreenBench {
public:
    TheWalletRecords() : reply_(replyBody(depositPage())) {}
    std::string label() const override { return "the wallet's records"; }
    void open() override {
        push(std::make_shared<TSRDepositListViewController>());
        screen<TSRDepositListViewController>()->loadDepositlistWithResultBody(reply_);
    }
    platform::ui::ScrollView* list() override { return screen<TSRDepositListViewController>()->listView().get(); }

private:
    nlohmann::json reply_;
};
LIST_SCREEN_BENCHMARKS(TheWalletRecords);

}  // namespace
