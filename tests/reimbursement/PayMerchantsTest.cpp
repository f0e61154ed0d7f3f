/*
 * Drives the merchant upload form and the merchant detail screen through a test driver, with a
 * scripted server giving the answers. A test queues the area and category trees, opens the form,
 * fills it through its pickers and photo slots, submits, and then reads back the notice shown and
 * the request the server received. Replies have to be queued before the step that sends the
 * request. One recorder serves as delegate of both screens, so the tests can count the uploads and
 * reloads that are reported. The fixture also supplies the steps for the shared checks on uploads
 * whose answer is lost.
 */
#include "PayTest.h"

#include "tests/core/OrderAnswerLostChecks.h"

#include "reimbursement/TSRShopAreaSelectView.h"
#include "reimbursement/TSRShopCategorySelectView.h"
#include "reimbursement/TSRShopDetailViewController.h"
#include "reimbursement/TSRUpLoadMallViewController.h"
#include "reimbursement/TSRUploadPhotos.h"

#include "platform/foundation/Settings.h"
#include "platform/services/PhotoLibraryPicker.h"

#include <filesystem>
#include <string>

using nlohmann::json;
using platform::services::PhotoLibraryPicker;
using platform::ui::IndexPath;

namespace {

// Two first-level places: 33 with two children, and 31 with an empty "sub", so both a two-level
// and a one-level choice can be made. Of the children only 3301 names its parent in "upid"; a test
// removes even that to see which id is then sent.
json areas() {
    return {{"resultCode", "0"},
            {"areaList",
             {{{"area_id", "33"}, {"upid", "0"}, {"name", "浙江"},
               {"sub", {{{"area_id", "3301"}, {"upid", "33"}, {"name", "杭州"}}, {{"area_id", "3302"}, {"name", "宁波"}}}}},
              {{"area_id", "31"}, {"upid", "0"}, {"name", "上海"}, {"sub", json::array()}}}}};
}
// A single branch, so the only possible choice is 1 with its child 11, shown as "美食|中餐".
json categories() {
    return {{"resultCode", "0"},
            {"cateList", {{{"cate_id", "1"}, {"upid", "0"}, {"name", "美食"},
                           {"sub", {{{"cate_id", "11"}, {"upid", "1"}, {"name", "中餐"}}}}}}}};
}

// One object stands as delegate for both screens. It counts calls instead of setting a flag, so a
// report made twice fails a test just as a missing one does.
class UploadRecorder final : public TSRUpLoadMallViewControllerDelegate, public TSRShopDetailViewControllerDelegate {
public:
    void backFromUploadMallVC() override { ++uploads; }
    void backFromMallDetailVCButNeedRefreshData() override { ++reloads; }
    int uploads = 0;
    int reloads = 0;
};

class PayMerchantsTest : public OrderAnswerLostChecks<PayUiTest> {
protected:
    // The folder and the setting that names it are in place before any test body opens a form or a
    // photo picker.
    PayMerchantsTest() {
        std::filesystem::create_directories(home() / "Photos");
        platform::settings::set("photos.folder", "Photos");
    }
    // Opens the form with a prepared answer for each tree. A tree given as nullopt makes its
    // request fail, while a body with a resultCode other than "0" is a refusal; either way the
    // form is left without that tree.
    void openForm(const std::optional<json>& categoryTree, const std::optional<json>& areaTree) {
        // Opening the form already asks for both trees, so their answers must be queued before it
        // is opened.
        replyOrFail("mall", "catelist", categoryTree);
        replyOrFail("mall", "arealist", areaTree);
        form_ = std::make_shared<TSRUpLoadMallViewController>();
        form_->setDelegate(recorder_);
        open(form_);
        // The member's own merchants, which an upload reads before it goes out.
        server_.setReply("/api/mall.php", "storelist", envelopeReply({{"resultCode", "0"}, {"storeList", json::array()}}));
    }
    // Goes the way a person does: slot, action sheet, album, picture. The assertions end only this
    // helper when they fail, so the calling test runs on with the failure recorded.
    void pickPhoto(platform::ui::Button* slot) {
        ASSERT_TRUE(driver_.tap(slot));
        ASSERT_TRUE(driver_.tapActionSheetButton("从相册中选择"));
        auto picker = PhotoLibraryPicker::presentedPicker();
        ASSERT_TRUE(picker);
        // The pixel buffer needs four bytes for each of the 700 x 700 pixels.
        picker->pickImage({700, 700, std::vector<std::uint8_t>(700 * 700 * 4, 90)});
        driver_.settle();
    }
    // Finds the picker by its type and gives null when none is on screen, which one test uses to
    // prove that a picker did not open.
    template <class Picker>
    Picker* pickerShown() {
        return driver_.first<Picker>();
    }
    // Fills every field an upload needs. Both trees must have been loaded by openForm, because the
    // area and category are chosen through their pickers and not written into the fields.
    void fillAll() {
        // An earlier tapSubmit leaves the form scrolled to its end. Back at the top, the fields
        // tapped below are in view again.
        dynamic_cast<platform::ui::ScrollView&>(*driver_.findById("uploadScrollView")).setContentOffset({0, 0});
        form_->mallNameField()->setText("湖畔人家");
        form_->mallAddressField()->setText("湖滨路28号");
        form_->mallPhoneField()->setText("0571-87654321");
        form_->mallProfile()->setText("杭帮菜");
        ASSERT_TRUE(driver_.tap(form_->mallAreaField().get()));
        auto* area = pickerShown<TSRShopAreaSelectView>();
        ASSERT_NE(area, nullptr);
        // Confirmed without choosing a row, the picker gives the first place and its first child,
        // 浙江|杭州.
        ASSERT_TRUE(driver_.tap(area->confirmButton().get()));
        ASSERT_TRUE(driver_.tap(form_->mallIndustryField().get()));
        auto* category = pickerShown<TSRShopCategorySelectView>();
        ASSERT_NE(category, nullptr);
        ASSERT_TRUE(driver_.pickRow(category->picker().get(), 0, 0));
        ASSERT_TRUE(driver_.tap(category->confirmButton().get()));
        // Two different slots are filled because an upload carries two pictures, which the upload
        // test counts in the request.
        pickPhoto(form_->leftBtn().get());
        pickPhoto(form_->faceBtn().get());
    }
    // "提交" lies below what shows until the form is scrolled up.
    void tapSubmit() {
        // Layout comes first so that the maximum offset read below fits the form as it now stands.
        form_->view()->layoutIfNeeded();
        auto* scroll = dynamic_cast<platform::ui::ScrollView*>(driver_.findById("uploadScrollView"));
        ASSERT_NE(scroll, nullptr);
        scroll->setContentOffset(scroll->maximumContentOffset());
        EXPECT_TRUE(driver_.tap(form_->submitBtn().get()));
    }
    // The upload answered with `answer`, or whole without a body (it cannot have gone up).
    std::string noticeAfterSubmit(const std::optional<json>& answer) {
        // The reply is queued even where the form is expected to stop the upload itself. In that
        // case no request goes out to use it.
        if (answer) reply("mall", "storeupload", *answer);
        else server_.replyOnce("/api/mall.php", "storeupload", platform::testing::FixtureReply::json(R"({"standardCode":"0"})"));
        tapSubmit();
        settleNetwork();
        // The HUD texts are taken before the clock moves on, the alert only after it has.
        const auto huds = driver_.hudTexts();
        driver_.advance(1);
        const std::string alert = alertText();
        // Other alerts are closed here so that the next submit can reach the form. The success
        // alert is left up, because confirming it is a step of its own with effects on the
        // navigation.
        if (!alert.empty() && alert != "提示/您已提交成功。审核成功后会显示在列表中，请耐心等待。") driver_.tapAlertButton("确定");
        return huds.empty() ? alert : huds.back();
    }

    std::shared_ptr<UploadRecorder> recorder_ = std::make_shared<UploadRecorder>();
    std::shared_ptr<TSRUpLoadMallViewController> form_;
};

TEST_F(PayMerchantsTest, AFieldWaitingForItsTreeOpensItsPickerWhenTheTreeComes) {
    // Neither tree arrives on opening: the category request fails outright and the area request is
    // refused. Both data sources must therefore still be empty.
    openForm(std::nullopt, json{{"resultCode", "1"}});
    EXPECT_FALSE(form_->categoryDataSource());
    EXPECT_FALSE(form_->areaDataSource());
    // The area tapped first, then the category, both before either tree is in: only the
    // category still waits when they come.
    reply("mall", "arealist", areas());
    // These answers are for the second round of requests, the ones sent when a field is entered
    // without its tree.
    reply("mall", "catelist", categories());
    form_->textFieldShouldBeginEditing(*form_->mallAreaField());
    EXPECT_TRUE(form_->needPopShopAreaSelelctView());
    form_->textFieldShouldBeginEditing(*form_->mallIndustryField());
    // Only one field can wait at a time. Entering the category field takes the waiting mark from
    // the area field, so two pickers cannot open together when both trees arrive.
    EXPECT_FALSE(form_->needPopShopAreaSelelctView());
    EXPECT_TRUE(form_->needPopShopCategorySelelctView());
    ASSERT_TRUE(settleNetwork());
    // The area's tree has come as well, but its field no longer waits, so its picker must stay
    // closed.
    EXPECT_EQ(pickerShown<TSRShopAreaSelectView>(), nullptr);
    auto* category = pickerShown<TSRShopCategorySelectView>();
    ASSERT_NE(category, nullptr);
    ASSERT_TRUE(driver_.tap(category->confirmButton().get()));
    EXPECT_EQ(form_->mallIndustryField()->text(), "美食|中餐");
    EXPECT_FALSE(form_->mallIndustryField()->isFirstResponder());
    // The area's tree is here now: a tap opens its picker at once, on the first place.
    ASSERT_TRUE(driver_.tap(form_->mallAreaField().get()));
    auto* area = pickerShown<TSRShopAreaSelectView>();
    ASSERT_NE(area, nullptr);
    // Row 1 of the first column is 上海, whose "sub" is empty. The field then shows one name without
    // the "|" that joins two levels.
    ASSERT_TRUE(driver_.pickRow(area->picker().get(), 1, 0));
    ASSERT_TRUE(driver_.tap(area->confirmButton().get()));
    EXPECT_EQ(form_->mallAreaField()->text(), "上海");
    // One request for each tree on opening and one when its field was entered. The last tap on the
    // area field added none, since the tree was already there.
    EXPECT_EQ(requests("mall", "arealist").size(), 2u);
    EXPECT_EQ(requests("mall", "catelist").size(), 2u);
}

TEST_F(PayMerchantsTest, AnUploadSendsTheSecondLevelIdsAndTwoPhotosAndOnlyZeroIsAccepted) {
    openForm(categories(), areas());
    EXPECT_EQ(form_->title(), "上传商家");
    fillAll();
    EXPECT_EQ(form_->mallAreaField()->text(), "浙江|杭州");
    // Codes 1 and 2 have wordings of their own. Code 7, an answer without a resultCode and an
    // answer without a body all end in the general failure text, so nothing but "0" can pass as
    // success.
    EXPECT_EQ(noticeAfterSubmit(json{{"resultCode", "1"}}), "图片必须上传2张");
    EXPECT_EQ(noticeAfterSubmit(json{{"resultCode", "2"}}), "电话格式有误");
    EXPECT_EQ(noticeAfterSubmit(json{{"resultCode", "7"}}), "上传失败");
    EXPECT_EQ(noticeAfterSubmit(json::object()), "上传失败");
    EXPECT_EQ(noticeAfterSubmit(std::nullopt), "上传失败");
    // After five unsuccessful tries the form is still on top and its delegate has heard nothing.
    EXPECT_EQ(nav_->topViewController(), form_.get());
    EXPECT_EQ(recorder_->uploads, 0);
    // This is the fifth request. That it still carries every field shows that the form keeps its
    // content through refusals.
    const auto sent = lastRequest("mall", "storeupload");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->field("uid"), "100");
    // The second-level ids are sent: 3301 for 杭州 and not 33 for 浙江, and below it 11 for 中餐 and not
    // 1 for 美食.
    EXPECT_EQ(sent->field("area_id"), "3301");
    EXPECT_EQ(sent->field("cate_id"), "11");
    EXPECT_EQ(sent->field("name"), "湖畔人家");
    EXPECT_EQ(sent->field("telephone"), "0571-87654321");
    EXPECT_EQ(sent->field("intro"), "杭帮菜");
    ASSERT_EQ(sent->files.size(), 2u);
    EXPECT_EQ(sent->files[1].name, "imageContent2");

    // The same filled form is submitted once more, now accepted. After the alert is confirmed the
    // delegate has one report and the form has left the navigation stack.
    reply("mall", "storeupload", {{"resultCode", "0"}});
    tapSubmit();
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(alertText(), "提示/您已提交成功。审核成功后会显示在列表中，请耐心等待。");
    ASSERT_TRUE(driver_.tapAlertButton("确定"));
    driver_.advance(1);
    EXPECT_EQ(recorder_->uploads, 1);
    EXPECT_EQ(nav_->topViewController(), root_.get());
}

TEST_F(PayMerchantsTest, AFirstLevelWithoutChildrenSendsItsOwnIdAndEmptinessStopsTheUpload) {
    auto tree = areas();
    // Takes the parent's id from 杭州, the place that fillAll ends up choosing.
    tree["areaList"][0]["sub"][0].erase("upid");
    openForm(categories(), tree);
    form_->mallNameField()->setText("店");
    // Only the name is filled in, so the form answers with its own alert.
    EXPECT_EQ(noticeAfterSubmit(std::nullopt), "提示/所有内容不可为空");
    fillAll();
    form_->mallProfile()->setText("");
    // A single empty field among filled ones is enough to stop the upload, and the check below
    // shows that neither try reached the server.
    EXPECT_EQ(noticeAfterSubmit(std::nullopt), "提示/所有内容不可为空");
    EXPECT_TRUE(requests("mall", "storeupload").empty());
    form_->mallProfile()->setText(" ");   // blanks count as content
    // Only the request matters here, so the notice is not looked at.
    noticeAfterSubmit(json{{"resultCode", "2"}});
    // The second level came without naming its parent: the first level's id goes up.
    const auto sent = lastRequest("mall", "storeupload");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->field("area_id"), "33");
}

// The member's own merchants tell what became of an upload whose answer is lost.
TEST_F(PayMerchantsTest, AnUploadWhoseAnswerIsLostIsCheckedAndToldOnce) {
    // The two lists the server may hold after a lost answer. The second carries the name that
    // fillAll types, which is how the uploaded merchant can be recognised in it.
    const json none = {{"resultCode", "0"}, {"storeList", json::array()}};
    const json listed = {{"resultCode", "0"}, {"storeList", {{{"owner", "9"}, {"name", "湖畔人家"}}}}};
    // The shared checks are given the steps to open and fill the form, to submit and to leave,
    // then the upload request, the list request that settles it, the two lists above and the
    // wordings for success and failure.
    expectLostAnswersSettled({"a merchant's upload",
                              [this] {
                                  openForm(categories(), areas());
                                  fillAll();
                              },
                              [this] { tapSubmit(); }, [this] { nav_->popViewController(false); }, "mall",
                              "storeupload", "mall", "storelist", none, listed,
                              "提示/您已提交成功。审核成功后会显示在列表中，请耐心等待。", "上传失败",
                              TSRUpLoadMallViewController::kOrderScope, nullptr, nullptr, true});
    const auto asked = lastRequest("mall", "storelist");
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->field("uid"), "100");
    // The check asks for the member's own merchants with an empty "verify", unlike the tab's list
    // of the whole network, which sends an empty uid and "1".
    EXPECT_EQ(asked->field("verify"), "");
}

// Only the start of a change is compared with 200, not the length that would result. At position 0
// a paste of 201 characters is taken, while at position 200 even a deletion is refused.
TEST_F(PayMerchantsTest, TheIntroductionTakesAChangeOnlyWhereItBeginsBeforePosition200) {
    openForm(categories(), areas());
    auto& intro = *form_->mallProfile();
    const std::string full(200, 'a');
    struct Case {
        platform::ui::Range range;
        std::string replacement;
        bool taken;
    };
    const Case cases[] = {
        {{0, 0}, full + "a", true},     // a paste that begins early is taken whole
        {{199, 0}, "xyz", true},
        {{199, 1}, "", true},
        {{200, 0}, "b", false},         // typing at the end of 200 characters
        {{200, 1}, "", false},          // deleting at position 200 or later
        {{250, 1}, "", false},
    };
    // The text has 400 characters, so each range in the table, up to 250+1, lies inside it.
    intro.setText(full + full);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.range.location) + "+" + std::to_string(c.range.length));
        EXPECT_EQ(form_->textViewShouldChangeTextInRange(intro, c.range, c.replacement), c.taken);
    }
}

TEST_F(PayMerchantsTest, TheDetailShowsTheMerchantAndAsksForOneReloadAfterAnUpload) {
    // Chosen for its gaps: an empty owner, a dateline that is no number and an empty introduction.
    // The screen has to cope with each of them.
    auto shop = TSRShopsElement::elementFromDictionary({{"owner", ""},
                                                        {"name", "湖畔人家"},
                                                        {"cate", "中餐"},
                                                        {"area", "杭州"},
                                                        {"dateline", "x"},
                                                        {"address", "杭州市西湖区湖滨路28号湖滨银泰in77"},
                                                        {"telephone", "0571-87654321"},
                                                        {"intro", ""},
                                                        {"logo", "logo"},
                                                        {"banner", "banner"}});
    auto detail = std::make_shared<TSRShopDetailViewController>();
    detail->setCurrentShopElement(shop);
    detail->setDelegate(recorder_);
    open(detail);
    EXPECT_EQ(detail->title(), "商家详情");
    // With an empty owner there is no number to show, so its label is hidden.
    EXPECT_TRUE(detail->shopIdLabel()->isHidden());
    // "x" reads as time zero, which is 08:00 on the first day of 1970 in a zone eight hours ahead
    // of UTC.
    EXPECT_EQ(detail->shopCreateTimeLabel()->text(), "1970-01-01 08:00");
    auto* table = detail->shopInfoTableView().get();
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath::forRow(3, 0)).height(), 56);
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath::forRow(6, 0)).height(), 45);
    // Three slots of 75 take 225 of the 320 points, and the rest is shared by four gaps of 23.75.
    // The second picture therefore starts at 2 * 23.75 + 75 = 122.5.
    const double gap = (320 - 225) / 4.0;
    ASSERT_EQ(detail->shopImageViewArr().size(), 2u);
    EXPECT_EQ(detail->shopImageViewArr()[1]->frame(), platform::ui::Rect(gap * 2 + 75, 37, 75, 77.5));
    // A short address keeps the height of 40, while one that needs more lines makes its row grow,
    // here to 79.
    EXPECT_EQ(TSRShopDetailViewController::addressRowHeight("短地址"), 40);
    EXPECT_EQ(TSRShopDetailViewController::addressRowHeight(std::string(60, 'a') + "很长很长的地址很长很长的地址很长很长的地址"), 79);

    // Two accepted uploads from here still ask the list once, as the detail closes.
    detail->backFromUploadMallVC();
    detail->backFromUploadMallVC();
    detail->backAction();
    driver_.advance(1);
    EXPECT_EQ(recorder_->reloads, 1);
    // A detail that saw no upload closes without asking for a reload, so the count stays at 1.
    auto quiet = std::make_shared<TSRShopDetailViewController>();
    quiet->setCurrentShopElement(shop);
    quiet->setDelegate(recorder_);
    open(quiet);
    quiet->backAction();
    driver_.advance(1);
    EXPECT_EQ(recorder_->reloads, 1);
}

}  // namespace
