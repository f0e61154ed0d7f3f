/*
 * Checks the address book contacts screen: paging, uploading the device's contacts, and following
 * or inviting the people listed. The server, the permission prompt, the vCard file and the SMS
 * composer are all scripted, so a test sets up the answers, acts on the screen and then compares
 * requests, message bars and stored defaults. Replies are queued before the action that uses them.
 * An upload is followed by a new request for the first page, so a successful one needs two
 * replies. Reading the address book does not finish within the tap, which is why the tests wait
 * for a request or a bar after it.
 */
#include "ConnectionsTest.h"

#include "connections/TSRConnectionsViewController.h"

#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/services/AddressBook.h"
#include "platform/services/SmsComposer.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <vector>

using nlohmann::json;
using platform::services::AddressBook;
using platform::testing::FixtureReply;
using platform::ui::IndexPath;

namespace {

// The contact id is what paging goes by, while the user id is what cards and follows go by; the
// two are kept apart so that a mix-up shows.
json member(const std::string& contactId, const std::string& userId, const std::string& nick) {
    return {{"contactId", contactId}, {"isTessaroUser", "1"}, {"userId", userId},      {"userNickName", nick},
            {"userAvatar", ""},       {"contactName", nick},  {"mobileNumber", "138"}, {"vipState", "0"}};
}
// Has no userId. An empty mobile leaves the key out, which gives a contact that cannot be reached
// by SMS.
json nonMember(const std::string& contactId, const std::string& name, const std::string& mobile) {
    json e = {{"contactId", contactId}, {"isTessaroUser", "0"}, {"contactName", name}};
    if (!mobile.empty()) e["mobileNumber"] = mobile;
    return e;
}
json contactPage(std::vector<json> entries) { return {{"resultCode", "0"}, {"friendList", entries}}; }

class ConnectionsViewControllerTest : public ConnectionsUiTest {
protected:
    // The answerer is set on the class and so outlives the test, while some of the lambdas refer
    // to local variables of a test body. Clearing it keeps a later test from calling one of them.
    ~ConnectionsViewControllerTest() override { AddressBook::setPermissionAnswerer(nullptr); }

    // Opens the list with its first page answered.
    void openWith(const json& firstPage) {
        reply("member", "getcontact", firstPage);
        screen_ = std::make_shared<TSRConnectionsViewController>();
        open(screen_);
    }
    // A pull on the footer, answered with `body` (nullopt: the transfer fails).
    void pull(const std::optional<json>& body) {
        replyOrFail("getcontact", body);
        screen_->footer()->beginRefreshing();
        ASSERT_TRUE(settleNetwork());
    }
    std::vector<std::string> contactIds() const {
        std::vector<std::string> out;
        for (const auto& e : screen_->dataSource()) out.push_back(e.contactId.value_or("?"));
        return out;
    }
    // Uploads and follows go to the same address, so the requests are filtered by operation. The
    // entry for a first page is an empty string.
    std::vector<std::string> cursorsAsked() const {
        std::vector<std::string> out;
        for (const auto& r : server_.requestsTo("/api/member.php")) {
            if (r.mod() == "getcontact") out.push_back(r.field("minContactId"));
        }
        return out;
    }
    TSRConnectionsTableViewCell* row(int r) {
        return dynamic_cast<TSRConnectionsTableViewCell*>(
            screen_->userConnectionsTableView()->cellForRowAtIndexPath(IndexPath::forRow(r, 0)));
    }

    void writeBook(const std::string& vcards) {
        const auto file = home() / "contacts.vcf";
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before the setting points the address book to it.
        std::ofstream(file) << vcards;
        platform::settings::set("addressBook.vcardFile", file.string());
    }
    // The body has to end with its own line break, or END:VCARD would run on from its last
    // property.
    static std::string card(const std::string& body) {
        return "BEGIN:VCARD\r\nVERSION:3.0\r\n" + body + "END:VCARD\r\n";
    }
    // The permission as remembered from an earlier answer.
    static void rememberAnswer(bool granted) {
        // The order matters: the first answerer gives the answer, the request makes the address
        // book remember it, and the second answerer then fails the test if the prompt comes up
        // again.
        AddressBook::setPermissionAnswerer([granted] { return granted; });
        AddressBook::create()->requestAccessAndWait();
        AddressBook::setPermissionAnswerer([] {
            ADD_FAILURE() << "asked again";
            return false;
        });
    }
    std::optional<platform::testing::FixtureRequest> upload() const { return lastRequest("member", "contactupload"); }

    std::shared_ptr<TSRConnectionsViewController> screen_;
};

TEST_F(ConnectionsViewControllerTest, PagesByTheLastContactShownAndAsksAgainAfterAnEmptyOrFailedPage) {
    openWith(contactPage({member("50", "200", "老王"), nonMember("40", "张三", "13800000001")}));
    EXPECT_EQ(screen_->title(), "通讯录联系人");
    EXPECT_EQ(contactIds(), (std::vector<std::string>{"50", "40"}));
    EXPECT_TRUE(screen_->noResultPromptLabel()->isHidden());
    EXPECT_FALSE(screen_->footer()->isRefreshing());
    EXPECT_EQ(lastRequest("member", "getcontact")->field("userId"), "100");

    pull(contactPage({}));
    EXPECT_EQ(lastBar(), "系统消息/没有更多数据");
    pull(std::nullopt);
    pull(json{{"resultCode", "3"}});
    pull(contactPage({nonMember("30", "李四", "")}));
    // The cursor is the id of the last contact held. The empty page, the failed transfer and the
    // reply with code 3 add no contact, so "40" is sent four times; the last of these brings
    // contact 30, which becomes the next cursor.
    EXPECT_EQ(cursorsAsked(), (std::vector<std::string>{"", "40", "40", "40", "40"}));
    EXPECT_EQ(contactIds(), (std::vector<std::string>{"50", "40", "30"}));
    EXPECT_EQ(screen_->getMinContactIdInDataSource(), "30");
    // Of the three pulls that brought nothing, the empty page is the one that tells the user so.
    // The failure and the code 3 stay silent.
    EXPECT_EQ(bars(), std::vector<std::string>{"系统消息/没有更多数据"});
}

TEST_F(ConnectionsViewControllerTest, AnEmptyListShowsTheEmptyLabelAndKeepsItsPagingFooter) {
    openWith(contactPage({}));
    EXPECT_FALSE(screen_->noResultPromptLabel()->isHidden());
    EXPECT_TRUE(driver_.isShowing("没有相关内容"));
    EXPECT_TRUE(driver_.isShowing("上拉加载更多"));
}

TEST_F(ConnectionsViewControllerTest, APageOutWhileACardCoversTheListIsAskedForAgainOnReturn) {
    openWith(contactPage({member("50", "200", "老王")}));
    // The server holds the page until a card is on top; its end then reaches nobody.
    server_.replyOnce("/api/member.php", "getcontact", FixtureReply::neverAnswer());
    screen_->footer()->beginRefreshing();
    // The request must have reached the server before the card goes on top, or the test would not
    // cover a page that is under way when the list is hidden.
    ASSERT_TRUE(waitFor([&] { return server_.heldCount() == 1; }));
    nav_->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
    driver_.settle();
    driver_.advance(61);  // the page times out
    server_.releaseHeld();
    ASSERT_TRUE(settleNetwork());
    // The footer still spins because the end of the request was not taken up while the card
    // covered the list. Coming back stops it, and the next pull sends the same cursor, "50", once
    // more.
    EXPECT_TRUE(screen_->footer()->isRefreshing());
    nav_->popViewController(false);
    driver_.settle();
    EXPECT_FALSE(screen_->footer()->isRefreshing());
    pull(contactPage({nonMember("40", "张三", "1")}));
    EXPECT_EQ(contactIds(), (std::vector<std::string>{"50", "40"}));
    EXPECT_EQ(cursorsAsked(), (std::vector<std::string>{"", "50", "50"}));
}

TEST_F(ConnectionsViewControllerTest, EachPermissionStateUploadsOrSaysWhyNot) {
    writeBook(card("N:李;四;;;\r\nTEL;TYPE=CELL:13800000002\r\nORG:Acme\r\n") +
              card("N:;Solo;;;\r\nTEL;TYPE=CELL:13800000003\r\n"));
    const std::string kRefused = "系统消息/您没有授权本应用访问通讯录，请到系统设置中打开通讯录访问权限";
    struct Case {
        const char* name;
        std::optional<bool> remembered;  // nullopt: not yet asked
        bool answer;                     // at the prompt
        bool uploads;
    };
    const Case cases[] = {
        {"denied before", false, false, false},
        {"refused at the prompt", std::nullopt, false, false},
        {"granted at the prompt", std::nullopt, true, true},
        {"granted before", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the remembered answer makes the cases independent: without it, the refusal of
        // the first case would also decide the second. The two defaults go as well, so that a
        // value found later was written in this case.
        std::filesystem::remove(platform::paths::preferences() / "addressbook-access.json");
        defaults().remove("addressBook_connections_total_num");
        defaults().remove("addressBook_connections_has_uploaded");
        platform::ui::MessageBarManager::shared().reset();
        if (c.remembered) rememberAnswer(*c.remembered);
        else AddressBook::setPermissionAnswerer([&] { return c.answer; });
        openWith(contactPage({member("50", "200", "老王")}));
        // Counted after the list has opened, so its first page is already included and a refused
        // case must leave the number as it is.
        const auto before = server_.requestCount();
        // Both replies are queued in refused cases too, where neither is used. They are the same
        // in all cases, so one left over does not change what a later case shows.
        reply("member", "contactupload", {{"resultCode", "0"}});
        reply("member", "getcontact", contactPage({member("50", "200", "老王")}));
        ASSERT_TRUE(driver_.tap(screen_->uploadButton().get()));
        // A refusal sends no request and an upload does, so the wait ends on either a new request
        // or a bar. Waiting for a request alone would fail the refused cases.
        ASSERT_TRUE(waitFor([&] { return server_.requestCount() > before || !bars().empty(); }));
        ASSERT_TRUE(settleNetwork());
        if (c.uploads) {
            ASSERT_TRUE(upload());
            // The address book file holds two cards, and the total counts them.
            EXPECT_EQ(defaults().integer("addressBook_connections_total_num"), 2);
            EXPECT_TRUE(defaults().boolean("addressBook_connections_has_uploaded"));
            EXPECT_EQ(bars(), std::vector<std::string>{"系统消息/读取通讯录成功"});
        } else {
            EXPECT_EQ(server_.requestCount(), before);
            EXPECT_EQ(bars(), std::vector<std::string>{kRefused});
            EXPECT_FALSE(defaults().has("addressBook_connections_total_num"));
            EXPECT_FALSE(defaults().boolean("addressBook_connections_has_uploaded"));
        }
        // upload() looks through the recorded requests, so one left from this case could pass for
        // an upload of the next.
        server_.clearRequests();
        nav_->popToRootViewController(false);
        driver_.settle();
    }
}

TEST_F(ConnectionsViewControllerTest, TheUploadSendsTheContactsAndStartsTheListAgain) {
    writeBook(card("N:李;四;;;\r\nTEL;TYPE=CELL:13800000002\r\nORG:Acme\r\nTITLE:Boss\r\n") +
              card("N:;Solo;;;\r\nTEL;TYPE=CELL:13800000003\r\n"));
    AddressBook::setPermissionAnswerer([] { return true; });
    openWith(contactPage({member("50", "200", "老王")}));
    reply("member", "contactupload", {{"resultCode", "0"}});
    reply("member", "getcontact", contactPage({nonMember("9", "李四", "13800000002")}));
    ASSERT_TRUE(driver_.tap(screen_->uploadButton().get()));
    // The three are the first page, the upload and the first page again.
    ASSERT_TRUE(waitForRequests(3));
    const auto sent = upload();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->field("userId"), "100");
    // Both sides are parsed, so the order of keys and the spacing do not matter. Family and given
    // name are joined by a space, but "Solo", with no family name, gets none in front. ORG and
    // TITLE fill company and job; where they are missing a single space is sent, while the
    // industry is an empty string in both entries.
    EXPECT_EQ(
        json::parse(sent->field("contacts")),
        json::parse(
            R"([{"contactName":"李 四","mobileNumber":"13800000002","userIndustry":"","userCompany":"Acme","userJob":"Boss"},
                              {"contactName":"Solo","mobileNumber":"13800000003","userIndustry":"","userCompany":" ","userJob":" "}])"));
    // The second request has an empty cursor, not "50": the list starts over, and contact 9
    // replaces the old row instead of following it.
    EXPECT_EQ(cursorsAsked(), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(contactIds(), std::vector<std::string>{"9"});

    struct Case {
        std::optional<json> body;
        std::string bar;
    };
    // A refusal by the server and a failed transfer have different messages. Neither asks for the
    // list again, so contact 9 stays.
    for (const Case& c :
         {Case{json{{"resultCode", "1"}}, "系统消息/读取通讯录失败"}, Case{std::nullopt, "系统消息/上传通讯录失败"}}) {
        SCOPED_TRACE(c.bar);
        replyOrFail("contactupload", c.body);
        driver_.advance(4);  // the last message bar goes from over the navigation bar
        ASSERT_TRUE(driver_.tap(screen_->uploadButton().get()));
        ASSERT_TRUE(waitFor([&] { return lastBar() == c.bar; }));
        EXPECT_EQ(contactIds(), std::vector<std::string>{"9"});
    }
}

TEST_F(ConnectionsViewControllerTest, TheAddressBookIsReadWithoutHoldingTheMainThread) {
    writeBook(card("N:李;四;;;\r\nTEL;TYPE=CELL:13800000002\r\n"));
    std::promise<void> released;
    // A shared future can be copied, so the answerer holds its own handle to the signal and can
    // wait on it from another thread.
    auto release = released.get_future().share();
    std::atomic<bool> answered = false;
    AddressBook::setPermissionAnswerer([release, &answered] {
        release.wait();   // the test lets it go (or, failing first, drops the promise)
        answered = true;
        return true;
    });
    openWith(contactPage({}));
    reply("member", "contactupload", {{"resultCode", "0"}});
    // The prompt is answered further down, after this call. If the address book were read on this
    // thread, the call would wait for a signal that could not come.
    screen_->uploadContactsAction();
    // Back from the tap while the prompt is still unanswered; a second tap meanwhile does nothing.
    EXPECT_FALSE(answered);
    screen_->uploadContactsAction();
    released.set_value();
    ASSERT_TRUE(waitFor([&] { return upload().has_value(); }));
    ASSERT_TRUE(settleNetwork());
    // A second upload under way from the second tap would have raised this number above three.
    EXPECT_EQ(server_.requestsTo("/api/member.php").size(), 3u);  // page, upload, first page again
}

TEST_F(ConnectionsViewControllerTest, MemberRowsOpenCardsAndFollowNonMembersDoNot) {
    openWith(
        contactPage({member("50", "200", "老王"), member("49", "100", "我"), nonMember("40", "张三", "13800000001")}));
    // Row 2 is a non-member and opens nothing, so it adds no entry to opened_ and there is no
    // screen to pop. Row 1 is the signed-in user: its row opens the own card, but its avatar the
    // ordinary one.
    ASSERT_TRUE(driver_.selectRow(screen_->userConnectionsTableView().get(), IndexPath::forRow(2, 0)));
    ASSERT_TRUE(driver_.selectRow(screen_->userConnectionsTableView().get(), IndexPath::forRow(1, 0)));
    nav_->popToViewController(screen_.get(), false);
    ASSERT_TRUE(driver_.tap(row(1)->headImgBtn().get()));
    nav_->popToViewController(screen_.get(), false);
    ASSERT_TRUE(driver_.selectRow(screen_->userConnectionsTableView().get(), IndexPath::forRow(0, 0)));
    nav_->popToViewController(screen_.get(), false);
    driver_.settle();
    EXPECT_EQ(opened_, (std::vector<std::string>{"own:100", "card:100", "card:200"}));

    // Following oneself is stopped before the network: the single request counted is the first
    // page.
    screen_->followUser(screen_->dataSource()[1]);
    EXPECT_EQ(server_.requestCount(), 1u);

    struct Case {
        std::optional<json> body;
        std::string bar;
    };
    const Case cases[] = {
        {json{{"resultCode", "0"}}, "提示/关注成功"},
        {json{{"resultCode", "1"}}, "提示/关注的用户不存在"},
        {json{{"resultCode", "2"}}, "提示/您已经关注了该用户，不能重复关注"},
        {json{{"resultCode", "5"}}, "提示/关注失败"},
        {std::nullopt, "提示/关注失败，请检查网络"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bar);
        // The last case uses an answer without a body, not a failed transfer, and the row must
        // report a network problem for it.
        replyOrRefuse("attention", c.body);
        ASSERT_TRUE(driver_.tap(row(0)->inviteBtn().get()));
        ASSERT_TRUE(settleNetwork());
        EXPECT_EQ(lastBar(), c.bar);
        EXPECT_EQ(lastRequest("member", "attention")->field("targetUserId"), "200");
        // The button stays a follow button after success too, so the next case can tap it again.
        EXPECT_EQ(imageName(row(0)->inviteBtn()->backgroundImage(platform::ui::ControlState::Normal)),
                  "connections_follow_btn");
    }
}

TEST_F(ConnectionsViewControllerTest, ANonMemberIsInvitedBySmsWithTheInviteAddress) {
    openWith(contactPage({nonMember("40", "张三", "13800000001"), nonMember("39", "无号", "")}));
    // Row 1 has no mobile number and its tap does nothing, not even a message. The single bar
    // expected below comes from row 0, which has a number but no SMS service to send with.
    ASSERT_TRUE(driver_.tap(row(1)->inviteBtn().get()));
    ASSERT_TRUE(driver_.tap(row(0)->inviteBtn().get()));
    EXPECT_EQ(bars(), std::vector<std::string>{"提示/设备没有短信功能"});

    platform::settings::set("sms.canSend", true);
    struct Case {
        void (platform::services::SmsComposer::*answer)();
        std::string bar;
    };
    // The three ways a composer can end are held as member function pointers, so that one loop
    // body can play them all. Cancelling is the user's own choice and shows no bar.
    const Case cases[] = {{&platform::services::SmsComposer::send, "提示/邀请短信已发出"},
                          {&platform::services::SmsComposer::fail, "提示/邀请短信发送失败"},
                          {&platform::services::SmsComposer::cancel, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bar);
        // Without this reset the cancel case would still find the bar of the failed one and not
        // the empty string it expects.
        platform::ui::MessageBarManager::shared().reset();
        ASSERT_TRUE(driver_.tap(row(0)->inviteBtn().get()));
        auto composer = platform::services::SmsComposer::presentedComposer();
        ASSERT_TRUE(composer);
        EXPECT_EQ(composer->message().recipients, std::vector<std::string>{"13800000001"});
        EXPECT_EQ(
            composer->message().body,
            "和我一起来特萨罗赚钱吧！上特萨罗，找项目，找投资，找合作伙伴，特萨罗，一款让你用指尖就能创业的APP~ " +
                TSRSystemInfoTool::getUserInviteUrl());
        ((*composer).*c.answer)();
        driver_.settle();
        EXPECT_EQ(lastBar(), c.bar);
        // The composer has to be gone after each ending; one still presented would be picked up by
        // the next case in place of its own.
        EXPECT_EQ(platform::services::SmsComposer::presentedComposer(), nullptr);
    }
}

}  // namespace
