#include "platform/foundation/Paths.h"
#include "platform/media/ImageCodec.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoBrowser.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace platform::ui;
using platform::testing::UiDriver;
using platform::testing::UiTest;

namespace {

// A list of photos that can change under the browser; a photo can be left out (nullopt).
class Photos final : public PhotoBrowserDataSource {
public:
    std::size_t numberOfPhotosInPhotoBrowser(PhotoBrowser&) override { return list.size(); }
    std::optional<PhotoBrowserPhoto> photoBrowserPhotoAtIndex(PhotoBrowser&, std::size_t index) override {
        if (index >= list.size()) return std::nullopt;
        return list[index];
    }
    std::vector<std::optional<PhotoBrowserPhoto>> list;
};

class PhotoBrowserTest : public UiTest {
protected:
    PhotoBrowserTest() {
        root_ = std::make_shared<ViewController>();
        show(root_);
    }

    static std::shared_ptr<const Image> picture(double width, double height) {
        return Image::withColor(Color::rgb(0.2, 0.6, 0.9), {width, height});
    }
    PhotoBrowserPhoto photo(double width, double height) { return {picture(width, height), {}}; }

    // Presents the browser in its navigation screen, as its owners do.
    void present() {
        browser_ = std::make_shared<PhotoBrowser>(photos_);
        navigation_ = std::make_shared<NavigationController>(browser_);
        navigation_->setModalTransitionStyle(ModalTransitionStyle::CrossDissolve);
        root_->presentViewController(navigation_, true);
        driver_.advance(1);
    }
    std::string title() const { return browser_->navigationItem().title(); }
    Rect shownFrame() const { return browser_->zoomingScrollView()->subviews().front()->frame(); }

    std::shared_ptr<ViewController> root_;
    std::shared_ptr<Photos> photos_ = std::make_shared<Photos>();
    std::shared_ptr<PhotoBrowser> browser_;
    std::shared_ptr<NavigationController> navigation_;
};

}  // namespace

// The arrows walk the list one photo at a time and stop at its ends; the title follows.
TEST_F(PhotoBrowserTest, ArrowsAndSwipesTurnOnePhotoAtATimeWithinTheList) {
    const auto first = photo(100, 100), second = photo(200, 100), third = photo(100, 300);
    photos_->list = {first, second, third};
    present();
    EXPECT_EQ(browser_->displayedImage(), first.image);
    EXPECT_EQ(title(), "1 / 3");
    EXPECT_FALSE(browser_->previousButton()->isEnabled());
    EXPECT_TRUE(browser_->nextButton()->isEnabled());

    ASSERT_TRUE(driver_.tapId("photoBrowserNext"));
    EXPECT_EQ(browser_->displayedImage(), second.image);
    EXPECT_EQ(title(), "2 / 3");
    EXPECT_TRUE(browser_->previousButton()->isEnabled());
    ASSERT_TRUE(driver_.tapId("photoBrowserNext"));
    EXPECT_EQ(title(), "3 / 3");
    EXPECT_FALSE(browser_->nextButton()->isEnabled());
    driver_.tapId("photoBrowserNext");   // disabled: nothing past the last photo
    EXPECT_EQ(browser_->displayedImage(), third.image);

    ASSERT_TRUE(driver_.swipe(browser_->zoomingScrollView(), UiDriver::Direction::Right));
    EXPECT_EQ(title(), "2 / 3");
    ASSERT_TRUE(driver_.tapId("photoBrowserPrevious"));
    EXPECT_EQ(browser_->displayedImage(), first.image);
    ASSERT_TRUE(driver_.swipe(browser_->zoomingScrollView(), UiDriver::Direction::Left));
    EXPECT_EQ(title(), "2 / 3");

    // Without arrows the bar along the foot goes.
    browser_->setDisplayNavArrows(false);
    driver_.settle();
    EXPECT_FALSE(driver_.findById("photoBrowserNext"));
}

// What the browser shows is what its data source answers at the latest reload.
TEST_F(PhotoBrowserTest, ReloadingAsksTheDataSourceAgainAndKeepsThePlaceWithinTheList) {
    const auto a = photo(10, 10), b = photo(20, 20), c = photo(30, 30);
    photos_->list = {a, b, c};
    present();
    browser_->setCurrentPhotoIndex(2);
    EXPECT_EQ(browser_->displayedImage(), c.image);

    // A shorter list: the browser moves back onto its last photo.
    photos_->list = {a, b};
    browser_->reloadData();
    EXPECT_EQ(browser_->currentIndex(), 1u);
    EXPECT_EQ(browser_->displayedImage(), b.image);
    EXPECT_EQ(title(), "2 / 2");

    // One photo: no position in the title, both arrows off.
    photos_->list = {c};
    browser_->reloadData();
    EXPECT_EQ(browser_->displayedImage(), c.image);
    EXPECT_EQ(title(), "");
    EXPECT_FALSE(browser_->previousButton()->isEnabled());
    EXPECT_FALSE(browser_->nextButton()->isEnabled());

    // A photo the data source does not have shows nothing; so does a data source that has gone.
    photos_->list = {std::nullopt};
    browser_->reloadData();
    EXPECT_FALSE(browser_->displayedImage());
    photos_->list = {a};
    browser_->reloadData();
    EXPECT_EQ(browser_->displayedImage(), a.image);
    photos_.reset();
    browser_->reloadData();
    EXPECT_EQ(browser_->numberOfPhotos(), 0u);
    EXPECT_FALSE(browser_->displayedImage());
}

// Addresses go to the loader; an answer for a photo the browser has left is not shown, and an
// address without an image says so.
TEST_F(PhotoBrowserTest, PhotosByAddressAreLoadedAndAStaleAnswerIsDropped) {
    std::map<std::string, PhotoBrowser::ImageLoaded> pending;
    photos_->list = {PhotoBrowserPhoto{nullptr, "https://img.test/a.jpg"},
                     PhotoBrowserPhoto{nullptr, "https://img.test/b.jpg"}};
    browser_ = std::make_shared<PhotoBrowser>(photos_);
    browser_->setImageLoader([&](const std::string& url, PhotoBrowser::ImageLoaded done) { pending[url] = std::move(done); });
    navigation_ = std::make_shared<NavigationController>(browser_);
    root_->presentViewController(navigation_, false);
    driver_.settle();
    ASSERT_TRUE(pending.count("https://img.test/a.jpg"));
    EXPECT_TRUE(browser_->isLoadingPhoto());
    EXPECT_FALSE(browser_->displayedImage());

    ASSERT_TRUE(driver_.tapId("photoBrowserNext"));
    const auto late = picture(40, 40);
    pending["https://img.test/a.jpg"](late);
    EXPECT_FALSE(browser_->displayedImage()) << "the first photo's image came after the browser moved on";
    const auto b = picture(50, 50);
    pending["https://img.test/b.jpg"](b);
    EXPECT_EQ(browser_->displayedImage(), b);
    EXPECT_FALSE(browser_->isLoadingPhoto());

    ASSERT_TRUE(driver_.tapId("photoBrowserPrevious"));
    pending["https://img.test/a.jpg"](nullptr);
    driver_.settle();
    EXPECT_TRUE(driver_.isShowing("图片无法显示"));
    ASSERT_TRUE(driver_.tapId("photoBrowserNext"));
    EXPECT_FALSE(driver_.isShowing("图片无法显示"));
}

TEST_F(PhotoBrowserTest, AFileAddressIsReadWithoutALoaderAndAWebOneIsNot) {
    platform::media::Bitmap bitmap;
    bitmap.width = 6;
    bitmap.height = 4;
    bitmap.rgba.assign(6 * 4 * 4, 200);
    const auto file = home() / "photo.png";
    ASSERT_TRUE(platform::files::writeAtomically(file, platform::media::encodePng(bitmap).value()));
    photos_->list = {PhotoBrowserPhoto{nullptr, "file://" + file.string()},
                     PhotoBrowserPhoto{nullptr, "https://img.test/a.jpg"}};
    present();
    ASSERT_TRUE(browser_->displayedImage());
    EXPECT_EQ(browser_->displayedImage()->size(), Size(6, 4));
    ASSERT_TRUE(driver_.tapId("photoBrowserNext"));
    EXPECT_FALSE(browser_->displayedImage());
    EXPECT_TRUE(driver_.isShowing("图片无法显示"));
}

// A photo that opens from a thumbnail shows the thumbnail's picture until its address loads,
// and keeps it, without the failure text, when the address cannot be had.
TEST_F(PhotoBrowserTest, APlaceholderShowsWhileLoadingAndStaysWhenTheAddressFails) {
    std::map<std::string, PhotoBrowser::ImageLoaded> pending;
    const auto thumbnail = picture(10, 10);
    photos_->list = {PhotoBrowserPhoto{nullptr, "https://img.test/a.jpg", thumbnail},
                     PhotoBrowserPhoto{nullptr, "not an address", thumbnail}};
    browser_ = std::make_shared<PhotoBrowser>(photos_);
    browser_->setImageLoader([&](const std::string& url, PhotoBrowser::ImageLoaded done) { pending[url] = std::move(done); });
    navigation_ = std::make_shared<NavigationController>(browser_);
    root_->presentViewController(navigation_, false);
    driver_.settle();
    EXPECT_EQ(browser_->displayedImage(), thumbnail);
    EXPECT_TRUE(browser_->isLoadingPhoto());
    const auto loaded = picture(40, 40);
    pending["https://img.test/a.jpg"](loaded);
    EXPECT_EQ(browser_->displayedImage(), loaded);

    ASSERT_TRUE(driver_.tapId("photoBrowserNext"));
    pending["not an address"](nullptr);
    driver_.settle();
    EXPECT_EQ(browser_->displayedImage(), thumbnail);
    EXPECT_FALSE(browser_->isLoadingPhoto());
    EXPECT_FALSE(driver_.isShowing("图片无法显示"));
}

// A photo rests fitted to the screen, or filling it when the two shapes are close and the
// browser zooms photos to fill; a double tap zooms in about the tapped point and back.
TEST_F(PhotoBrowserTest, PhotosRestFittedOrFillingAndADoubleTapZooms) {
    struct Case {
        const char* name;
        Size size;
        bool fill;
        Rect rest;   // where the photo rests on the 320 x 568 screen
    };
    const Case cases[] = {
        {"wide, fitted", {400, 200}, false, Rect(0, 204, 320, 160)},
        {"wide, too far from the screen's shape to fill", {400, 200}, true, Rect(0, 204, 320, 160)},
        {"screen-shaped, fitted", {300, 540}, false, Rect(2.2222, 0, 315.5555, 568)},
        {"screen-shaped, filling", {300, 540}, true, Rect(0, 0, 320, 576)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        photos_->list = {photo(c.size.width, c.size.height)};
        present();
        browser_->setZoomPhotosToFill(c.fill);
        driver_.settle();
        const Rect rest = shownFrame();
        EXPECT_NEAR(rest.x(), c.rest.x(), 0.01);
        EXPECT_NEAR(rest.y(), c.rest.y(), 0.01);
        EXPECT_NEAR(rest.width(), c.rest.width(), 0.01);
        EXPECT_NEAR(rest.height(), c.rest.height(), 0.01);
        browser_->done();
        driver_.advance(1);
    }

    // The wide photo, fitted: a double tap on its right half zooms in twice over and keeps
    // that half in sight, and a swipe then does not turn the page; another double tap goes
    // back to rest.
    photos_->list = {photo(400, 200), photo(10, 10)};
    present();
    ScrollView* page = browser_->zoomingScrollView();
    const double rest = page->zoomScale();
    driver_.tapIn(page, {240, 284});
    driver_.tapIn(page, {240, 284});
    EXPECT_DOUBLE_EQ(page->zoomScale(), rest * 2);
    EXPECT_EQ(shownFrame().size, Size(640, 320));
    EXPECT_DOUBLE_EQ(page->contentOffset().x, 240);
    driver_.swipe(page, UiDriver::Direction::Left);
    driver_.advance(1);
    EXPECT_EQ(title(), "1 / 2");
    const Point middle{page->contentOffset().x + 160, page->contentOffset().y + 284};
    driver_.tapIn(page, middle);
    driver_.tapIn(page, middle);
    EXPECT_DOUBLE_EQ(page->zoomScale(), rest);
    EXPECT_EQ(shownFrame(), Rect(0, 204, 320, 160));
    ASSERT_TRUE(driver_.swipe(page, UiDriver::Direction::Left));
    EXPECT_EQ(title(), "2 / 2");
}

TEST_F(PhotoBrowserTest, TheCloseControlTakesDownItsPresentation) {
    photos_->list = {photo(10, 10)};
    present();
    EXPECT_EQ(root_->presentedViewController(), navigation_.get());
    EXPECT_EQ(Application::shared().statusBarStyle(), StatusBarStyle::LightContent);
    EXPECT_FALSE(driver_.isShowing("返回")) << "the browser is the navigation screen's root";
    ASSERT_TRUE(driver_.tap("完成"));
    driver_.advance(1);
    EXPECT_EQ(root_->presentedViewController(), nullptr);
    EXPECT_EQ(Application::shared().statusBarStyle(), StatusBarStyle::Default);

    // The same browser shows again.
    root_->presentViewController(navigation_, true);
    driver_.advance(1);
    EXPECT_EQ(root_->presentedViewController(), navigation_.get());
    EXPECT_TRUE(driver_.isShowing("完成"));
}
