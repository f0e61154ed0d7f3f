/*
 * Drives the reimbursement application form and its agreement page as a user would, against a
 * scripted server, and checks what is shown and what is sent. A test opens the form with openWith,
 * which scripts the orchard figures the form asks for on opening, then fills texts and photos,
 * submits, and reads the alert. The form must be open before the filling helpers run, because they
 * work on the shared form_. Replies have to be scripted before the step that triggers the request,
 * and the network settled before the alert or the sent fields are read.
 */
#include "PayTest.h"

#include "tests/core/OrderAnswerLostChecks.h"

#include "orchard/service/FruitOrder.h"
#include "reimbursement/TSRNoticeViewController.h"
#include "reimbursement/TSRPayApplyViewController.h"
#include "reimbursement/TSRPayAreaSelectView.h"
#include "reimbursement/TSRUploadPhotos.h"

#include "platform/foundation/Settings.h"
#include "platform/media/ImageCodec.h"
#include "platform/services/PhotoLibraryPicker.h"

#include <filesystem>
#include <string>

using nlohmann::json;
using platform::services::PhotoLibraryPicker;

namespace {

// The figures travel as strings, as the form must parse them. Level and VIP state have no default,
// since the rate and the right to apply are what the tests vary; the fruit defaults to 1280,
// enough for a price of 100, which costs 1000.
json orchard(const char* level, const char* vip, const char* fruit = "1280", const char* alipay = "a@b.com") {
    return {{"resultCode", "0"},  {"userUsableFruitNumber", fruit}, {"alipay", alipay},
            {"vipState", vip},    {"treeGrowthType", level}};
}

// A plain grey picture of four bytes a pixel: only its size matters to the tests. The width is
// widened to size_t before multiplying, so the byte count is not computed in int.
platform::media::Bitmap picture(int width, int height) {
    return {width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 128)};
}

class PayApplyFormTest : public OrderAnswerLostChecks<PayUiTest> {
protected:
    PayApplyFormTest() {
        // The folder is made under the test's home before the setting names it, so the album the
        // picker reads exists by the time a form opens.
        std::filesystem::create_directories(home() / "Photos");
        platform::settings::set("photos.folder", "Photos");
    }
    // The reply is scripted before the form opens, because opening is what sends the fruitplate
    // request. With nullopt that request fails, and the usable fruit read at submission is then
    // "0", so the form meets an empty balance as well as missing figures.
    void openWith(const std::optional<json>& orchardReply) {
        replyOrFail("fruit", "fruitplate", orchardReply);
        form_ = std::make_shared<TSRPayApplyViewController>();
        open(form_);
        // What an application reads before it goes out: the usable fruit, and the member's own
        // applications (none, unless a test gives them), by which a lost answer is judged.
        fruitBasketHolds(server_, orchardReply ? orchardReply->value("userUsableFruitNumber", "0") : "0");
        server_.setReply("/api/fruit.php", "applylist",
                         envelopeReply({{"resultCode", "0"}, {"applyList", json::array()}}));
    }
    // A photo from the album into the slot, reduced as the form reduces it.
    void pickPhoto(platform::ui::Button* slot, const platform::media::Bitmap& photo) {
        // The fatal checks here end only this helper, not the test that called it; a failed pick
        // therefore shows up again in later expectations about the slots.
        ASSERT_TRUE(driver_.tap(slot));
        ASSERT_TRUE(driver_.tapActionSheetButton("从相册中选择"));
        auto picker = PhotoLibraryPicker::presentedPicker();
        ASSERT_TRUE(picker);
        // Without an editing step the picture arrives uncropped, and the uploaded sizes checked
        // further down depend on that.
        EXPECT_FALSE(picker->allowsEditing());
        picker->pickImage(photo);
        driver_.settle();
    }
    // Name and price are typed through the driver so that the form's own edit handling runs; the
    // approved amount, for one, follows the typed price. Area and industry are put straight into
    // their fields, which spares these tests the choosers. Dismissing the keyboard ends the price
    // editing, during which the whole form sits higher.
    void fillText() {
        form_->buyAreaField()->setText("浙江省|杭州市");
        form_->buyIndustryField()->setText("餐饮");
        ASSERT_TRUE(driver_.typeText(form_->buyNameField().get(), "火锅"));
        ASSERT_TRUE(driver_.typeText(form_->priceField().get(), "100"));
        driver_.dismissKeyboard();
    }
    void fillPhotos() {
        // The shop first, the receipt last: the upload keeps the slots' order.
        pickPhoto(form_->goodsBtn().get(), picture(1280, 960));
        pickPhoto(form_->billBtn().get(), picture(600, 600));
        pickPhoto(form_->receiptBtn().get(), picture(700, 500));
    }
    // "提交" lies below what shows until the form is scrolled up.
    void tapSubmit() {
        form_->scrollView()->setContentOffset(form_->scrollView()->maximumContentOffset());
        EXPECT_TRUE(driver_.tap(form_->submitBtn().get()));
    }
    // Serves submissions that reach the server as well as those a local check stops, so the result
    // of settling is not asserted. The text is read as "title/message" before the tap on "确定"
    // takes the alert away.
    std::string submitAndReadAlert() {
        tapSubmit();
        settleNetwork();
        const std::string text = alertText();
        driver_.tapAlertButton("确定");
        return text;
    }

    // Set by openWith and null until then. The navigation stack holds the form too, so a test can
    // still read it through this pointer after it has been popped.
    std::shared_ptr<TSRPayApplyViewController> form_;
};

TEST_F(PayApplyFormTest, TheOrchardFiguresSetTheRateAndTheLivePriceFigures) {
    openWith(orchard("3", "0"));
    EXPECT_EQ(lastRequest("fruit", "fruitplate")->field("userId"), "100");
    EXPECT_EQ(form_->title(), "我要报销");
    EXPECT_EQ(form_->fruitLabel()->text(), "可用特萨罗数：1280");
    EXPECT_FLOAT_EQ(form_->perCent(), 0.3f);
    ASSERT_TRUE(driver_.typeText(form_->priceField().get(), "100"));
    EXPECT_EQ(form_->applyField()->text(), "30.00");
    ASSERT_TRUE(form_->noticeLabel()->attributedText());
    const auto& cost = *form_->noticeLabel()->attributedText();
    EXPECT_EQ(cost.string(), "报销需扣除1000个特萨罗");
    // Counted in characters, positions 0 to 4 are "报销需扣除", 5 to 8 the digits of 1000, and 9 is
    // "个". So the number is red and the text after it grey.
    EXPECT_EQ(cost.attributesAt(5).foreground, platform::ui::Color::red());
    EXPECT_EQ(cost.attributesAt(9).foreground, platform::ui::Color::rgb255(104, 104, 104));
    EXPECT_EQ(form_->applyLabel()->attributedText()->string(), "报销所得：￥");
    // A seventh character is refused.
    ASSERT_TRUE(driver_.typeText(form_->priceField().get(), "0000"));
    EXPECT_EQ(form_->priceField()->text(), "100000");
    // The price moves the form up while it is edited, and back down after.
    const double editing = form_->view()->frame().y();
    // Only the difference of 100 points between the two positions is compared, so the form's
    // absolute place does not matter. The clock is moved on because the form slides back over
    // time.
    driver_.dismissKeyboard();
    driver_.advance(1);
    EXPECT_EQ(form_->view()->frame().y(), editing + 100);
}

// The VIP state is "2" here, which shows that it does not make up for a tree at level zero. The
// form is left only through the alert's button, and a second of driver time lets the transition
// end before the stack is read.
TEST_F(PayApplyFormTest, ALoveTreeAtLevelZeroIsToldAndSentBackToThePayTab) {
    openWith(orchard("0", "2"));
    EXPECT_EQ(alertText(), "提示/您的爱心树等级为0级，只有1级以上才会获得报销资格，快去升级VIP或去给爱心树升级吧！");
    ASSERT_TRUE(driver_.tapAlertButton("确定"));
    driver_.advance(1);
    EXPECT_EQ(nav_->topViewController(), root_.get());
}

// The member has exactly the 1000 fruit that a price of 100 costs, so this also holds the limit: a
// balance equal to the cost is enough.
TEST_F(PayApplyFormTest, AnApplicationGoesUpWithItsThreePhotosInSlotOrder) {
    openWith(orchard("3", "0", "1000"));
    fillText();
    // Without photos the first check stops it.
    EXPECT_EQ(submitAndReadAlert(), "提示/所有内容不可为空");
    fillPhotos();
    // A filled slot shows its delete button and no longer the placeholder image; the form's check
    // for missing photos is expected to pass from here on.
    EXPECT_FALSE(form_->receiptBtnDel()->isHidden());
    EXPECT_NE(form_->receiptBtn()->image(0), TSRUploadPhotos::emptySlotImage());

    reply("fruit", "applypayment", {{"resultCode", "0"}});
    tapSubmit();
    ASSERT_TRUE(settleNetwork());
    const auto sent = lastRequest("fruit", "applypayment");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->field("userId"), "100");
    EXPECT_EQ(sent->field("userNickName"), TSRSystemInfoTool::getUserNickName());
    EXPECT_EQ(sent->field("name"), "火锅");
    EXPECT_EQ(sent->field("area"), "浙江省|杭州市");
    EXPECT_EQ(sent->field("industry"), "餐饮");
    EXPECT_EQ(sent->field("price"), "100");
    EXPECT_EQ(sent->field("applyprice"), "30.00");
    ASSERT_EQ(sent->files.size(), 3u);
    // In slot order these are receipt, bill and goods, the reverse of the order they were picked
    // in. The receipt goes from 700×500 to 896×640 (640 × 700 / 500), the square bill stays
    // 600×600, and the shop photo goes from 1280×960 to 853×640 (640 × 1280 / 960 = 853.3, cut to
    // 853).
    const std::pair<int, int> sizes[] = {{896, 640}, {600, 600}, {853, 640}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sent->files[i].name, "imageContent" + std::to_string(i + 1));
        EXPECT_EQ(sent->files[i].fileName, "imageContent" + std::to_string(i + 1) + ".jpg");
        EXPECT_EQ(sent->files[i].contentType, "image/jpeg");
        // The size is read from the decoded bytes that were sent, so it proves both the reduction
        // and that the part really holds an image.
        auto decoded = platform::media::decodeImage(sent->files[i].data);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(std::make_pair(decoded->width, decoded->height), sizes[i]);
    }
    EXPECT_EQ(alertText(), "提示/提交成功");
    ASSERT_TRUE(driver_.tapAlertButton("确定"));
    driver_.advance(1);
    EXPECT_EQ(nav_->topViewController(), root_.get());
}

// Both failures run on one form without refilling anything between them: the second submission can
// only go out if the first left texts and photos in place. The 2000 fruit lie well above the cost
// of 1000, so the balance check plays no part.
TEST_F(PayApplyFormTest, ARefusedOrFailedApplicationKeepsTheFormForAnotherTry) {
    openWith(orchard("5", "1", "2000"));
    fillText();
    fillPhotos();
    reply("fruit", "applypayment", {{"resultCode", "3"}});
    // The two failures are told apart: a result code other than "0" gives "提交失败", an answer
    // without a body gives "fail".
    EXPECT_EQ(submitAndReadAlert(), "提示/提交失败");
    // An answer whole without a body: the application cannot have gone up.
    server_.replyOnce("/api/fruit.php", "applypayment", platform::testing::FixtureReply::json(R"({"standardCode":"0"})"));
    EXPECT_EQ(submitAndReadAlert(), "提示/fail");
    EXPECT_EQ(nav_->topViewController(), form_.get());
    EXPECT_EQ(form_->buyNameField()->text(), "火锅");
    EXPECT_FALSE(TSRUploadPhotos::isEmptySlot(*form_->receiptBtn()));
    // No progress text may be left on screen after a failure, or the form would look busy while it
    // waits for another try.
    EXPECT_EQ(driver_.hudTexts(), std::vector<std::string>{});
    // A deleted photo empties its slot again.
    ASSERT_TRUE(driver_.tap(form_->billBtnDel().get()));
    EXPECT_TRUE(TSRUploadPhotos::isEmptySlot(*form_->billBtn()));
    EXPECT_TRUE(form_->billBtnDel()->isHidden());
    EXPECT_EQ(submitAndReadAlert(), "提示/所有内容不可为空");
    // The refused submission and the one without a body make two requests; the third, with the
    // bill slot empty, was stopped before anything was sent.
    EXPECT_EQ(requests("fruit", "applypayment").size(), 2u);
}

// An application takes ten fruit a yuan of its price: its lost answer is told by the usable fruit.
TEST_F(PayApplyFormTest, AnApplicationWhoseAnswerIsLostIsCheckedAndToldOnce) {
    // The first applyList holds only an older entry with the same name but price 200, which must
    // not pass for the application sent. The second adds id 6 with name "火锅" and price 100, the
    // values fillText typed. The name alone would match in both lists, so the price is what
    // decides. The arguments are positional, so their order has to follow the struct in the checks
    // header.
    expectLostAnswersSettled({"an application",
                              [this] {
                                  openWith(orchard("3", "0", "1000"));
                                  fillText();
                                  fillPhotos();
                              },
                              // The member's own applications tell: a new one of the name and price sent.
                              [this] { tapSubmit(); }, [this] { nav_->popViewController(false); }, "fruit",
                              "applypayment", "fruit", "applylist",
                              {{"resultCode", "0"}, {"applyList", {{{"id", "5"}, {"name", "火锅"}, {"price", "200"}}}}},
                              {{"resultCode", "0"},
                               {"applyList",
                                {{{"id", "6"}, {"name", "火锅"}, {"price", "100"}},
                                 {{"id", "5"}, {"name", "火锅"}, {"price", "200"}}}}},
                              "提示/提交成功", "提示/fail", FruitOrder::kScope, nullptr, nullptr, true});
}

// Texts and photos are complete, so the check for empty content passes and the balance check is
// the one that answers: the cost is 1000 and the usable fruit 0. No application request may leave
// the form.
TEST_F(PayApplyFormTest, WithoutTheOrchardFiguresTheBalanceCheckStopsTheApplication) {
    openWith(std::nullopt);
    EXPECT_EQ(form_->fruitLabel()->text(), "");
    fillText();
    fillPhotos();
    EXPECT_EQ(submitAndReadAlert(), "提示/您的特萨罗余额不足");
    EXPECT_TRUE(requests("fruit", "applypayment").empty());
}

// The form opens with the tick set, so the first tap clears it and disables the submit button, and
// the second restores both.
TEST_F(PayApplyFormTest, TheTickTurnsTheSubmitButtonOffAndOnAndTheCameraNeedsACamera) {
    openWith(orchard("2", "0"));
    ASSERT_TRUE(driver_.tap(form_->selectBtn().get()));
    EXPECT_FALSE(form_->submitBtn()->isEnabled());
    EXPECT_EQ(imageName(form_->selectBtn()->backgroundImage(0)), "icon_uncheck");
    ASSERT_TRUE(driver_.tap(form_->selectBtn().get()));
    EXPECT_TRUE(form_->submitBtn()->isEnabled());
    ASSERT_TRUE(driver_.tap(form_->receiptBtn().get()));
    ASSERT_TRUE(driver_.tapActionSheetButton("拍照"));
    EXPECT_EQ(alertText(), "Error/你没有摄像头");
    // After the camera alert no picker may be open, so the missing camera does not quietly fall
    // back to the album.
    EXPECT_FALSE(PhotoLibraryPicker::presentedPicker());
    // The bar button opens the VIP levels.
    form_->vipJump();
    EXPECT_EQ(opened_, std::vector<std::string>{"vip"});
}

TEST_F(PayApplyFormTest, TheAgreementPagePushesANewFormOrClosesItself) {
    auto notice = std::make_shared<TSRNoticeViewController>();
    // The agree state decides what the button does. Coming from the pay tab it pushes a new form,
    // whose fruitplate reply is scripted next because the pushed form requests it as it opens.
    notice->setAgreeState(TSRNoticeViewController::kFromPayTab);
    reply("fruit", "fruitplate", orchard("2", "0"));
    open(notice);
    EXPECT_EQ(notice->title(), "说明");
    // The button lies just below what shows; the rules scroll up to it.
    EXPECT_EQ(notice->agreeButton()->frame().y(), notice->scrollView()->frame().maxY());
    notice->agreeBtnClick();
    ASSERT_TRUE(settleNetwork());
    // The stack owns the new form; this is a plain pointer, valid while the form stays on the
    // stack.
    auto* form = dynamic_cast<TSRPayApplyViewController*>(nav_->topViewController());
    ASSERT_NE(form, nullptr);
    form->buyNameField()->setText("留着");
    // The rules link presents the page from the form; agreeing there only closes it.
    form->ruleBtnClick();
    driver_.advance(1);
    auto* presented = form->presentedViewController();
    ASSERT_NE(presented, nullptr);
    // The rules page is presented inside a navigation controller, so it is taken from there. The
    // outer cast is unchecked and relies on ruleBtnClick presenting that wrapper.
    auto* modal = dynamic_cast<TSRNoticeViewController*>(
        static_cast<platform::ui::NavigationController*>(presented)->topViewController());
    ASSERT_NE(modal, nullptr);
    modal->agreeBtnClick();
    driver_.advance(1);
    EXPECT_EQ(form->presentedViewController(), nullptr);
    // The same object on top with the text "留着" still in it shows that agreeing from the form
    // neither replaces nor resets it.
    EXPECT_EQ(nav_->topViewController(), form);
    EXPECT_EQ(form->buyNameField()->text(), "留着");
}

}  // namespace
