/*
 * Opens the hire picker the way a player reaches it, from the employees screen, and checks its two
 * uses: hiring from a card and searching the candidates. The fixture stages the server's replies,
 * walks to the picker and keeps a pointer to it. The search test then feeds queries straight to
 * the picker's change handler and compares the names found, in their order.
 */
#include "tests/orchard/home/OrchardHomeTest.h"

#include "orchard/employees/BuyMyFriendViewController.h"
#include "orchard/employees/MyEmployeeViewController.h"

namespace {

using nlohmann::json;

json hireCandidate(const std::string& id, const std::string& nick, const std::string& worth) {
    return {{"userId", id}, {"userNickName", nick}, {"userAvatar", ""}, {"sellingPriceOfSlave", worth}};
}

// The picker opened from the employees screen's " 去雇佣职员" with three candidates.
class BuyMyFriendTest : public OrchardHomeTest {
protected:
    // The replies must be staged before the screens appear, since they ask for them on loading.
    // The market has no employees and the boss id "0". The waits let each screen finish coming up
    // before it is touched.
    void open() {
        server_.setReply("/api/employ.php", "getemployee",
                         envelopeReply({{"resultCode", "0"}, {"employeeList", json::array()}, {"bossInfo", {{"userId", "0"}}}}));
        server_.setReply("/api/employ.php", "canhire",
                         envelopeReply({{"resultCode", "0"},
                                        {"userListToHire", json::array({hireCandidate("100031", "花园小王", "80"),
                                                                        hireCandidate("100032", "Tom", "60"),
                                                                        hireCandidate("100033", "", "40")})}}));
        showOrchard();
        nav_->pushViewController(std::make_shared<MyEmployeeViewController>(), false);
        ASSERT_TRUE(settleNetwork());
        driver_.advance(1.5);
        ASSERT_TRUE(driver_.tapId("goEmployeeBtn"));
        driver_.advance(1.0);
        // The stack owns the picker, and this plain pointer is good only while the picker is on
        // it.
        picker_ = dynamic_cast<BuyMyFriendViewController*>(top());
        ASSERT_TRUE(picker_);
    }
    std::vector<std::string> found() const {
        std::vector<std::string> names;
        for (const auto& c : picker_->contactSearchResultArray()) names.push_back(c->userNickName.value_or(""));
        return names;
    }
    BuyMyFriendViewController* picker_ = nullptr;
};

TEST_F(BuyMyFriendTest, ACardHiresAtOnceAndStays) {
    open();
    EXPECT_EQ(picker_->title(), "雇佣职员");
    ASSERT_EQ(picker_->userList().size(), 3u);
    // A candidate without a nickname is given "匿名", and the search below finds it under that name.
    EXPECT_EQ(picker_->userList()[2]->userNickName, "匿名");
    EXPECT_TRUE(driver_.isShowing("身价：80"));
    // Buttons are numbered from 0, so hireBtn1 is Tom's. No confirmation comes between the tap and
    // the order, and his listed worth goes along as the amount. Code 4 is answered with an alert,
    // and the list keeps its three cards.
    reply("employ", "employ", {{"resultCode", "4"}});
    ASSERT_TRUE(driver_.tapId("hireBtn1"));
    ASSERT_TRUE(settleNetwork());
    driver_.advance(0.5);
    EXPECT_EQ(lastRequest("employ", "employ")->field("employeeUserId"), "100032");
    EXPECT_EQ(lastRequest("employ", "employ")->field("purchaseAmount"), "60");
    ASSERT_TRUE(driver_.alert());
    EXPECT_EQ(driver_.alert()->title, "请勿重复购买");
    ASSERT_TRUE(driver_.tapAlertButton("确定"));
    EXPECT_EQ(picker_->contactTableView()->numberOfItemsInSection(0), 3);
}

TEST_F(BuyMyFriendTest, SearchModeFindsByNameInCharactersOrPinyinAndLeavesByTheBackButton) {
    open();
    // Typing is what switches to search mode: the results take the place of the full list.
    ASSERT_TRUE(driver_.typeText("contactSearchTextField", "x"));
    EXPECT_TRUE(picker_->contactTableView()->isHidden());
    EXPECT_FALSE(picker_->contactSearchResultTableView()->isHidden());
    const struct {
        const char* query;
        std::vector<std::string> names;
    } cases[] = {{"hua", {"花园小王"}}, {"HUA", {"花园小王"}}, {"ua", {"花园小王"}}, {"花", {"花园小王"}},
                 {"tom", {"Tom"}},      {"匿", {"匿名"}},      {"o", {"花园小王", "Tom"}},       {"zz", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        // "ua" is found inside "huayuanxiaowang", so a match may start anywhere. "o" is in both
        // "xiaowang" and "Tom", and the results keep the list's order.
        picker_->contactSearchTextField()->setText(c.query);
        picker_->textChangeAction();
        EXPECT_EQ(found(), c.names);
    }
    // An empty query finds nobody, not everybody, and does not leave search mode. Only the back
    // button does that, and it clears the field too.
    picker_->contactSearchTextField()->setText("");
    picker_->textChangeAction();
    EXPECT_TRUE(found().empty());

    ASSERT_TRUE(driver_.tapId("searchBackBtn"));
    EXPECT_FALSE(picker_->contactTableView()->isHidden());
    EXPECT_TRUE(picker_->contactSearchResultTableView()->isHidden());
    EXPECT_EQ(picker_->contactSearchTextField()->text(), "");
}

}  // namespace
