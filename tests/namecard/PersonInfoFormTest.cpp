/*
 * Drives the profile form on a test screen against a loopback server and checks what it shows,
 * what it sends and how it ends. The fixture builds a record, opens the form on it in a given mode
 * and keeps the form and its owner. Tests then fill rows by taps, typing and the picker wheels,
 * stage the server's reply, submit, and read back the request, the messages and the navigation
 * stack. Mode 1 edits, mode 0 completes a registration and mode 2 only shows, and a successful
 * save ends differently in the first two. A second fixture puts the same form through shared
 * checks for an answer that got lost.
 */
#include "NameCardTest.h"

#include "../core/OrderAnswerLostChecks.h"

#include "core/MemberScope.h"
#include "namecard/IndustryView.h"
#include "namecard/TSLocateView.h"
#include "namecard/TSRPersonInfoViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/render/RenderSupport.h"
#include "platform/services/PhotoLibraryPicker.h"
#include "platform/ui/Image.h"

using nlohmann::json;
using Row = TSRPersonInfoViewController::Row;

namespace {

// Counts the calls instead of setting a flag, so a test can tell once from twice: an accepted edit
// must give exactly 1, a refusal or a completed registration 0.
class Owner final : public TSRPersonInfoViewControllerDelegate {
public:
    void userInfoHasChanged() override { ++told; }
    int told = 0;
};

// Form and owner are both held here for the whole test, so the form can still be inspected, and
// the owner's count read, after the form has left the navigation stack.
class PersonInfoFormTest : public NameCardUiTest {
protected:
    // Record, mode and delegate are set before the push, because pushing puts the form on screen
    // and settles the driver. The form therefore comes up with its data already in place.
    std::shared_ptr<TSRPersonInfoViewController> openForm(int mode, std::shared_ptr<TSRUserElement> record) {
        form_ = std::make_shared<TSRPersonInfoViewController>();
        form_->setTargetUserElement(std::move(record));
        form_->setCurrentMode(mode);
        form_->setDelegate(owner_);
        push(form_);
        return form_;
    }
    // Only these four keys are copied and any other key is dropped without a word, so a test that
    // needs a further field needs a line here too. A field not given keeps what a new element
    // holds, and the user number is fixed to "100", the session user.
    static std::shared_ptr<TSRUserElement> record(const json& fields) {
        auto e = std::make_shared<TSRUserElement>();
        e->userId = "100";
        for (const auto& [k, v] : fields.items()) {
            if (k == "userNickName") e->userNickName = v;
            if (k == "userAvatar") e->userAvatar = v;
            if (k == "userSex") e->userSex = v;
            if (k == "userCity") e->userCity = v;
        }
        return e;
    }
    std::string text(Row r) const { return form_->row(r)->text(); }
    // An ASSERT in a void helper leaves only the helper, not the calling test, so a failed step
    // here is followed by the rest of the test.
    void type(Row r, const std::string& t) { ASSERT_TRUE(driver_.typeText(form_->row(r), t)); }
    // Region, industry, company and job: what the nickname needs to be sent.
    void fillRequired() {
        // Confirming without turning a wheel takes its first row, which for the region is "北京".
        // The nickname is not filled here: it has to come from the record. The keyboard raised by
        // typing is put away at the end.
        ASSERT_TRUE(driver_.tap(form_->row(Row::Address)));
        ASSERT_TRUE(form_->locateView());
        form_->locateView()->confirm();
        ASSERT_TRUE(driver_.tap(form_->row(Row::Industry)));
        ASSERT_TRUE(form_->industryView());
        form_->industryView()->confirm();
        type(Row::Company, "特萨罗");
        type(Row::Job, "园丁");
        driver_.dismissKeyboard();
    }
    void submit() {
        // The enabled button is asserted first, so a required row left empty fails here and not
        // later as a request that never came. The form's action is then called directly, without a
        // tap.
        ASSERT_TRUE(form_->submitBtn()->isEnabled());
        form_->submitInfo();
    }

    std::shared_ptr<Owner> owner_ = std::make_shared<Owner>();
    std::shared_ptr<TSRPersonInfoViewController> form_;
};

// The values stored at registration fill what the record leaves empty: the record's nickname is
// "", so the row shows "新朋友". Region and sex come from the record, where sex "1" ticks checkBox,
// leaves checkBoxw clear and becomes the chosen code.
TEST_F(PersonInfoFormTest, LoadsTheRecordOverTheRegistrationValues) {
    defaults().setString("reg_userNickName_temp", "新朋友");
    defaults().setString("reg_mobile_temp", "15912345678");
    openForm(1, record({{"userNickName", ""}, {"userSex", "1"}, {"userCity", "广东省|深圳市"}}));
    EXPECT_EQ(text(Row::OurCrop), "100");
    EXPECT_EQ(text(Row::User), "新朋友");
    EXPECT_EQ(text(Row::Mobile), "15912345678");
    EXPECT_EQ(text(Row::Address), "广东省|深圳市");
    EXPECT_TRUE(form_->checkBox()->checked());
    EXPECT_FALSE(form_->checkBoxw()->checked());
    EXPECT_EQ(TSRPersonInfoViewController::chosenSexCode(), "1");
    // The record's own nickname is empty, so nothing can be sent yet.
    EXPECT_FALSE(form_->submitBtn()->isEnabled());
    // Captions rise over rows with text and for the three rows that always show a value.
    EXPECT_EQ(form_->caption(Row::Address)->transform().ty, -16);
    // The school row has no text and is not among the rows that always show a value, so its
    // caption stays at 0 while the others are raised by 16.
    EXPECT_EQ(form_->caption(Row::School)->transform().ty, 0);
    EXPECT_EQ(form_->caption(Row::OurCrop)->transform().ty, -16);
    // Rows beside the avatar, then the rest spanning the screen, 45 points apart.
    const double s = 320 / 4.5;
    // With s = 320 / 4.5, about 71.11, the nickname row starts at about 101.11, to the right of
    // the avatar. The signature row is one of the full-width ones, whose 290 is the screen's 320
    // less 30.
    EXPECT_NEAR(form_->row(Row::User)->frame().x(), s + 30, 1e-9);
    EXPECT_EQ(form_->row(Row::Signature)->frame().y(), 600);
    EXPECT_EQ(form_->row(Row::Signature)->frame().width(), 290);
}

// Fills the required rows one after another and watches the submit button, which may turn on only
// with the last of them. The nickname comes from the record, region and industry from their
// wheels, company and job from typing.
TEST_F(PersonInfoFormTest, PickersFillTheRegionAndIndustryAndEnableSubmit) {
    openForm(1, record({{"userNickName", "阿明"}}));
    ASSERT_TRUE(driver_.tap(form_->row(Row::Address)));
    auto* locate = form_->locateView();
    ASSERT_TRUE(locate);
    EXPECT_EQ(locate->frame().height(), 260);
    // The tap opens the picker instead of the keyboard, so the row must not take the focus.
    EXPECT_FALSE(form_->row(Row::Address)->isFirstResponder());
    // The first province is the municipalities: the city alone.
    locate->confirm();
    EXPECT_EQ(text(Row::Address), "北京");
    // The form lets go of the picker only after it has closed, hence the second of waiting. The
    // old pointer is of no use after that and is fetched again on the next tap.
    driver_.advance(1);
    EXPECT_FALSE(form_->locateView());

    ASSERT_TRUE(driver_.tap(form_->row(Row::Address)));
    locate = form_->locateView();
    auto& wheels = *locate->locatePicker();
    // -1 stands for not found. The assertion after the loop stops the test before such a row could
    // reach the wheel.
    int guangdong = -1;
    for (int r = 0; r < wheels.numberOfRowsInComponent(0); ++r) {
        if (locate->pickerViewTitleForRowForComponent(wheels, r, 0) == "广东省") guangdong = r;
    }
    ASSERT_GE(guangdong, 0);
    // Turning the province wheel refills the city wheel and puts it back to row 0, so the place is
    // at once "广州市", the first city of the new province, and not a city of the old one.
    wheels.pickRow(guangdong, 0);
    EXPECT_EQ(locate->locate().city, "广州市");
    EXPECT_EQ(wheels.selectedRowInComponent(1), 0);
    // Row 2 is the third city. The expected text takes its name from the picker, so the test does
    // not depend on which city stands there, only on the province, the bar and the city being
    // joined.
    wheels.pickRow(2, 1);
    locate->confirm();
    EXPECT_EQ(text(Row::Address), "广东省|" + *locate->locate().city);

    // Cancelling changes nothing.
    ASSERT_TRUE(driver_.tap(form_->row(Row::Industry)));
    form_->industryView()->cancel();
    EXPECT_EQ(text(Row::Industry), "");
    EXPECT_FALSE(form_->submitBtn()->isEnabled());
    ASSERT_TRUE(driver_.tap(form_->row(Row::Industry)));
    auto* industry = form_->industryView();
    // The last row is the count less 1, and it must hold "国际组织".
    industry->locatePicker()->pickRow(industry->locatePicker()->numberOfRowsInComponent(0) - 1, 0);
    industry->confirm();
    EXPECT_EQ(text(Row::Industry), "国际组织");
    type(Row::Company, "特萨罗");
    EXPECT_FALSE(form_->submitBtn()->isEnabled());
    type(Row::Job, "园丁");
    EXPECT_TRUE(form_->submitBtn()->isEnabled());
    ASSERT_TRUE(driver_.typeText(form_->row(Row::Job), ""));
    // The text is emptied in code and the change handler called by hand, so that the button is
    // judged again on the missing job. It has to turn off again after having been on.
    form_->row(Row::Job)->setText("");
    form_->textFieldDidChange();
    EXPECT_FALSE(form_->submitBtn()->isEnabled());
}

// Each row has its own offset, measured from the resting position and not from the last one: 60 up
// for the degree, then 100 up for the school, not 160. The waits let each slide finish before the
// frame is read.
TEST_F(PersonInfoFormTest, LowerRowsSlideTheFormAndComeBack) {
    openForm(1, record({{"userNickName", "阿明"}}));
    const double top = form_->view()->frame().y();
    ASSERT_TRUE(driver_.tap(form_->row(Row::Degree)));
    driver_.advance(1);
    EXPECT_EQ(form_->view()->frame().y(), top - 60);
    // Under the keyboard now, the next row is reached from the keyboard, not by a tap.
    ASSERT_TRUE(form_->row(Row::School)->becomeFirstResponder());
    driver_.advance(1);
    EXPECT_EQ(form_->view()->frame().y(), top - 100);
    // Whatever the offset was, the keyboard's leaving brings the form back to exactly the y it
    // started from.
    form_->keyboarddisapper();
    driver_.advance(1);
    EXPECT_EQ(form_->view()->frame().y(), top);
}

// The rows are checked before the avatar, so the empty form names the starred rows and only the
// filled one asks for a picture. submitInfo is called directly because the fixture's submit
// insists on an enabled button. Neither attempt may reach the server.
TEST_F(PersonInfoFormTest, SubmitChecksTheRequiredRowsThenTheAvatar) {
    openForm(1, record({{"userNickName", "阿明"}}));
    form_->submitInfo();
    EXPECT_EQ(lastMessage(), "提示/带*号的为必填项，请完善！");
    fillRequired();
    form_->submitInfo();
    EXPECT_EQ(lastMessage(), "提示/请上传头像！");
    EXPECT_EQ(requestsOf("updateuinfo"), 0u);
}

TEST_F(PersonInfoFormTest, EditingEndsWithTheAlertAndTellsTheOwnerFirst) {
    auto r = record({{"userNickName", "阿明"}, {"userAvatar", "http://127.0.0.1:1/a.jpg"}});
    openForm(1, r);
    fillRequired();
    // Whatever the user-number row says, the session's user is the one who edits.
    form_->row(Row::OurCrop)->setText("999");
    // The reply is staged before submitting, because the request goes out with the press.
    reply("member", "updateuinfo", {{"resultCode", "0"}});
    submit();
    // The alert is what the test waits for. That the owner's count is already 1 while the alert is
    // still open shows that the owner is told before the user closes it.
    ASSERT_TRUE(waitFor([&] { return driver_.alert().has_value(); }));
    EXPECT_EQ(owner_->told, 1);
    auto sent = lastRequest("member", "updateuinfo");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->field("userId"), "100");
    EXPECT_EQ(sent->field("userNickName"), "阿明");
    EXPECT_EQ(sent->field("userCity"), "北京");
    EXPECT_EQ(sent->field("userCompany"), "特萨罗");
    // The record names no sex, and the form then sends "2".
    EXPECT_EQ(sent->field("userSex"), "2");
    // hasField tells an empty field from an absent one: the untouched school row is sent, with an
    // empty value.
    EXPECT_TRUE(sent->hasField("userSchool"));
    EXPECT_EQ(sent->field("userSchool"), "");
    // The avatar shown was not changed: it is not sent again.
    EXPECT_TRUE(sent->files.empty());
    // The form stays on top as long as the alert is open. Only closing the alert takes it off the
    // stack.
    EXPECT_EQ(nav_->topViewController(), form_.get());
    ASSERT_TRUE(driver_.tapAlertButton("确定"));
    driver_.settle();
    EXPECT_EQ(nav_->topViewController(), root_.get());
}

// Only the code "0" is a success. Another number, a text that is no number and a reply without a
// code all end in the same message, with no alert and the owner not told, and the form can be
// submitted again at once, as the next round does.
TEST_F(PersonInfoFormTest, ARefusalOrAGarbledCodeIsNoSuccess) {
    auto r = record({{"userNickName", "阿明"}, {"userAvatar", "http://127.0.0.1:1/a.jpg"}});
    openForm(1, r);
    fillRequired();
    for (const json& body : {json{{"resultCode", "2"}}, json{{"resultCode", "x"}}, json::object()}) {
        SCOPED_TRACE(body.dump());
        reply("member", "updateuinfo", body);
        // Earlier rounds have left their requests on the server, so only a growing count shows
        // that this press was sent. Settling the network afterwards lets its answer reach the
        // form.
        const auto before = requestsOf("updateuinfo");
        submit();
        ASSERT_TRUE(waitFor([&] { return requestsOf("updateuinfo") > before; }));
        ASSERT_TRUE(settleNetwork());
        EXPECT_EQ(lastMessage(), "提示/更新失败，请重试");
        EXPECT_FALSE(driver_.alert());
        EXPECT_EQ(owner_->told, 0);
    }
}

// In mode 0 a successful save ends with the "loginStateChange" notification carrying false, in
// place of the alert and the call to the owner that end an edit.
TEST_F(PersonInfoFormTest, CompletingAfterRegistrationHandsOverWithANewAvatar) {
    // As in the application: the form that completes a registration follows the login screen,
    // with nobody logged in yet; its answer still reaches it.
    MemberScope::loggedOut();
    bool handedOver = false;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        "loginStateChange", [&](const platform::Notification& n) {
            // The value has to hold a bool, or any_cast throws. Only false counts as the
            // hand-over, and a later notification with true would take it back.
            handedOver = std::any_cast<bool>(n.value) == false;
        });
    // Drawn images get pixels, so the new avatar can be encoded.
    platform::render::installRenderSupport();
    openForm(0, record({{"userNickName", "阿明"}}));
    fillRequired();
    platform::media::Bitmap photo;
    photo.width = 1280;
    photo.height = 960;
    // Four bytes a pixel: 1280 × 960 × 4 = 4915200 bytes, all of the value 200.
    photo.rgba.assign(static_cast<std::size_t>(photo.width * photo.height) * 4, 200);
    platform::services::PickedMedia picked;
    picked.mediaType = platform::services::kPickerMediaTypeImage;
    picked.originalImage = photo;
    // The picker's callback is called directly with a finished pick, which stands for the user
    // choosing a photo. Settling lets the form present the cropper.
    form_->imagePickerDidFinishPickingMediaWithInfo(*platform::services::PhotoLibraryPicker::create(), picked);
    driver_.settle();
    auto* cropper = dynamic_cast<platform::ui::ImageCropperViewController*>(form_->presentedViewController());
    ASSERT_TRUE(cropper);
    // The shorter side is brought to 640, so the width becomes 1280 × 640 / 960, about 853.33. The
    // crop frame is a square as wide as the 320-point screen.
    EXPECT_NEAR(cropper->originalImage()->size().width, 1280.0 * 640 / 960, 1e-6);
    EXPECT_EQ(cropper->originalImage()->size().height, 640);
    EXPECT_EQ(cropper->cropFrame(), platform::ui::Rect(0, 100, 320, 320));
    EXPECT_EQ(cropper->limitRatio(), 3);
    cropper->confirm();
    driver_.settle();
    EXPECT_TRUE(form_->hasNewAvatar());
    // Whatever the size of the crop, the avatar ends up as 200 by 200, and from here on the form
    // counts it as new.
    EXPECT_EQ(form_->iconView()->image()->size(), (platform::ui::Size{200, 200}));

    reply("member", "updateuinfo", {{"resultCode", "0"}});
    submit();
    ASSERT_TRUE(waitFor([&] { return handedOver; }));
    auto sent = lastRequest("member", "updateuinfo");
    // A new avatar goes as a file part of the same request as the fields. In the edit test, where
    // the avatar was not touched, the list of files is empty.
    ASSERT_EQ(sent->files.size(), 1u);
    EXPECT_EQ(sent->files[0].name, "avatarFile");
    EXPECT_EQ(sent->files[0].fileName, "avatarFile.jpg");
    EXPECT_FALSE(driver_.alert());
    EXPECT_EQ(owner_->told, 0);
    // The rasterizer is static state of Image, so it is taken out again for the tests that follow.
    platform::ui::Image::setRasterizer(nullptr);
}

// A save whose answer was lost is looked for in the own profile: every field sent found there.
class PersonInfoFormAnswerLostTest : public OrderAnswerLostChecks<PersonInfoFormTest> {};

// Runs the form through the shared lost-answer checks. The save is updateuinfo and the look-up is
// getinfo: a profile holding the sent fields means it was saved, the bare profile means it was
// not.
TEST_F(PersonInfoFormAnswerLostTest, ALostSaveIsCheckedInTheOwnProfileAndToldOnce) {
    const auto shown = record({{"userNickName", "阿明"}, {"userAvatar", "http://127.0.0.1:1/a.jpg"}});
    auto fill = [&] {
        // Each form gets its own copy of the record, so nothing one form writes into it shows up
        // in the next round.
        openForm(1, std::make_shared<TSRUserElement>(*shown));
        fillRequired();
    };
    // What the server holds once it saved the form.
    fill();
    // Region and industry are read from the filled form, so the saved profile matches whatever the
    // first wheel rows hold. Sex is "2" because the record has none.
    const json saved = profile("100", {{"userNickName", "阿明"}, {"userCity", text(Row::Address)},
                                       {"userIndustry", text(Row::Industry)}, {"userCompany", "特萨罗"},
                                       {"userJob", "园丁"}, {"userSex", "2"}});
    // This form served only to read those texts. It is taken off the stack because the checks open
    // and fill forms of their own.
    nav_->popViewController(false);
    driver_.settle();
    expectLostAnswersSettled({"the own profile", fill,
                              [this] {
                                  // The "正在提交" HUD of an earlier press fades out first.
                                  driver_.advance(1);
                                  ASSERT_TRUE(driver_.tap(form_->submitBtn()));
                              },
                              [this] { nav_->popViewController(false); }, "member", "updateuinfo", "member", "getinfo",
                              profile("100"), saved, "提示/更新成功", "提示/更新失败，请重试", "profile.info",
                              nullptr, nullptr, false});
}

// The stored mobile number must not appear here, although mode 1 shows it. The submit button is
// hidden and the avatar takes no touches.
TEST_F(PersonInfoFormTest, ReadOnlyModeTakesNoTouches) {
    defaults().setString("reg_mobile_temp", "15912345678");
    openForm(2, record({{"userNickName", "阿明"}}));
    EXPECT_EQ(form_->title(), "详细资料");
    EXPECT_EQ(text(Row::Mobile), "");
    EXPECT_TRUE(form_->submitBtn()->isHidden());
    EXPECT_FALSE(form_->iconView()->isUserInteractionEnabled());
    // The tap itself may land or not. What must not happen is that the row gets the focus, which
    // would let the user type.
    EXPECT_FALSE(driver_.tap(form_->row(Row::Job)) && form_->row(Row::Job)->isFirstResponder());
}

}  // namespace
