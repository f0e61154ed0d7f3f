#include "tests/core/CoreTest.h"

#include "tools/sandbox/SandboxServer.h"

#include "orchard/employees/MyEmployeeViewController.h"
#include "orchard/employees/MyWorkerCollectionViewCell.h"
#include "orchard/service/TSRSquareDataManager.h"

#include "core/TSRSystemInfoTool.h"

#include "platform/net/HttpClient.h"
#include "platform/testing/ApiSupport.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kMe = sandbox::SandboxServer::kDemoUserId;
// The row of the demo member's idle employee, the grid's third.
constexpr int kIdleRow = 2;

// The own employees against the sandbox, its replies held on their way and let go one by one:
// whatever order the answers come in, once all have come the screen shows the sandbox's figures
// and the freedom dialog names the worth the sandbox then takes.
class SandboxEmployeesTest : public CoreUiTest {
protected:
    SandboxEmployeesTest() {
        auto s = sandbox::SandboxServer::start({home() / "sandbox", {}, true, false});
        EXPECT_TRUE(s) << s.error().message;
        sandbox_ = std::move(*s);
        sandbox_->configureClient();
        TSRSystemInfoTool::setCurrentLoginUserId(kMe);
    }
    ~SandboxEmployeesTest() override { sandbox_.reset(); }

    platform::testing::FixtureServer& server() { return sandbox_->server(); }

    void open() {
        nav_ = std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
        show(nav_);
        screen_ = std::make_shared<MyEmployeeViewController>();
        nav_->pushViewController(screen_, false);
        ASSERT_TRUE(settle());
        driver_.advance(1.5);
    }
    // Until every reply but those held has come and been handled.
    bool settle() {
        return platform::testing::settleNetwork(loop_, server(), [this] { driver_.settle(); }, platform::testing::kWaitLimit,
                                                platform::testing::HeldRequests::LeaveToTimeOut);
    }
    MyWorkerCollectionViewCell* cell(int row) {
        screen_->myWorkerView()->scrollToItemAtIndexPath({0, row}, platform::ui::CollectionViewScrollPosition::Top, false);
        driver_.settle();
        return dynamic_cast<MyWorkerCollectionViewCell*>(screen_->myWorkerView()->cellForItemAtIndexPath({0, row}));
    }
    std::string label(const char* id) const {
        auto* l = dynamic_cast<platform::ui::Label*>(driver_.findById(id));
        return l ? l->text() : "<none>";
    }

    // One step of a row: "hold MOD" (the next request of that operation is served at once and
    // its reply held), "hold-request MOD" (the next request of that operation is held before the
    // sandbox acts on it), "release N" (the held reply N, 0 the oldest, comes, or the held
    // request N is acted on and answered), "reappear" (another screen covers the employees and
    // goes: a market load), "work", "gift film", "gift tip", "guard", "fire", "fawn" and
    // "freedom" (the person's orders), "time-out" (the client gives up the answers still out),
    // "checked" (the market load asked last has been answered) and "elsewhere work" (the
    // member's other phone sends the idle employee to work; this screen hears nothing of it).
    void step(const std::string& what) {
        SCOPED_TRACE(what);
        std::istringstream words(what);
        std::string verb, arg;
        words >> verb >> arg;
        if (verb == "hold") {
            sandbox_->holdNext("employ", arg);
            holds_.insert(arg);
            ++held_;
            return;
        }
        if (verb == "hold-request") {
            sandbox_->holdRequestNext("employ", arg);
            ++held_;
            return;
        }
        if (verb == "release") {
            ASSERT_TRUE(server().releaseOneHeld(static_cast<std::size_t>(std::stoi(arg))));
            --held_;
        } else {
            const auto shown = driver_.closeAlerts();
            alerts_.insert(alerts_.end(), shown.begin(), shown.end());
            order(verb, arg);
        }
        ASSERT_TRUE(waitFor([&] { return server().heldCount() == held_; }));
        ASSERT_TRUE(settle());
        driver_.advance(0.5);
    }
    void order(const std::string& verb, const std::string& arg) {
        if (verb == "reappear") {
            nav_->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
            driver_.settle();
            nav_->popViewController(false);
        } else if (verb == "work") {
            ASSERT_TRUE(driver_.tapSegment(screen_->segmentedControl(), 0));
            ASSERT_TRUE(driver_.tap(cell(kIdleRow)->isWorkBtn()));
            ASSERT_TRUE(driver_.tap("去歌厅卖唱"));
        } else if (verb == "gift") {
            ASSERT_TRUE(driver_.tapSegment(screen_->segmentedControl(), 0));
            ASSERT_TRUE(driver_.tap(cell(kIdleRow)->isPriceBtn()));
            ASSERT_TRUE(driver_.tap(arg == "film" ? "带职员去看电影(消耗3个特萨罗)" : "给职员小费(消耗2个特萨罗)"));
        } else if (verb == "guard" || verb == "fire") {
            ASSERT_TRUE(driver_.tapSegment(screen_->segmentedControl(), 0));
            auto* c = cell(kIdleRow);
            ASSERT_TRUE(driver_.tap(verb == "guard" ? c->isLookBtn() : c->fireBtn()));
            driver_.advance(0.5);
            ASSERT_TRUE(driver_.tap("确定"));
        } else if (verb == "fawn") {
            ASSERT_TRUE(driver_.tapSegment(screen_->segmentedControl(), 1));
            ASSERT_TRUE(driver_.tap("讨好"));
            // The panel stays until the answer: a touch beside its choices closes it, the answer
            // held until then (and longer when the row holds it).
            const auto heldByRow = holds_.find("softsoap");
            const bool ownHold = heldByRow == holds_.end();
            if (ownHold) sandbox_->holdNext("employ", "softsoap");
            else holds_.erase(heldByRow);
            const std::size_t before = server().heldCount();
            ASSERT_TRUE(driver_.tap("给老板暖床"));
            ASSERT_TRUE(waitFor([&] { return server().heldCount() == before + 1; }));
            ASSERT_TRUE(driver_.tapIn(screen_->workView(), {5, 5}));
            if (ownHold) {
                ASSERT_TRUE(server().releaseOneHeld(before));
            }
        } else if (verb == "time-out") {
            driver_.advance(61);
        } else if (verb == "checked") {
            // The market load asked last has been answered and taken, whatever the sandbox
            // holds meanwhile.
            const auto market = TSRSquareDataManager::shareInstance()->employeeMarketInfo();
            ASSERT_TRUE(waitFor([&] { return !market->loadOut(); }));
        } else if (verb == "elsewhere" && arg == "work") {
            orderElsewhere({{"mod", "work"},
                            {"userId", kMe},
                            {"userNickName", "另一部手机"},
                            {"employeeUserId", sandbox_->member(kMe)->staff.at(kIdleRow).userId},
                            {"actionType", "3"}});
        } else if (verb == "freedom") {
            ASSERT_TRUE(driver_.tapSegment(screen_->segmentedControl(), 1));
            ASSERT_TRUE(driver_.tap("赎身"));
            driver_.advance(0.5);
            ASSERT_TRUE(driver_.tap("确定"));
        } else {
            FAIL() << "no such step";
        }
    }

    // The seconds on the clock, one at a time, each request's answer or failure heard within its
    // second.
    void passSeconds(int seconds) {
        for (int s = 0; s < seconds; ++s) {
            driver_.advance(1);
            ASSERT_TRUE(settle());
        }
    }
    // The market loads the sandbox has heard of (also while it is down).
    std::size_t marketLoads() const {
        std::size_t n = 0;
        for (const auto& r : sandbox_->server().requestsTo("/api/employ.php")) n += r.mod() == "getemployee";
        return n;
    }

    // An order of another client of the member, carried out by the sandbox.
    void orderElsewhere(const platform::net::Form& form) {
        auto client = platform::net::HttpClient::create(sandbox_->url("/api/"));
        std::string code;
        client->postForm(
            "employ.php", form,
            [&](const auto&, const nlohmann::json& reply) { code = reply["resultBody"].value("resultCode", "none"); },
            [&](const platform::Error&) { code = "failed"; });
        ASSERT_TRUE(waitFor([&] { return !code.empty(); }));
        ASSERT_EQ(code, "0");
    }

    std::unique_ptr<sandbox::SandboxServer> sandbox_;
    std::shared_ptr<platform::ui::NavigationController> nav_;
    std::shared_ptr<MyEmployeeViewController> screen_;
    std::size_t held_ = 0;
    std::multiset<std::string> holds_;   // the operations of the "hold" steps (a fawn takes its own)
    std::vector<std::string> alerts_;
};

std::vector<std::string> employeeAlertsThen(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<std::string> kWorkAlerts = {"提示|您的职员的牺牲奉献让您的身价增长了5个特萨罗哦~",
                                              "提示|呦~主人真是幸运，您的职员身价增长了3个特萨罗哦~"};
const std::vector<std::string> kFilm = {"提示|看完电影，你的长工充分感觉到了老板的慷慨，充分的休息后，你的长工身价涨了4个特萨罗。"};
const std::vector<std::string> kTip = {"提示|长工拿着你给的小费，感激涕零，身价涨了2个特萨罗。"};
const std::vector<std::string> kFawn = {"提示|给主人暖暖床，慷慨的老板一高兴，你得到了8个特萨罗。身价提升4个特萨罗。"};
const std::vector<std::string> kFreed = {"提示|赎身成功！"};
const std::vector<std::string> kGuarding = {"提示|已派送该员工看护果园。"};
const std::vector<std::string> kFired = {"提示|解雇成功"};
// An order whose answer never came: not a failure, its outcome is being checked.
const std::vector<std::string> kBeingChecked = {"提示|网络不给力，正在为您确认这次操作的结果，请稍候，不要重复操作哦~"};

// One order of arrival: the steps that make it and the alerts the answers show, in order.
struct Arrival {
    const char* name;
    std::vector<std::string> steps;
    std::vector<std::string> alerts;
};

class SandboxEmployeesArrivalTest : public SandboxEmployeesTest, public ::testing::WithParamInterface<Arrival> {};

const Arrival kArrivals[] = {
    {"LoadServedBeforeWorkAnsweredAfterIt", {"hold getemployee", "reappear", "work", "release 0"}, kWorkAlerts},
    {"LoadServedAfterWorkAnsweredBeforeIt", {"hold work", "work", "reappear", "release 0"}, kWorkAlerts},
    {"LoadThenWorkBothLateLoadAnsweredFirst",
     {"hold getemployee", "reappear", "hold work", "work", "release 0", "release 0"}, kWorkAlerts},
    {"LoadThenWorkBothLateWorkAnsweredFirst",
     {"hold getemployee", "reappear", "hold work", "work", "release 1", "release 0"}, kWorkAlerts},
    {"WorkThenLoadBothLateLoadAnsweredFirst",
     {"hold work", "work", "hold getemployee", "reappear", "release 1", "release 0"}, kWorkAlerts},
    {"TwoGiftsAnsweredInTheOrderSent",
     {"hold pacify", "gift film", "hold pacify", "gift tip", "release 0", "release 0"}, employeeAlertsThen(kFilm, kTip)},
    {"TwoGiftsAnsweredTheOtherWayRound",
     {"hold pacify", "gift film", "hold pacify", "gift tip", "release 1", "release 0"}, employeeAlertsThen(kTip, kFilm)},
    {"GiftAnsweredAfterALoadServedBeforeIt", {"hold getemployee", "reappear", "gift film", "release 0"}, kFilm},
    {"GiftAnsweredAfterALoadServedAfterIt", {"hold pacify", "gift tip", "reappear", "release 0"}, kTip},
    {"GuardAnsweredAfterALoadServedBeforeIt", {"hold getemployee", "reappear", "guard", "release 0"}, kGuarding},
    {"FireAnsweredAfterALoadServedBeforeIt", {"hold getemployee", "reappear", "fire", "release 0"}, kFired},
    {"FawnAnsweredAfterALoadServedBeforeIt", {"hold getemployee", "reappear", "fawn", "release 0"}, kFawn},
    {"FawnAnsweredAfterALoadServedAfterIt", {"hold softsoap", "fawn", "reappear", "release 0"}, kFawn},
    {"FreedomAnsweredBetweenAWorkOrderAndItsAnswer", {"hold work", "work", "freedom", "release 0"},
     employeeAlertsThen(kFreed, kWorkAlerts)},
    {"FreedomAnsweredAfterAWorkOrderAnsweredWhileItWasOut", {"hold redeem", "freedom", "work", "release 0"},
     employeeAlertsThen(kWorkAlerts, kFreed)},
    // The sandbox carries the order out; its answer is lost to the client's time-out.
    {"WorkAnswerLostToTheTimeOut", {"hold work", "work", "time-out", "release 0"}, kBeingChecked},
    {"GiftAnswerLostToTheTimeOut", {"hold pacify", "gift tip", "time-out", "release 0"}, kBeingChecked},
    {"WorkAnswerLostThenSentAgain", {"hold work", "work", "time-out", "release 0", "work"},
     employeeAlertsThen(kBeingChecked, {"提示|上次打工还没结束"})},
    // The check asked as the client gives the order up is answered before the sandbox acts on
    // the order, as a server that was out of reach with both waiting may serve them.
    {"GuardActedOnAfterTheCheckItsTimeOutAsked", {"hold-request guard", "guard", "time-out", "checked", "release 0"},
     kBeingChecked},
    {"WorkActedOnAfterTheCheckItsTimeOutAsked", {"hold-request work", "work", "time-out", "checked", "release 0"},
     kBeingChecked},
    // The check gets no answer either.
    {"WorkAnswerAndItsCheckLostToTheTimeOut",
     {"hold work", "work", "hold getemployee", "time-out", "time-out", "release 0", "release 0"}, kBeingChecked},
    // The refusal says the screen's state is not the sandbox's.
    {"WorkRefusedAsTheEmployeeWasSentElsewhere", {"elsewhere work", "work"}, {"提示|上次打工还没结束"}},
};

INSTANTIATE_TEST_SUITE_P(Arrivals, SandboxEmployeesArrivalTest, ::testing::ValuesIn(kArrivals),
                         [](const ::testing::TestParamInfo<Arrival>& info) { return std::string(info.param.name); });

// Within 10 s of the last answer: the header, the employees and the freedom dialog are the
// sandbox's, each answer having shown its alerts once.
TEST_P(SandboxEmployeesArrivalTest, TheScreenEndsWithTheSandboxsFigures) {
    const auto& row = GetParam();
    open();
    for (const auto& s : row.steps) step(s);
    ASSERT_EQ(server().heldCount(), 0u);
    ASSERT_TRUE(settle());
    passSeconds(10);
    EXPECT_EQ(employeeAlertsThen(alerts_, driver_.closeAlerts()), row.alerts);

    const auto me = sandbox_->member(kMe);
    ASSERT_TRUE(me);
    const std::string worth = std::to_string(me->worth);
    EXPECT_EQ(label("priceText"), worth);
    EXPECT_EQ(label("ourcropText"), std::to_string(me->fruit.usable));
    ASSERT_TRUE(driver_.tapSegment(screen_->segmentedControl(), 0));
    // The grid lists the sandbox's staff, each with its worth and state.
    ASSERT_EQ(screen_->collectionViewNumberOfItemsInSection(*screen_->myWorkerView(), 0),
              static_cast<int>(me->staff.size()));
    for (std::size_t row = 0; row < me->staff.size(); ++row) {
        const auto& employee = me->staff[row];
        SCOPED_TRACE(employee.userId);
        auto* c = cell(static_cast<int>(row));
        ASSERT_TRUE(c);
        EXPECT_EQ(c->priceLabel()->text(), "身价：" + std::to_string(sandbox_->worthOf(employee.userId)));
        EXPECT_EQ(c->isWorkBtn()->backgroundImage(0),
                  platform::ui::Image::named(employee.state == "1" ? "square_iswork_nobg" : "square_iswork_yesbg"));
        EXPECT_EQ(c->isLookBtn()->backgroundImage(0),
                  platform::ui::Image::named(employee.state == "2" ? "square_islook_nobg" : "square_islook_yesbg"));
    }
    ASSERT_TRUE(driver_.tapSegment(screen_->segmentedControl(), 1));
    if (me->boss.empty()) {
        EXPECT_TRUE(driver_.isShowing("您还未被任何人雇佣。"));
        return;
    }
    // The dialog names the worth the sandbox holds, and that is what buying freedom takes.
    ASSERT_TRUE(driver_.tap("赎身"));
    driver_.advance(0.5);
    EXPECT_TRUE(driver_.isShowing("你现在身价是" + worth));
    ASSERT_TRUE(driver_.tap("确定"));
    ASSERT_TRUE(settle());
    driver_.advance(0.5);
    EXPECT_EQ(driver_.closeAlerts(), kFreed);
    EXPECT_EQ(sandbox_->member(kMe)->fruit.usable, me->fruit.usable - me->worth);
}

// While an order's outcome is unknown and the sandbox answers nothing (it went down once it had
// carried the order out), the screen asks for the market again, each time a little later but
// never more than 30 s on; within 10 s of the sandbox answering it shows the sandbox's figures,
// and then it asks no more.
TEST_F(SandboxEmployeesTest, AnUnknownOutcomeIsCheckedAgainUntilTheSandboxAnswersAndNoLonger) {
    open();
    step("hold work");
    step("work");
    sandbox_->setDown(true);
    std::size_t seen = marketLoads();
    passSeconds(60);
    // The check asked as the client gives the order up (the held answer keeps the network from
    // counting as settled while it goes).
    ASSERT_TRUE(waitFor([&] { return marketLoads() > seen; }));
    // The answer given up goes nowhere; from here on each check's failure is heard within its
    // second.
    server().releaseHeld();
    held_ = 0;
    ASSERT_TRUE(waitFor([&] { return server().heldCount() == 0; }));
    ASSERT_TRUE(settle());
    std::vector<int> askedAt = {0};   // the seconds since then of each check
    seen = marketLoads();
    for (int second = 1; second <= 180; ++second) {
        passSeconds(1);
        // A connection the sandbox drops may be tried again at once: one check.
        if (marketLoads() > seen && askedAt.back() != second) askedAt.push_back(second);
        seen = marketLoads();
    }
    ASSERT_GE(askedAt.size(), 6u);
    EXPECT_LE(askedAt[1] - askedAt[0], 5);
    // A second either way: a failure is heard within the second it comes in.
    for (std::size_t i = 2; i < askedAt.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(askedAt[i] - askedAt[i - 1] + 1, askedAt[i - 1] - askedAt[i - 2]);
        EXPECT_LE(askedAt[i] - askedAt[i - 1], 31);
    }
    EXPECT_EQ(label("priceText"), "320");

    sandbox_->setDown(false);
    int answered = 0, shown = 0;
    for (int second = 1; second <= 60 && !shown; ++second) {
        const auto before = marketLoads();
        passSeconds(1);
        if (!answered && marketLoads() > before) answered = second;
        if (answered && label("priceText") == "325") shown = second;
    }
    ASSERT_GT(answered, 0) << "asked again within 30 s";
    ASSERT_GT(shown, 0);
    EXPECT_LE(shown - answered, 10);
    EXPECT_EQ(cell(kIdleRow)->isWorkBtn()->backgroundImage(0), platform::ui::Image::named("square_iswork_nobg"));
    passSeconds(10);
    seen = marketLoads();
    passSeconds(120);
    EXPECT_EQ(marketLoads(), seen) << "checked: asked no more";
}

// The check's own asks say nothing when they fail: the person was told once that the outcome is
// being checked, and no HUD takes their taps each time the sandbox does not answer. A load the
// screen's return asks still says that it failed.
TEST_F(SandboxEmployeesTest, TheChecksOwnAsksFailQuietlyAndALoadOnReturnSaysSo) {
    open();
    step("hold work");
    step("work");
    sandbox_->setDown(true);
    const std::size_t before = marketLoads();
    passSeconds(60);
    ASSERT_TRUE(waitFor([&] { return marketLoads() > before; }));
    server().releaseHeld();
    held_ = 0;
    ASSERT_TRUE(waitFor([&] { return server().heldCount() == 0; }));
    ASSERT_TRUE(settle());
    EXPECT_EQ(driver_.closeAlerts(), kBeingChecked);
    const std::size_t seen = marketLoads();
    for (int second = 1; second <= 120; ++second) {
        passSeconds(1);
        ASSERT_FALSE(screen_->HUD()) << "a HUD after " << second << " s";
    }
    EXPECT_GE(marketLoads(), seen + 5);
    EXPECT_TRUE(driver_.closeAlerts().empty());

    step("reappear");
    ASSERT_TRUE(screen_->HUD());
    EXPECT_EQ(screen_->HUD()->labelText(), "网络异常");
}

// A check asks only while the screen shows: covered, it waits for the screen's return, which
// asks; once the screen is gone, nothing more is asked.
TEST_F(SandboxEmployeesTest, ACheckIsAskedOnlyWhileTheScreenShowsAndNeverOnceItIsGone) {
    open();
    sandbox_->setDown(true);
    step("work");
    passSeconds(5);
    nav_->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
    driver_.settle();
    std::size_t loads = marketLoads();
    passSeconds(120);
    EXPECT_EQ(marketLoads(), loads) << "asked while covered";
    nav_->popViewController(false);
    driver_.settle();
    ASSERT_TRUE(settle());
    EXPECT_EQ(marketLoads(), loads + 1) << "asked at the return";
    passSeconds(30);
    EXPECT_GT(marketLoads(), loads + 1) << "asked again while it shows";

    nav_->popViewController(false);
    driver_.settle();
    std::weak_ptr<MyEmployeeViewController> gone = screen_;
    screen_.reset();
    driver_.closeAlerts();
    loads = marketLoads();
    passSeconds(120);
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(marketLoads(), loads) << "asked once the screen was gone";
}

}  // namespace
