/*
 * Checks a feed row from its layout arithmetic to the taps it reports. status() builds a record,
 * frameOf() hands it to a TSRStatusFrame that works out the rectangles, and a TSRStatusCell given
 * that frame shows the parts and passes taps on to its delegate. The photo grid and the toolbar
 * are also driven alone, without a row around them. The fixture makes "100" the session user, and
 * that id decides whether a status or a like counts as the user's own. Tests that tap must first
 * show the view and let the driver settle.
 */
#include "FeedTest.h"

#include "feed/meet/TSRPhotosView.h"
#include "feed/meet/TSRStatusCell.h"
#include "feed/meet/TSRStatusFrame.h"
#include "feed/meet/TSRStatusToolbar.h"

#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoBrowser.h"

#include <memory>
#include <string>
#include <vector>

using platform::ui::Rect;

namespace {

// The message id and time are fixed, so results differ only by the arguments. The default vipState
// "0" gives no badge, and likeState "0" with no likers leaves the toolbar in its unliked state
// until a test changes the record.
std::shared_ptr<TSRCircleOfFriendMessageElement> status(const std::string& uid, const std::string& text, std::size_t pictures,
                                                        const std::string& vip = "0") {
    auto s = std::make_shared<TSRCircleOfFriendMessageElement>();
    s->userId = uid;
    s->userNickName = "n" + uid;
    s->messageId = "5";
    s->messageContent = text;
    s->vipState = vip;
    s->likeState = "0";
    s->setPubTime("1709265600");
    for (std::size_t i = 0; i < pictures; ++i) s->messageContentPics.push_back("pics://test/" + std::to_string(i) + "_thumbnail.jpg");
    return s;
}

// The rectangles can be read as soon as the element is set; no view or screen is needed.
std::shared_ptr<TSRStatusFrame> frameOf(const std::shared_ptr<TSRCircleOfFriendMessageElement>& s) {
    auto f = std::make_shared<TSRStatusFrame>();
    f->setMessageElement(s);
    return f;
}

using FeedCellsTest = FeedUiTest;

TEST_F(FeedCellsTest, ARowIsLaidOutFromItsTextAndPictureCount) {
    // Fixed metrics: "GeezaPro" 16 sets Latin text half a point size wide, 19.2 points a line.
    const double h = 19.2;
    struct Case {
        std::size_t pictures;
        Rect grid;
        double height;
    };
    // A row is the bottom of its content plus 10, a toolbar of 35 and 5 below it. One picture
    // starts at 70 + h + 5 + 10 = h + 85 and is 150 high, so the row is h + 85 + 150 + 10 + 35 + 5
    // = h + 285. Four or five pictures take two lines of 70 with a gap of 5, 145 in all, hence 5
    // less; nine take three lines, 220, hence 70 more.
    const Case cases[] = {
        {0, Rect(), h + 5 + 70 + 10 + 35 + 5},
        {1, Rect(70, 70 + h + 5 + 10, 150, 150), h + 285},
        {4, Rect(70, 70 + h + 5 + 10, 145, 145), h + 285 - 5},
        {5, Rect(70, 70 + h + 5 + 10, 220, 145), h + 285 - 5},
        {9, Rect(70, 70 + h + 5 + 10, 220, 220), h + 285 + 70},
        {12, Rect(70, 70 + h + 5 + 10, 220, 220), h + 285 + 70},   // only nine are shown and laid out
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pictures);
        const auto f = frameOf(status("7", "hello", c.pictures));
        EXPECT_EQ(f->iconViewF(), Rect(10, 10, 50, 50));
        EXPECT_EQ(f->deleteBtnF(), Rect(290, 10, 15, 17.5));
        // Five letters at 8 points each are 40 wide, and the label is 5 points higher than its
        // line of text.
        EXPECT_EQ(f->contentLabelF(), Rect(70, 70, 40, h + 5));
        EXPECT_EQ(f->photosViewF(), c.grid);
        EXPECT_DOUBLE_EQ(f->cellHeight(), c.height);
        EXPECT_EQ(f->statusToolbarF(), Rect(0, f->topViewF().maxY(), 320, 35));
        // Without pictures the grid is an empty rectangle, so the text label is then the last item
        // that the margin of 10 is measured from.
        EXPECT_DOUBLE_EQ(f->topViewF().maxY(), (c.pictures ? c.grid.maxY() : f->contentLabelF().maxY()) + 10);
    }
    // An empty text is 5 points high: the row is 125 without pictures.
    EXPECT_DOUBLE_EQ(frameOf(status("7", "", 0))->cellHeight(), 125);
}

// One grid is refilled throughout, so each step also proves that picture views left from a larger
// set are hidden and that the others get a new frame and content mode.
TEST_F(FeedCellsTest, TheGridPlacesUpToNinePicturesOnA75PointPitch) {
    TSRPhotosView grid;
    const std::vector<std::string> four{"a.jpg", "b.jpg", "c.jpg", "d.jpg"};
    grid.setPhotos(four);
    EXPECT_EQ(grid.photoViews()[3]->frame(), Rect(75, 75, 70, 70));   // two columns for four
    EXPECT_TRUE(grid.photoViews()[4]->isHidden());
    grid.setPhotos({"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"});
    EXPECT_EQ(grid.photoViews()[3]->frame(), Rect(0, 75, 70, 70));
    EXPECT_EQ(grid.photoViews()[1]->contentMode(), platform::ui::ContentMode::ScaleAspectFill);
    grid.setPhotos({"one.jpg"});
    EXPECT_EQ(grid.photoViews()[0]->frame(), Rect(0, 0, 150, 150));
    EXPECT_EQ(grid.photoViews()[0]->contentMode(), platform::ui::ContentMode::ScaleAspectFit);
    for (std::size_t i = 1; i < TSRPhotosView::kCapacity; ++i) EXPECT_TRUE(grid.photoViews()[i]->isHidden());

    // The badge depends on the last letters of the address alone: they must be a lower-case "gif".
    // A dot before them is not required, and a query after them hides the ending.
    const struct {
        const char* address;
        bool badge;
    } gifs[] = {{"pics://test/a.gif", true}, {"pics://test/a.GIF", false}, {"pics://test/a.gif?x=1", false},
                {"pics://test/agif", true}};
    for (const auto& g : gifs) {
        SCOPED_TRACE(g.address);
        grid.setPhotos({g.address});
        EXPECT_EQ(!grid.photoViews()[0]->gifView()->isHidden(), g.badge);
    }
}

TEST_F(FeedCellsTest, ATappedPictureOpensTheBrowserOnTheLargerRenditionsItHas) {
    show(std::make_shared<platform::ui::ViewController>());
    auto grid = std::make_shared<TSRPhotosView>(Rect(0, 0, 220, 220));
    window_->rootViewController()->view()->addSubview(grid);
    std::vector<std::string> twelve;
    for (int i = 0; i < 12; ++i) twelve.push_back("pics://test/thumbnail/" + std::to_string(i) + "_thumbnail.jpg");
    grid->setPhotos(twelve);
    // The tap needs the pictures laid out on the screen, and the second that passes after it lets
    // the browser finish appearing.
    driver_.settle();
    ASSERT_TRUE(driver_.tap(grid->photoViews()[2].get()));
    driver_.advance(1);
    auto* navigation = dynamic_cast<platform::ui::NavigationController*>(window_->rootViewController()->presentedViewController());
    ASSERT_TRUE(navigation);
    auto* browser = dynamic_cast<platform::ui::PhotoBrowser*>(navigation->viewControllers().front().get());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->currentIndex(), 2u);
    EXPECT_EQ(browser->numberOfPhotos(), 9u);   // the browser gets what the grid shows
    // Both the folder and the file suffix change from "thumbnail" to "bmiddle"; replacing only one
    // of them would give a different address.
    EXPECT_EQ(grid->photoBrowserPhotoAtIndex(*browser, 2)->url, "pics://test/bmiddle/2_bmiddle.jpg");
    EXPECT_FALSE(grid->photoBrowserPhotoAtIndex(*browser, 9));
    // The photo refers to its picture view weakly, hence the lock; the ninth entry must point at
    // the ninth view.
    EXPECT_EQ(grid->browserPhotos()[8].sourceImageView.lock().get(), grid->photoViews()[8].get());
}

TEST_F(FeedCellsTest, CountTitlesShortenTenThousandsAndLeaveOutAZeroDecimal) {
    const std::pair<std::size_t, const char*> cases[] = {{0, "赞"},       {1, "1"},          {9999, "9999"},
                                                         {10000, "1万"},  {12345, "1.2万"}, {15000, "1.5万"},
                                                         {100000, "10万"}, {123456, "12.3万"}};
    for (const auto& [count, shown] : cases) {
        SCOPED_TRACE(count);
        EXPECT_EQ(TSRStatusToolbar::countTitle(count, "赞"), shown);
    }
}

// The number is the length of the liker list, plus one when likeState is "1" and the list does not
// name the session user. Four other likers and the user's own like therefore make 5.
TEST_F(FeedCellsTest, TheLikeButtonCountsTheUsersOwnLikeOnce) {
    TSRStatusToolbar bar;
    auto s = status("7", "t", 0);
    for (const char* liker : {"1", "2", "3", "4"}) {
        auto u = std::make_shared<TSRUserElement>();
        u->userId = liker;
        s->likeUserList.push_back(u);
    }
    s->likeState = "1";
    bar.setMessageElement(s);
    EXPECT_EQ(bar.attitudeBtn()->currentTitle(), "5");
    EXPECT_EQ(bar.attitudeBtn()->image(platform::ui::ControlState::Normal)->name(), "meet_icon_like");
    // The record is changed in place, so the bar must be given it again before its title is read.
    // The four likers now include "100", and nothing is added.
    s->likeUserList[0]->userId = "100";   // a refresh already lists the user among the likers
    bar.setMessageElement(s);
    EXPECT_EQ(bar.attitudeBtn()->currentTitle(), "4");
    // Taking back the state subtracts nothing: the list still has four entries, so only the icon
    // changes.
    s->likeState = "0";
    bar.setMessageElement(s);
    EXPECT_EQ(bar.attitudeBtn()->currentTitle(), "4");
    EXPECT_EQ(bar.attitudeBtn()->image(platform::ui::ControlState::Normal)->name(), "meet_icon_unlike");
    s->likeState = "x";   // an unknown state leaves the button as it was
    // With the list emptied, a recount could not give 4, so the title below proves that the like
    // button was not touched. The comment button is still updated.
    s->likeUserList.clear();
    bar.setMessageElement(s);
    EXPECT_EQ(bar.attitudeBtn()->currentTitle(), "4");
    EXPECT_EQ(bar.commentBtn()->currentTitle(), "评论");
}

// A feed screen as far as the cell reports to it.
class CellProbe : public TSRStatusCellDelegate {
public:
    // Calls are kept in order of arrival, with the message id where the callback passes a status,
    // so one comparison catches a missing, doubled or misdirected call.
    std::vector<std::string> heard;
    void iconTap(TSRStatusCell&) override { heard.push_back("icon"); }
    void attitudeBtnClick(const std::shared_ptr<TSRCircleOfFriendMessageElement>& s) override {
        heard.push_back("like " + s->messageId.value_or(""));
    }
    void commentBtnClick(const std::shared_ptr<TSRCircleOfFriendMessageElement>& s) override {
        heard.push_back("comment " + s->messageId.value_or(""));
    }
    void deleteBtnClick(TSRStatusCell&) override { heard.push_back("delete"); }
};

// The cell first gets a status with every optional part, then statuses with none of them. A part
// that the cell fails to reset would stay visible and be caught.
TEST_F(FeedCellsTest, AReusedCellShowsOnlyWhatItsNewStatusHas) {
    auto cell = std::make_shared<TSRStatusCell>(platform::ui::TableViewCellStyle::Subtitle, "status");
    cell->setFrame({0, 0, 320, 400});
    showView(cell);
    auto probe = std::make_shared<CellProbe>();
    cell->setDelegate(probe);

    // The uid equals the session user's, which is what brings up the delete button; vipState "3"
    // brings up the badge.
    cell->setStatusFrame(frameOf(status("100", "mine", 3, "3")));
    driver_.settle();
    EXPECT_FALSE(cell->deleteBtn()->isHidden());
    EXPECT_EQ(cell->deleteBtn()->frame(), Rect(290, 10, 15, 17.5));
    EXPECT_FALSE(cell->vipView()->isHidden());
    EXPECT_EQ(cell->vipView()->image()->name(), "6_month_vip_cover_small_icon");
    EXPECT_FALSE(cell->photosView()->isHidden());
    EXPECT_EQ(cell->timeLabel()->frame().y(), cell->nameLabel()->frame().maxY() + 10);

    ASSERT_TRUE(driver_.tap(cell->iconView()));
    ASSERT_TRUE(driver_.tap(cell->deleteBtn()));
    ASSERT_TRUE(driver_.tap(cell->statusToolbar()->attitudeBtn()));
    ASSERT_TRUE(driver_.tap(cell->statusToolbar()->commentBtn()));
    EXPECT_EQ(probe->heard, (std::vector<std::string>{"icon", "delete", "like 5", "comment 5"}));

    // The first pass has to hide what the earlier status showed. The other two check that "6" and
    // an empty state do not bring the badge back.
    for (const char* vip : {"0", "6", ""}) {
        SCOPED_TRACE(vip);
        cell->setStatusFrame(frameOf(status("7", "other", 0, vip)));
        EXPECT_TRUE(cell->deleteBtn()->isHidden());
        EXPECT_TRUE(cell->vipView()->isHidden());
        EXPECT_TRUE(cell->photosView()->isHidden());
    }
}

}  // namespace
