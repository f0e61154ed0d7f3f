/*
 * Checks the discovery menu, the scanning reader it opens, the bar code scanner and a few views of
 * the same group. The scanner test needs no screen: it draws a bar code into a bitmap and reads it
 * back. The menu tests share a fixture that pushes an unfilled menu, so a test fills it before
 * touching its rows or buttons. For a scan, a filmed QR frame becomes the default camera before
 * the reader opens; the driver's clock then carries the menu through decoding, dismissal and the
 * opening of the address. The last two tests build their views directly and check the layout.
 */
#include "UnreachedTest.h"

#include "unreached/FriendCirTableViewController.h"
#include "unreached/MeetViewController.h"
#include "unreached/TSRFriendCirCell.h"
#include "unreached/TSRMeetHeaderView.h"
#include "unreached/TSRSwipeTableViewSaroletCell.h"
#include "unreached/TSRTestCameraFrame.h"
#include "unreached/ZBarImageScanner.h"
#include "unreached/ZBarReaderViewController.h"

#include "me/TSRMeetBtn.h"

#include "platform/media/CaptureDevice.h"
#include "platform/ui/Label.h"

#include <array>

using platform::ui::Rect;

namespace {

// An Interleaved 2 of 5 bar code of an even number of digits, black on white: 3 pixels a narrow
// element, 8 a wide one, 80 pixels high, with quiet zones.
platform::media::Bitmap interleaved2of5(const std::string& digits) {
    // Indexed by digit value; each pattern has exactly two wide elements of five, so every pair of
    // digits takes the same width: 4 x 8 + 6 x 3 = 50 pixels.
    static const std::array<const char*, 10> kPatterns = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
                                                          "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};
    std::vector<std::pair<bool, int>> elements;   // (bar, width)
    auto add = [&](bool bar, char kind) { elements.push_back({bar, kind == 'w' ? 8 : 3}); };
    // The start mark is bar, space, bar, space, all narrow. It ends on a space, so the first
    // digit's bars can follow directly.
    for (int i = 0; i < 4; ++i) add(i % 2 == 0, 'n');
    // Digits go in pairs, since one is carried by bars and the next by the spaces between them; an
    // odd last digit would be left out. Characters must be '0' to '9', as they index the table
    // unchecked.
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        const char* bars = kPatterns[std::size_t(digits[i] - '0')];
        const char* spaces = kPatterns[std::size_t(digits[i + 1] - '0')];
        // For "12" the bars are wnnnw and the spaces nwnnw, which interleave to the widths 8 3, 3
        // 8, 3 3, 3 3, 8 8.
        for (int k = 0; k < 5; ++k) {
            add(true, bars[k]);
            add(false, spaces[k]);
        }
    }
    // The stop mark, wide bar, narrow space, narrow bar, differs from the start mark, which gives
    // the code a direction.
    add(true, 'w');
    add(false, 'n');
    add(true, 'n');
    // The 60 pixels are two quiet zones of 30. "123456" comes to 60 + 12 for the start + 150 for
    // three pairs + 14 for the stop = 236.
    int width = 60;
    for (const auto& e : elements) width += e.second;
    platform::media::Bitmap bitmap;
    bitmap.width = width;
    bitmap.height = 80;
    // Every byte starts at 255, opaque white, so spaces and quiet zones need no drawing and bars
    // clear only the three colour bytes, leaving alpha alone.
    bitmap.rgba.assign(std::size_t(width) * 80 * 4, 255);
    int x = 30;
    for (const auto& [bar, w] : elements) {
        if (bar) {
            for (int y = 0; y < 80; ++y) {
                for (int i = x; i < x + w; ++i) {
                    auto* p = &bitmap.rgba[(std::size_t(y) * std::size_t(width) + std::size_t(i)) * 4];
                    p[0] = p[1] = p[2] = 0;
                }
            }
        }
        // Spaces move x on too; without that the bars would run together.
        x += w;
    }
    return bitmap;
}

TEST(ZBarImageScannerTest, ReadsQrCodesAndIgnoresInterleaved2Of5OnceSwitchedOff) {
    const auto bars = interleaved2of5("123456");
    ZBarImageScanner scanner;
    const auto read = scanner.scanImage(bars);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].type, ZBarImageScanner::kSymbologyI25);
    EXPECT_EQ(read[0].data, "123456");

    ASSERT_TRUE(scanner.setSymbology(ZBarImageScanner::kSymbologyI25, ZBarImageScanner::kConfigEnable, 0));
    EXPECT_TRUE(scanner.scanImage(bars).empty());
    // The same scanner still reads a QR code, so switching off one symbology leaves the other
    // working.
    const auto qr = scanner.scanImage(TSRTestCameraFrame::qrFrame("二维码 text"));
    ASSERT_EQ(qr.size(), 1u);
    EXPECT_EQ(qr[0].data, "二维码 text");
    EXPECT_TRUE(scanner.scanImage(platform::media::Bitmap{}).empty());
}

// Fixture that holds the menu and the current camera for the test's whole life, so both can still
// be examined after a reader has gone.
class DiscoveryMenuTest : public UnreachedUiTest {
protected:
    DiscoveryMenuTest() {
        menu_ = std::make_shared<MeetViewController>();
        push(menu_);
    }
    // Replaces the default camera with one that shows the text as a QR code. Call it before
    // opening the reader that is to see it.
    void film(const std::string& text) {
        camera_ = std::make_shared<platform::media::FrameCaptureDevice>(TSRTestCameraFrame::qrFrame(text));
        platform::media::CaptureDevice::setDefaultVideoDevice(camera_);
    }
    // Loading the view does not run these two steps: until they are called the table has no
    // sections and no header.
    void buildMenu() {
        menu_->setupGroup();
        menu_->setupGroup1();
        driver_.settle();
    }
    // Null when nothing is presented, or when what is presented is not a reader.
    ZBarReaderViewController* presentedReader() {
        return dynamic_cast<ZBarReaderViewController*>(menu_->presentedViewController());
    }
    std::shared_ptr<MeetViewController> menu_;
    std::shared_ptr<platform::media::FrameCaptureDevice> camera_;
};

TEST_F(DiscoveryMenuTest, LoadingAloneLeavesAnEmptyTableThatSetupFills) {
    auto* table = menu_->tableView();
    EXPECT_EQ(table->numberOfSections(), 0);
    EXPECT_FALSE(table->tableHeaderView());
    EXPECT_EQ(menu_->view()->backgroundColor(), platform::ui::Color::white());

    buildMenu();
    auto& header = *table->tableHeaderView();
    EXPECT_EQ(header.frame(), Rect(0, 0, 320, 120));
    std::vector<std::string> titles;
    std::vector<double> xs;
    for (const auto& v : header.subviews()) {
        if (auto* b = dynamic_cast<TSRMeetBtn*>(v.get())) {
            titles.push_back(b->currentTitle());
            xs.push_back(b->frame().x());
            EXPECT_NEAR(b->frame().width(), 320.0 / 3, 1e-9);
        }
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"萨动", "我的人脉", "附近的人"}));
    // Three buttons share the 320 points, so the third starts at two thirds: about 213.3.
    EXPECT_NEAR(xs[2], 640.0 / 3, 1e-9);
    ASSERT_TRUE(menu_->btnBadge());
    EXPECT_EQ(menu_->btnBadge()->frame(), Rect(320.0 / 3 / 1.5, 10, 30, 15));
    EXPECT_EQ(table->numberOfSections(), 1);
    EXPECT_EQ(driver_.rowTexts(table), std::vector<std::string>{"扫一扫"});
    auto* row = table->cellForRowAtIndexPath(platform::ui::IndexPath::forRow(0, 0));
    ASSERT_TRUE(row);
    EXPECT_TRUE(dynamic_cast<platform::ui::ImageView*>(row->accessoryView().get()));
}

TEST_F(DiscoveryMenuTest, TheFeedButtonOpensTheEarlierFeedAndNearbyOnlySaysItIsComing) {
    buildMenu();
    // The header runs under the navigation bar: a finger reaches the buttons' lower part.
    ASSERT_TRUE(driver_.tapIn(driver_.findById("feedButton"), {50, 90}));
    driver_.advance(0.4);
    auto* feed = dynamic_cast<FriendCirTableViewController*>(nav_->topViewController());
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->title(), "萨    动");
    EXPECT_EQ(feed->tableView()->numberOfRowsInSection(0), 0);
    // Popped without animation, so the menu's header is back on screen for the second tap.
    nav_->popViewController(false);
    driver_.settle();

    ASSERT_TRUE(driver_.tapIn(driver_.findById("nearbyButton"), {50, 90}));
    auto alert = driver_.alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "提示");
    EXPECT_EQ(alert->message, "附近的人将于下个版本登录！");
    EXPECT_EQ(alert->buttons, std::vector<std::string>{"敬请期待"});
    ASSERT_TRUE(driver_.tapAlertButton("敬请期待"));
    EXPECT_EQ(nav_->topViewController(), menu_.get());
}

TEST_F(DiscoveryMenuTest, TheScanRowOpensAReaderThatOpensAScannedWebAddressOnceItHasGone) {
    const std::string url = "https://www.tessaro.example/u/100?invite=1";
    film(url);
    buildMenu();
    ASSERT_TRUE(driver_.selectRow(menu_->tableView(), platform::ui::IndexPath::forRow(0, 0)));
    auto* reader = presentedReader();
    ASSERT_TRUE(reader);
    // 30 is binary 11110: bits 1 to 4 set, bit 0 clear.
    EXPECT_EQ(reader->supportedOrientationsMask(), 30u);
    EXPECT_TRUE(driver_.isShowing("取消"));
    EXPECT_TRUE(driver_.findContaining("将二维码放入框内,即可"));
    ASSERT_TRUE(menu_->timer());
    EXPECT_TRUE(menu_->timer()->isValid());

    // The reader decodes the camera's frame, the reader goes, then the address opens.
    driver_.advance(0.36);
    EXPECT_TRUE(reader->hasResult());
    // The code was read before the half second at which the scan line would start, so the timer
    // must have been cancelled, not fired.
    EXPECT_FALSE(menu_->timer()->isValid());
    // The address has to wait until the reader is dismissed; the next step of the clock covers
    // that.
    EXPECT_TRUE(platform::ui::Application::shared().openedURLs().empty());
    driver_.advance(0.4);
    EXPECT_FALSE(menu_->presentedViewController());
    EXPECT_EQ(platform::ui::Application::shared().openedURLs(), std::vector<std::string>{url});
    EXPECT_FALSE(reader->captureHelper()->captureSession()->isRunning());
}

TEST_F(DiscoveryMenuTest, ScannedTextThatIsNotAWebAddressIsNeverOpened) {
    buildMenu();
    // Another scheme, a script, a space in the host, bare digits and an upper-case scheme: each is
    // decoded, yet none is opened.
    for (const char* text : {"tessaro://pay?amount=100", "javascript:alert(1)", "http://a b", "1234567890", "HTTP://x"}) {
        SCOPED_TRACE(text);
        film(text);
        menu_->saoMiao();
        driver_.advance(1.5);
        // The reader goes away even when its text is refused.
        EXPECT_FALSE(menu_->presentedViewController());
        EXPECT_TRUE(platform::ui::Application::shared().openedURLs().empty());
    }
}

TEST_F(DiscoveryMenuTest, TheScanLineStartsHalfASecondAfterTheReaderAndCancelStopsItBefore) {
    buildMenu();   // no camera: the reader only waits
    menu_->saoMiao();
    driver_.advance(0.4);
    EXPECT_FALSE(menu_->line());
    // 0.4 + 0.2 = 0.6 seconds, just past the half second.
    driver_.advance(0.2);
    ASSERT_TRUE(menu_->line());
    // The timer fires once and is then invalid, while the line it made stays.
    EXPECT_FALSE(menu_->timer()->isValid());
    EXPECT_EQ(menu_->line()->frame(), Rect(60, 348, 200, 1.5));
    EXPECT_EQ(menu_->line()->highlightColor(), platform::ui::Color::red());

    ASSERT_TRUE(driver_.tapId("cancelButton"));
    driver_.advance(0.4);
    EXPECT_FALSE(menu_->presentedViewController());

    // A second scan has a new reader and timer; cancelled early, it makes no line.
    auto firstLine = menu_->line();
    menu_->saoMiao();
    driver_.advance(0.4);
    auto secondTimer = menu_->timer();
    ASSERT_TRUE(driver_.tapId("cancelButton"));
    EXPECT_FALSE(secondTimer->isValid());
    // Runs well past the half second, so a timer still alive would have made a new line by now.
    driver_.advance(1);
    EXPECT_EQ(menu_->line(), firstLine);
}

// The height of 40 asked for is overridden, while the width of 300 is kept.
TEST_F(DiscoveryMenuTest, TheEarlierHeaderIsAlways120PointsHighWithABlackTop) {
    auto header = std::make_shared<TSRMeetHeaderView>(Rect(0, 0, 300, 40));
    showView(header);
    EXPECT_EQ(header->frame().height(), 120);
    ASSERT_TRUE(header->topImageView());
    EXPECT_EQ(header->topImageView()->frame(), Rect(0, 0, 300, 100));
    EXPECT_EQ(header->topImageView()->backgroundColor(), platform::ui::Color::black());
}

TEST_F(DiscoveryMenuTest, FeedRowsAreLaidOutByTheirTypeAndTheMessageRowShowsItsBadge) {
    struct Case {
        int type;
        double commentY;
        bool picture;
    } cases[] = {{1, 93, false}, {0, 215, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        TSRFriendCirCell cell(platform::ui::TableViewCellStyle::Default, "feed", c.type);
        // 320 / 1.65 is about 193.9; only the height of the button row depends on the type, 93
        // without a picture and 215 with one.
        EXPECT_EQ(cell.commentBtn()->frame(), Rect(320 / 1.65, c.commentY, 65, 21));
        // 67 is the comment button's width of 65 plus a gap of 2.
        EXPECT_EQ(cell.goodBtn()->frame(), Rect(320 / 1.65 + 67, c.commentY, 65, 21));
        EXPECT_EQ(cell.updateLabel()->frame().width(), 240);
        EXPECT_EQ(bool(cell.picImageContainer()), c.picture);
        EXPECT_EQ(cell.dateLabel()->frame(), Rect(5, 11, 0, 0));
        EXPECT_FALSE(cell.commentCountLabel()->superview());
    }
    // A type other than 0 and 1 gets no layout, so the frames stay empty.
    TSRFriendCirCell none(platform::ui::TableViewCellStyle::Default, "feed", 2);
    for (const auto& v : {none.profileImageView()->frame(), none.nameLabel()->frame(), none.commentBtn()->frame()}) {
        EXPECT_EQ(v, Rect());
    }

    TSRSwipeTableViewSaroletCell message(platform::ui::TableViewCellStyle::Default, "message");
    EXPECT_EQ(message.btnBadge()->badgeValue(), "+99");
    EXPECT_FALSE(message.btnBadge()->isHidden());
    EXPECT_EQ(message.btnBadge()->frame().origin, (platform::ui::Point{48, 3}));
    EXPECT_EQ(message.btnBadge()->superview(), &message);
    EXPECT_EQ(message.saroLetGetTime()->frame(), Rect(200, 8, 121, 20));
}

}  // namespace
