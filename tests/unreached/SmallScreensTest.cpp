/*
 * Checks small pages and controls by what they show: a card-number field that regroups its digits,
 * pages for text, pictures and notices, an SMS page with a countdown, and a discover page. A test
 * builds its view or page, shows it, acts through the UI driver and then reads texts, frames,
 * alerts or the recorded openings. Waiting is done by advancing the driver's clock, so countdowns
 * and animations can be checked at chosen moments. The card field's caret arithmetic is tested
 * twice, through typing and directly on its two static helpers.
 */
#include "UnreachedTest.h"

#include "unreached/CBProfilePhotoViewCell.h"
#include "unreached/ComposePhotosView.h"
#include "unreached/DetailViewController.h"
#include "unreached/IWDiscoverViewController.h"
#include "unreached/IWPageControl.h"
#include "unreached/IWSearchBar.h"
#include "unreached/PriceMarketCollectionViewCell.h"
#include "unreached/TSRBankCardFormatTextField.h"
#include "unreached/TSRChatHistorySelectViewController.h"
#include "unreached/TSRRecentContactPickingViewController.h"
#include "unreached/TSRRecommendToFriendVC.h"
#include "unreached/TSRRecommendToRecentTargetUserVC.h"
#include "unreached/TSRWithDrawNoticeViewController.h"
#include "unreached/TextViewController.h"
#include "unreached/ValidateViewController.h"

#include "account/RegViewController.h"

#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextView.h"

using platform::ui::Rect;

namespace {

using SmallScreensTest = UnreachedUiTest;

// The card-number field --------------------------------------------------------------------------

class CardFieldTest : public UnreachedUiTest {
protected:
    CardFieldTest() {
        field_ = std::make_shared<TSRBankCardFormatTextField>(Rect(10, 100, 300, 30));
        showView(field_);
        // Gives the field the focus, which deleteBackward relies on since it names no field.
        // EXPECT is used because the ASSERT macros contain a return statement that a constructor
        // does not allow.
        EXPECT_TRUE(driver_.tap(field_.get()));
    }
    // Counts positions in the shown text, spaces included: behind the ten digits of "1234 5678 90"
    // it is 12.
    std::size_t caret() const { return field_->selectedRange().location; }
    std::shared_ptr<TSRBankCardFormatTextField> field_;
};

TEST_F(CardFieldTest, TypedDigitsGroupInFoursAndOtherCharactersVanish) {
    ASSERT_TRUE(driver_.typeText(field_.get(), "1234567890"));
    EXPECT_EQ(field_->text(), "1234 5678 90");
    EXPECT_EQ(caret(), 12u);
    driver_.typeText(field_.get(), "x");
    EXPECT_EQ(field_->text(), "1234 5678 90");
    EXPECT_EQ(caret(), 12u);
}

TEST_F(CardFieldTest, PastedTextKeepsOnlyItsDigits) {
    // The dash is dropped before the digits are grouped. Eight digits and the one new space put
    // the caret at 9.
    ASSERT_TRUE(driver_.paste(field_.get(), "1234-5678"));
    EXPECT_EQ(field_->text(), "1234 5678");
    EXPECT_EQ(caret(), 9u);
}

TEST_F(CardFieldTest, DeletingTheSpaceLeavesTheTextAndPutsTheCaretBeforeIt) {
    driver_.typeText(field_.get(), "12345");
    EXPECT_EQ(field_->text(), "1234 5");
    // Position 5 is right behind the space. Deleting takes the space away and regrouping puts it
    // back, so the text stays the same and the caret's step to 4 is what lets the next deletion
    // reach a digit.
    field_->setSelectedRange({5, 0});
    driver_.deleteBackward();
    EXPECT_EQ(field_->text(), "1234 5");
    EXPECT_EQ(caret(), 4u);
}

TEST_F(CardFieldTest, ATwentiethDigitIsRefusedWithTheSelectionAsItWas) {
    driver_.typeText(field_.get(), "1234567890123456789");
    // Nineteen digits are the most the field holds, so it is full from here on.
    EXPECT_EQ(field_->text(), "1234 5678 9012 3456 789");
    // Three characters are selected but two of them are digits, so the replacement leaves 19 - 2 +
    // 1 = 18. The limit is applied to the result and not to the text before the edit.
    field_->setSelectedRange({2, 3});
    driver_.typeText(field_.get(), "0");   // over "34 ": 18 digits
    EXPECT_EQ(field_->text(), "1205 6789 0123 4567 89");
    field_->setSelectedRange({7, 0});
    // 18 digits and two more would make 20. The paste is refused as a whole, not shortened to the
    // one digit that would fit, and the caret stays at 7.
    driver_.paste(field_.get(), "55");
    EXPECT_EQ(field_->text(), "1205 6789 0123 4567 89");
    EXPECT_EQ(field_->selectedRange(), (platform::ui::Range{7, 0}));
}

TEST_F(CardFieldTest, TheCaretStaysBehindADigitInsertedMidGroupAsSpacesMove) {
    driver_.typeText(field_.get(), "12345678");
    field_->setSelectedRange({2, 0});
    // The digits become 129345678 and are grouped anew, so the 3 moves up into the first group and
    // the 8 into a third. The caret follows its digit: it was at 2 and is now at 3.
    driver_.typeText(field_.get(), "9");
    EXPECT_EQ(field_->text(), "1293 4567 8");
    EXPECT_EQ(caret(), 3u);
    // Position 4 is the end of the first group, before the space. The 0 typed there is the fifth
    // digit and lands behind the space, so the caret is at five digits plus one space, 6.
    field_->setSelectedRange({4, 0});
    driver_.typeText(field_.get(), "0");
    EXPECT_EQ(field_->text(), "1293 0456 78");
    EXPECT_EQ(caret(), 6u);
}

TEST(CardNumberTest, TheHelpersMoveTheCaretByWhatTheyDropOrAdd) {
    // Both helpers take the caret by reference and change it in place, so it is set anew before
    // each call.
    std::size_t caret = 6;
    // The caret stands before the "a". That letter is dropped as well but does not count, since
    // what is removed at or after the caret leaves it alone: 6 - 2 = 4.
    EXPECT_EQ(TSRBankCardFormatTextField::removeNonDigits("12-3 4a5", caret), "12345");
    EXPECT_EQ(caret, 4u);   // "-" and " " stood before it
    caret = 9;
    // Nine digits get a space after the fourth and the eighth. Both lie before a caret at the end,
    // so 9 + 2 = 11.
    EXPECT_EQ(TSRBankCardFormatTextField::insertSpacesEveryFourDigitsIntoString("123456789", caret), "1234 5678 9");
    EXPECT_EQ(caret, 11u);
    // At the edge of a group the caret stays in front of the new space. The test above that
    // deletes the space depends on this to end at 4.
    caret = 4;
    TSRBankCardFormatTextField::insertSpacesEveryFourDigitsIntoString("123456789", caret);
    EXPECT_EQ(caret, 4u);
}

// Small pages ------------------------------------------------------------------------------------

TEST_F(SmallScreensTest, TheTextPageRefusesAnEmptyTextAndSwipesPutTheKeyboardAway) {
    auto page = std::make_shared<TextViewController>();
    // The page sits in a navigation controller that a plain controller presents, so that its
    // cancel button has something to dismiss.
    auto presenter = std::make_shared<platform::ui::ViewController>();
    show(presenter);
    auto nav = std::make_shared<platform::ui::NavigationController>(page);
    presenter->presentViewController(nav, false);
    driver_.settle();
    EXPECT_TRUE(page->textView()->isFirstResponder());
    EXPECT_EQ(page->textView()->font(), platform::ui::Font::named("Arial", 18));
    ASSERT_TRUE(driver_.tap("发送"));
    auto alert = driver_.alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "内容不允许为空");
    ASSERT_TRUE(driver_.tapAlertButton("确定"));
    ASSERT_TRUE(driver_.typeText(page->textView().get(), "你好"));
    ASSERT_TRUE(driver_.tap("发送"));
    EXPECT_FALSE(driver_.alert());
    EXPECT_EQ(page->textView()->text(), "你好");

    for (auto direction : {platform::testing::UiDriver::Direction::Left, platform::testing::UiDriver::Direction::Right}) {
        // The swipe before has put the keyboard away, so the field is tapped again to give the
        // next direction something to do.
        ASSERT_TRUE(driver_.tap(page->textView().get()));
        ASSERT_TRUE(page->textView()->isFirstResponder());
        driver_.swipe(page->view().get(), direction);
        EXPECT_FALSE(page->textView()->isFirstResponder());
    }
    ASSERT_TRUE(driver_.tap(page->textView().get()));
    ASSERT_TRUE(driver_.tap("取消"));
    EXPECT_FALSE(page->textView()->isFirstResponder());
    // The keyboard goes at once, but the dismissal is animated and needs this time before the
    // presenter is free again.
    driver_.advance(0.4);
    EXPECT_FALSE(presenter->presentedViewController());
}

TEST_F(SmallScreensTest, PicturesFillColumnsOfFourAndComeBackInOrder) {
    auto photos = std::make_shared<ComposePhotosView>(Rect(0, 0, 290, 400));
    std::vector<std::shared_ptr<const platform::ui::Image>> added;
    for (int i = 0; i < 6; ++i) {
        added.push_back(platform::ui::Image::withColor(platform::ui::Color::grey(i / 6.0)));
        photos->addImage(added.back());
    }
    showView(photos);
    // Compares shared pointers, so the same image objects have to come back, in the order they
    // were added.
    EXPECT_EQ(photos->images(), added);
    // Picture i goes to column i / 4 and row i % 4, with 10 points between tiles and above the
    // first row. Picture 5 is in column 1, row 1: x is 60 + 10 = 70 and y is 10 + 60 + 10 = 80.
    const auto tiles = photos->subviews();
    const double s = 60;   // (290 - 50) / 4
    EXPECT_EQ(tiles[0]->frame(), Rect(0, 10, s, s));
    EXPECT_EQ(tiles[3]->frame(), Rect(0, 10 + 3 * (s + 10), s, s));
    EXPECT_EQ(tiles[4]->frame(), Rect(s + 10, 10, s, s));
    EXPECT_EQ(tiles[5]->frame(), Rect(s + 10, 10 + s + 10, s, s));
}

TEST_F(SmallScreensTest, TheImagePageFitsTheImageItIsGivenAndCloses) {
    auto presenter = std::make_shared<platform::ui::ViewController>();
    show(presenter);
    auto page = std::make_shared<DetailViewController>();
    auto picture = platform::ui::Image::withColor(platform::ui::Color::red(), {40, 20});
    // Picture and image view are both handed over before the page is presented; by the time it is
    // shown it has put the one into the other and set the content mode.
    page->setImage(picture);
    page->setImageView(std::make_shared<platform::ui::ImageView>(Rect(0, 0, 320, 568)));
    presenter->presentViewController(page, false);
    driver_.settle();
    EXPECT_EQ(page->imageView()->image(), picture);
    EXPECT_EQ(page->imageView()->contentMode(), platform::ui::ContentMode::ScaleAspectFit);
    page->dismiss();
    driver_.advance(0.4);
    EXPECT_FALSE(presenter->presentedViewController());

    PriceMarketCollectionViewCell cell(Rect(12, 30, 80, 80));
    EXPECT_EQ(cell.iconView()->frame(), Rect(12, 30, 80, 80));   // the cell's frame, origin included
    EXPECT_FALSE(cell.iconView()->image());
    CBProfilePhotoViewCell photo(Rect(0, 0, 60, 60));
    EXPECT_FALSE(photo.profilePhoto() || photo.closeButton());
}

TEST_F(SmallScreensTest, StubPagesAreEmptyAndTheNoticeListsTheTiersInOrder) {
    struct Case {
        std::shared_ptr<platform::ui::ViewController> page;
        const char* title;
    } cases[] = {
        {std::make_shared<TSRRecommendToRecentTargetUserVC>(), "推荐给好友"},
        {std::make_shared<TSRRecentContactPickingViewController>(), ""},
        {std::make_shared<TSRRecommendToFriendVC>(), ""},
        {std::make_shared<TSRChatHistorySelectViewController>(), "聊天记录选择界面"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        push(c.page);
        EXPECT_EQ(c.page->title(), c.title);
        EXPECT_TRUE(c.page->view()->subviews().empty());
        EXPECT_EQ(c.page->view()->backgroundColor(), platform::ui::Color::white());
    }

    auto notice = std::make_shared<TSRWithDrawNoticeViewController>();
    push(notice);
    EXPECT_EQ(notice->title(), "关于佣金");
    const auto labels = notice->view()->subviews();
    ASSERT_EQ(labels.size(), 3u);
    auto* tiers = dynamic_cast<platform::ui::Label*>(labels[1].get());
    ASSERT_TRUE(tiers);
    // Compared character by character: the line breaks and the double blanks after 7% and 3% are
    // part of the text.
    EXPECT_EQ(tiers->text(), "直接介绍（一度人脉）：10%佣金\n间接介绍（二度人脉）：7%  佣金\n价值介绍（三度人脉）：3%  佣金");
    EXPECT_EQ(labels[0]->frame(), Rect(10, 74, 300, 60));
    // 194 is 74 plus twice the height of 60, which leaves room for the tiers' label between the
    // two.
    EXPECT_EQ(labels[2]->frame(), Rect(10, 194, 300, 60));
    // rfind with position 0 can match at the very start and nowhere else, so this checks a prefix
    // that includes the leading blanks.
    EXPECT_EQ(dynamic_cast<platform::ui::Label*>(labels[0].get())->text().rfind("       佣金", 0), 0u);
}

TEST_F(SmallScreensTest, ThePickerOfChatRecordsNeverReportsAPick) {
    struct Recorder : TSRChatHistorySelectViewControllerDelegate {
        int calls = 0;
        void finishPickingChatHistory(const std::vector<std::string>&) override { ++calls; }
    };
    // The test holds the recorder itself, so it is alive to count calls however the picker keeps
    // its delegate.
    auto recorder = std::make_shared<Recorder>();
    auto picker = std::make_shared<TSRChatHistorySelectViewController>();
    picker->setDelegate(recorder);
    picker->setTargetUserId("12");
    push(picker);
    nav_->popViewController(false);
    driver_.settle();
    EXPECT_EQ(recorder->calls, 0);
}

// The earlier SMS page -------------------------------------------------------------------------

TEST_F(SmallScreensTest, TheResendCountdownRunsOnTheButtonAloneForFiftyNineSeconds) {
    auto page = std::make_shared<ValidateViewController>();
    push(page);
    // Refers to a button inside the page. The local page pointer keeps it valid after the page has
    // been popped further down.
    auto& send = *page->sendButton();
    EXPECT_EQ(send.currentTitle(), "发送验证码");
    EXPECT_EQ(page->infoLabel()->text(), "验证码已发送到");
    ASSERT_TRUE(driver_.tap(&send));
    // The first title of the countdown appears once the loop has run, not within the tap itself.
    runUntilIdle();
    EXPECT_EQ(send.currentTitle(), "重发验证码（59）");
    EXPECT_FALSE(send.isUserInteractionEnabled());
    driver_.advance(50);
    // 59 - 50 = 9, shown with two digits.
    EXPECT_EQ(send.currentTitle(), "重发验证码（09）");
    // Leaving the page does not stop it.
    nav_->popViewController(false);
    driver_.settle();
    // 50 + 9 = 59 seconds since the tap: the title changes to the resend text and the button takes
    // touches again, although its page is no longer on screen.
    driver_.advance(9);
    EXPECT_EQ(send.currentTitle(), "重新发送验证码");
    EXPECT_TRUE(send.isUserInteractionEnabled());
    EXPECT_EQ(server_.requestCount(), 0u);

    // The same page and button are used again, which shows that a finished countdown can be
    // started anew and begins at 59.
    push(page);
    ASSERT_TRUE(driver_.tap(&send));
    runUntilIdle();
    EXPECT_EQ(send.currentTitle(), "重发验证码（59）");
    driver_.advance(60);
    EXPECT_EQ(send.currentTitle(), "重新发送验证码");
}

TEST_F(SmallScreensTest, ConfirmingOpensRegistrationWhateverTheField) {
    auto page = std::make_shared<ValidateViewController>();
    push(page);
    EXPECT_EQ(page->textField()->placeholder(), "请输入接收到的短信验证码");
    ASSERT_TRUE(driver_.tap(page->subButton().get()));
    driver_.advance(0.4);
    // The cast gives null when some other page is on top, and the next line stops the test before
    // the title is read.
    auto* registration = dynamic_cast<RegViewController*>(nav_->topViewController());
    ASSERT_TRUE(registration);
    EXPECT_EQ(registration->title(), "新用户注册");
}

// The discover page ------------------------------------------------------------------------------

TEST_F(SmallScreensTest, TheDiscoverTimelineOpensTheOrchardAndTheMallAndLosesItsRing) {
    // Set before the page is created, since its layout follows the screen: the scroll view is as
    // high as the 960 pixels, and its content is 300 more.
    platform::ui::Screen::main().setPixelMode(640, 960);
    auto page = std::make_shared<IWDiscoverViewController>();
    push(page);
    EXPECT_EQ(page->scrollView()->frame().height(), 960);
    EXPECT_EQ(page->scrollView()->contentSize().height, 1260);
    const Rect dream = page->dreamButton()->frame();
    // The button is a third of the 320 points wide and centred on 160: 160 - 53.33 gives about
    // 106.67. Thirds have no exact binary value, hence the tolerance.
    EXPECT_NEAR(dream.x(), 160 - 320.0 / 6, 1e-9);
    EXPECT_NEAR(dream.y(), 40 + 30, 1e-9);
    EXPECT_NEAR(dream.width(), 320.0 / 3, 1e-9);
    EXPECT_NEAR(page->wishButton()->frame().x(), 183, 1e-9);

    // The actions are sent to the buttons directly, without a touch, so a button's place in the
    // long scroll view does not matter.
    page->topicButton()->sendActionsForControlEvents(platform::ui::ControlEvent::TouchUpInside);
    EXPECT_TRUE(opened_.empty());
    page->dreamButton()->sendActionsForControlEvents(platform::ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(opened_, std::vector<std::string>{"orchard"});
    page->wishButton()->sendActionsForControlEvents(platform::ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(opened_.size(), 1u);   // once the half-second animation has ended
    driver_.advance(0.5);
    EXPECT_EQ(opened_, (std::vector<std::string>{"orchard", "mall"}));

    EXPECT_TRUE(page->selectButtonImageView()->superview());
    // An empty set of touches is enough: the end of any touch on the page takes the ring out of
    // its superview.
    page->touchesEnded({}, platform::ui::Event{});
    EXPECT_FALSE(page->selectButtonImageView()->superview());
}

TEST_F(SmallScreensTest, TheSearchFieldHasItsMagnifierAndThePageCountJustHoldsANumber) {
    auto bar = IWSearchBar::searchBar();
    bar->setFrame(Rect(0, 0, 200, 30));
    showView(bar);
    ASSERT_TRUE(bar->leftView());
    EXPECT_EQ(bar->leftView()->frame(), Rect(0, 0, 30, 30));
    EXPECT_EQ(bar->returnKeyType(), platform::ui::ReturnKeyType::Search);
    EXPECT_TRUE(bar->enablesReturnKeyAutomatically());
    EXPECT_EQ(bar->font(), platform::ui::Font::systemFont(13));
    // Used as a plain object outside any view tree; the count starts at 0 and gives back what was
    // set.
    IWPageControl pages;
    EXPECT_EQ(pages.numberOfPages(), 0);
    pages.setNumberOfPages(4);
    EXPECT_EQ(pages.numberOfPages(), 4);
}

}  // namespace
