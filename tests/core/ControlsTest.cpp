/*
 * Checks the small shared controls and helpers: stepper, HUD screens, bar buttons, image lookup,
 * icon text fields, colour texts, the avatar viewer and the images of the current user. Controls
 * that are to be tapped or typed into are first put on the screen, then worked through driver_,
 * whose clock also decides when animations and timed removals take effect. Many expected frames
 * follow from a ratio of the control's size, so the numbers in one check usually explain each
 * other. The image test swaps the resource folder for the whole process and has to put it back.
 */
#include "CoreTest.h"

#include "core/BarButtonItemQv.h"
#include "core/ImageQv.h"
#include "core/TSRAvatarBrowser.h"
#include "core/TSRBaseViewController.h"
#include "core/TSRBaseViewController2.h"
#include "core/TSRFileManagerTools.h"
#include "core/TSRStepper.h"
#include "core/TSRStringTools.h"
#include "core/TSRSystemInfoTool.h"
#include "core/TSRTextField.h"
#include "core/TSRUIColorTools.h"
#include "core/TSRUIImageTools.h"
#include "core/TSRUIKitExtensionTools.h"
#include "core/TSRUITextField.h"
#include "core/ViewXD.h"

#include "platform/foundation/Paths.h"
#include "platform/media/ImageCodec.h"
#include "platform/ui/Animator.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationItem.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

using platform::ui::Rect;

namespace {

class ControlsTest : public CoreUiTest {};

// Makes a PNG of one even colour, four bytes to a pixel; only its size matters to the tests, which
// use it to tell which file was loaded. The result is dereferenced unchecked, so the sizes must be
// ones that can be encoded.
std::string pngOfSize(int w, int h) {
    platform::media::Bitmap b;
    b.width = w;
    b.height = h;
    b.rgba.assign(static_cast<std::size_t>(w * h * 4), 200);
    return *platform::media::encodePng(b);
}

}  // namespace

TEST_F(ControlsTest, StepperForms) {
    auto plain = TSRStepper::initWithFrame(Rect(0, 0, 80, 20));
    // Without a length the two buttons leave a gap of 4 between them: (80 - 4) / 2 = 38, and 38 +
    // 4 = 42 is where the second starts.
    EXPECT_EQ(plain->subtractBtn()->frame(), Rect(0, 0, 38, 20));
    EXPECT_EQ(plain->addBtn()->frame(), Rect(42, 0, 38, 20));
    EXPECT_EQ(plain->addBtn()->layer()->borderWidth(), 1);
    // Giving a length selects the other layout, with a quarter of the width at each end (100 / 4 =
    // 25, the second at 75). Its value does not matter to the frames: 0, 10 and 500 agree.
    for (double length : {0.0, 10.0, 500.0}) {
        auto spread = TSRStepper::initWithFrame(Rect(0, 0, 100, 30), length);
        EXPECT_EQ(spread->subtractBtn()->frame(), Rect(0, 0, 25, 30));
        EXPECT_EQ(spread->addBtn()->frame(), Rect(75, 0, 25, 30));
    }
    showView(plain);
    // The tap itself succeeds, since it only reports that the button could be hit; it is not in
    // the counts below because the callback is set afterwards.
    EXPECT_TRUE(driver_.tap(plain->addBtn().get()));   // no callback: nothing happens
    int added = 0, subtracted = 0;
    plain->setAddBlock([&] { ++added; });
    plain->setSubtractBlock([&] { ++subtracted; });
    driver_.tap(plain->addBtn().get());
    driver_.tap(plain->subtractBtn().get());
    driver_.tap(plain->subtractBtn().get());
    EXPECT_EQ(added, 1);
    EXPECT_EQ(subtracted, 2);
}

TEST_F(ControlsTest, ResultHudStaysForMinusOneAndLeavesAfterItsDuration) {
    auto screen = std::make_shared<TSRBaseViewController2>();
    show(screen);
    auto& view = *screen->view();
    screen->removeHUD();                    // nothing to remove
    screen->updateProgressHUD(0.5);         // nothing to update

    // A duration of -1 means no timed removal, hence the check after a full minute. The success
    // flag picks the icon: the tick here, the cross for the failure below.
    screen->showOperationResultHUDInView(view, "保存成功", true, -1);
    driver_.advance(60);
    EXPECT_EQ(driver_.hudTexts(), std::vector<std::string>{"保存成功"});
    EXPECT_TRUE(driver_.findById("check-alt_32x32_inverse.png"));

    // Shown while the first HUD is still up, and takes its place: only the new text is found
    // later.
    screen->showOperationResultHUDInView(view, "失败", false, 1.5);
    EXPECT_EQ(screen->HUD()->detailsLabelText(), "");
    EXPECT_TRUE(driver_.findById("cancel_32x32_inverse.png"));
    // 1.4 s and then 1.6 s lie on either side of the 1.5 s duration, so both leaving early and
    // staying on would be caught.
    driver_.advance(1.4);
    EXPECT_EQ(driver_.hudTexts(), std::vector<std::string>{"失败"});
    driver_.advance(0.2);
    EXPECT_TRUE(driver_.hudTexts().empty());
    // The screen drops its own reference too, so HUD() is null between two showings and must be
    // checked before use.
    EXPECT_FALSE(screen->HUD());
}

// A loading HUD shown while a result HUD's removal is pending must stay while its work runs.
TEST_F(ControlsTest, ALaterHudCancelsThePendingRemoval) {
    auto screen = std::make_shared<TSRBaseViewController2>();
    show(screen);
    screen->showOperationResultHUDInView(*screen->view(), "完成", true, 1.5);
    // The first HUD is due to go at 1.5 s. The loading one comes at 1.0 s, so the 5 s below run
    // well past that moment, and a removal left pending would take the wrong HUD away.
    driver_.advance(1.0);
    screen->showLoadingHUDInView(*screen->view(), "加载中");
    // It fades in.
    const auto fading = platform::ui::Animator::shared().inFlight();
    // Searches the running animations for one that moves this HUD, without relying on how many
    // there are. It has to be read before the clock moves on, while the fade is still in flight.
    EXPECT_TRUE(std::any_of(fading.begin(), fading.end(), [&](const platform::ui::Animator::Record& r) {
        return std::find(r.views.begin(), r.views.end(), screen->HUD().get()) != r.views.end();
    }));
    driver_.advance(5);
    EXPECT_EQ(driver_.hudTexts(), std::vector<std::string>{"加载中"});
    screen->showProgressHUDInView(*screen->view(), "上传中");
    // The update names no HUD; it goes to the one shown last, which the progress call has just put
    // in place of the loading one.
    screen->updateProgressHUD(0.25);
    EXPECT_EQ(screen->HUD()->progress(), 0.25);
    EXPECT_EQ(screen->HUD()->mode(), platform::ui::ProgressHudMode::Determinate);
    EXPECT_EQ(driver_.hudTexts(), std::vector<std::string>{"上传中"});
}

TEST_F(ControlsTest, BaseScreensLayoutBelowTheBarAndStayPortrait) {
    TSRBaseViewController2 second;
    // The top edge is missing from the set on purpose: content then starts below the navigation
    // bar and not behind it.
    EXPECT_EQ(second.edgesForExtendedLayout(),
              platform::ui::RectEdge::Left | platform::ui::RectEdge::Bottom | platform::ui::RectEdge::Right);
    EXPECT_FALSE(second.extendedLayoutIncludesOpaqueBars());
    EXPECT_EQ(second.preferredStatusBarStyle(), platform::ui::StatusBarStyle::LightContent);

    auto first = std::make_shared<TSRBaseViewController>();
    EXPECT_FALSE(first->shouldAutorotate());
    EXPECT_EQ(first->supportedInterfaceOrientations(), platform::ui::InterfaceOrientationMask::Portrait);
    first->clickedBarButtonItemAction();    // no callback: nothing
    int clicked = 0;
    // Style 3 makes no bar button, yet the callback is stored all the same, as the direct call
    // below shows.
    first->configureBarbuttonItemStyle(3, [&] { ++clicked; });
    EXPECT_FALSE(first->navigationItem().rightBarButtonItem());
    first->clickedBarButtonItemAction();
    first->configureBarbuttonItemStyle(1, [&] { clicked += 10; });
    auto item = first->navigationItem().rightBarButtonItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->style(), platform::ui::BarButtonItemStyle::Bordered);
    item->trigger();
    // 1 from the direct call plus 10 from the button. The second configuration replaced the first
    // callback; had both run, the sum would be 12.
    EXPECT_EQ(clicked, 11);
}

TEST_F(ControlsTest, ImageLookupPrefersTheOs7VariantAndStretchesAboutAFraction) {
    // A resource folder of its own for the variants.
    const auto folder = home() / "bundle";
    std::filesystem::create_directories(folder / "images");
    // The new folder stands in for the whole resource folder, not only for its images, so
    // Info.json goes along.
    std::filesystem::copy_file(platform::paths::resources() / "Info.json", folder / "Info.json");
    // Each stream is a temporary that closes at the end of its statement, so the file is complete
    // before an image is loaded from it.
    std::ofstream(folder / "images" / "plain.png") << pngOfSize(25, 19);
    std::ofstream(folder / "images" / "both.png") << pngOfSize(10, 10);
    std::ofstream(folder / "images" / "both_os7.png") << pngOfSize(30, 30);
    std::ofstream(folder / "images" / "icon44.png") << pngOfSize(44, 44);
    ::setenv("TESSARO_RESOURCES", folder.c_str(), 1);
    // Drops images already loaded from the usual folder, which could otherwise answer for the new
    // files. The variable set above applies to the whole process and is unset at the end; the
    // checks between are EXPECTs, because a failed ASSERT would return before that.
    platform::ui::Image::clearCache();

    // Width 30 can only come from both_os7.png, as both.png is 10 wide. plain.png has no such
    // variant and is used itself.
    EXPECT_EQ(ImageQv::imageWithName("both")->size().width, 30);
    EXPECT_EQ(ImageQv::imageWithName("plain")->size().width, 25);
    EXPECT_FALSE(ImageQv::imageWithName("missing"));
    auto stretched = ImageQv::resizedImageWithName("plain");
    // The caps are half the size with the fraction dropped: 25 gives 12 and 19 gives 9.
    EXPECT_EQ(stretched->leftCapWidth(), 12);
    EXPECT_EQ(stretched->topCapHeight(), 9);
    // The small form halves the image, 44 to 22, while the full one keeps its size.
    auto small = BarButtonItemQv::itemWithIconSmall("icon44", "icon44", nullptr);
    EXPECT_EQ(small->customView()->frame(), Rect(0, 0, 22, 22));
    auto full = BarButtonItemQv::itemWithIcon("icon44", "icon44", nullptr);
    EXPECT_EQ(full->customView()->frame(), Rect(0, 0, 44, 44));
    EXPECT_EQ(BarButtonItemQv::itemWithTitle("完成", nullptr)->customView()->frame(), Rect(0, 0, 56, 30));

    ::unsetenv("TESSARO_RESOURCES");
}

TEST_F(ControlsTest, IconTextFieldGeometryAndEditingLook) {
    auto field = TSRUITextField::initWithFrame(Rect(20, 100, 280, 30), std::string("barbuttonicon_set"),
                                               std::string("barbuttonicon_more"));
    auto plain = TSRUITextField::initWithFrame(Rect(20, 150, 280, 30), std::nullopt, std::nullopt);
    auto container = std::make_shared<platform::ui::View>(Rect(0, 0, 320, 568));
    container->addSubview(field);
    container->addSubview(plain);
    showView(container);

    ASSERT_TRUE(field->leftView());
    EXPECT_EQ(field->leftView()->frame().size, (platform::ui::Size{29, 28}));
    auto icon = field->leftView()->subviews().at(0);
    // The icon's place follows the field's height of 30: a quarter of it from the left (7.5) and a
    // seventh from the top (about 4.29).
    EXPECT_NEAR(icon->frame().x(), 7.5, 1e-9);
    EXPECT_NEAR(icon->frame().y(), 30 / 7.0, 1e-9);
    EXPECT_EQ(icon->frame().width(), 20);
    // Text starts 4 past the left view (29 + 4 = 33), and the same 33 is kept free on the right.
    // Without icons only the 4 on each side remains: 280 - 8 = 272.
    EXPECT_EQ(field->textRectForBounds(field->bounds()), Rect(33, 0, 280 - 66, 30));
    EXPECT_FALSE(plain->leftView());
    EXPECT_EQ(plain->textRectForBounds(plain->bounds()), Rect(4, 0, 272, 30));

    // Taken before typing, because the field changes its background while it is being edited.
    const auto idle = field->background();
    ASSERT_TRUE(driver_.typeText(field.get(), "a"));
    EXPECT_NE(field->background(), idle);
    EXPECT_EQ(plain->background(), plain->backgroundImage());   // the other field stays idle
    ASSERT_TRUE(driver_.typeText(plain.get(), "b"));
    // Typing in the other field has ended this one's editing. It must be back to its idle
    // background and still hold a single icon, not one more for each change of look.
    EXPECT_EQ(field->leftView()->subviews().size(), 1u);
    EXPECT_EQ(field->background(), field->backgroundImage());
}

TEST_F(ControlsTest, SecondTextFieldKeepsItsOwnGeometry) {
    auto low = TSRTextField::initWithFrame(Rect(0, 0, 200, 30), "barbuttonicon_set", "barbuttonicon_more");
    auto high = TSRTextField::initWithFrame(Rect(0, 40, 200, 48), "barbuttonicon_set", "barbuttonicon_more");
    auto bare = TSRTextField::initWithFrame(Rect(0, 100, 200, 30));
    const auto expectNear = [](const Rect& a, const Rect& b) {
        EXPECT_NEAR(a.x(), b.x(), 1e-9);
        EXPECT_NEAR(a.y(), b.y(), 1e-9);
        EXPECT_NEAR(a.width(), b.width(), 1e-9);
        EXPECT_NEAR(a.height(), b.height(), 1e-9);
    };
    // Here the icon scales with the height h: x is h / 4, y is h / 7, the width h / 2 and the
    // height 5h / 8. For 48 that gives 12, 6.86, 24 and 30. Text starts at h + 1.
    expectNear(low->leftView()->subviews().at(0)->frame(), Rect(7.5, 30 / 7.0, 15, 18.75));
    expectNear(high->leftView()->subviews().at(0)->frame(), Rect(12, 48 / 7.0, 24, 30));
    EXPECT_EQ(low->textRectForBounds(low->bounds()).x(), 31);
    EXPECT_EQ(high->textRectForBounds(high->bounds()).x(), 49);
    // Unlike TSRUITextField, a field without icons still has a left view; it is just empty.
    EXPECT_TRUE(bare->leftView()->subviews().empty());
}

TEST_F(ControlsTest, ColourTexts) {
    // Blanks and line ends around the text are ignored, and 0x88 = 136 becomes 136 / 255. Texts
    // with three, four or seven digits are not guessed at but give white.
    const auto c = TSRUIColorTools::colorWithHexString(" #ff8800\n");
    EXPECT_EQ(c.redComponent(), 1.0);
    EXPECT_DOUBLE_EQ(c.greenComponent(), 136 / 255.0);
    EXPECT_EQ(c.blueComponent(), 0.0);
    for (const char* bad : {"#FFF", "FF88", "#FF88001"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(TSRUIColorTools::colorWithHexString(bad), platform::ui::Color::white());
    }
    EXPECT_EQ(TSRUIColorTools::ToHex(0), "00");
    EXPECT_EQ(TSRUIColorTools::ToHex(171), "AB");
    EXPECT_EQ(TSRUIColorTools::ToHex(255), "FF");
    // 300 = 18 * 16 + 12: the quotient is written as the decimal 18 and the remainder as C. Two
    // digits come out only for 0 to 255.
    EXPECT_EQ(TSRUIColorTools::ToHex(300), "18C");
    // 0.5 * 255 = 127.5 is cut to 127, which is 7F; rounding up would give 80.
    EXPECT_EQ(TSRUIColorTools::hexFromUIColor(platform::ui::Color::grey(0.5)), "#7F7F7F");
    EXPECT_EQ(TSRUIColorTools::changeUIColorToRGB(platform::ui::Color::rgb(1, 0.5, 0)), "#FF7F00");
    EXPECT_EQ(TSRUIColorTools::getStandardColorList().size(), 9u);
    EXPECT_EQ(TSRUIColorTools::getColor("003300").greenComponent(), 0x33 / 255.0);
    const auto r = TSRUIColorTools::randomColor();
    EXPECT_TRUE(r.redComponent() >= 0 && r.redComponent() < 1);
    EXPECT_EQ(TSRUIColorTools::imageWithColor(platform::ui::Color::black())->size(), (platform::ui::Size{1, 1}));

    const auto& faces = TSRUIImageTools::getFaceDictionary();
    EXPECT_EQ(faces.size(), 24u);
    // The keys run from 1 to 24, so both neighbours outside the range are checked along with the
    // two ends.
    EXPECT_TRUE(faces.count("[zem1]") && faces.count("[zem24]") && !faces.count("[zem0]") && !faces.count("[zem25]"));
    EXPECT_TRUE(std::filesystem::exists(faces.at("[zem24]")));
    EXPECT_EQ(TSRUIImageTools::backgroundAlphaChangeImageWithSize({100, 50})->size(), (platform::ui::Size{100, 50}));
}

TEST_F(ControlsTest, NoResultPromptAndStandardBarButtons) {
    auto label = TSRUIKitExtensionTools::createNoResultPromptLabel();
    // The margins are equal, 15 + 290 + 15 = 320. The label starts hidden, so a screen has to
    // reveal it when a search comes back empty.
    EXPECT_EQ(label->frame(), Rect(15, 234, 290, 21));
    EXPECT_TRUE(label->isHidden());
    EXPECT_EQ(label->text(), "没有相关内容");
    auto standard = TSRUIKitExtensionTools::createStandardBarButtonWithFrame(Rect(0, 0, 50, 30), "编辑", nullptr);
    // Only the bordered button carries this tag; a lookup by it will not find the borderless one,
    // whose tag stays 0.
    EXPECT_EQ(standard->tag(), 400002);
    EXPECT_EQ(standard->layer()->borderWidth(), 1);
    auto flat = TSRUIKitExtensionTools::createNoBorderStandardBarButtonWithFrame(Rect(0, 0, 50, 30), "编辑", nullptr);
    EXPECT_EQ(flat->tag(), 0);
    EXPECT_EQ(flat->layer()->borderWidth(), 0);
}

TEST_F(ControlsTest, AvatarViewerGrowsToTheScreenWidthAndShrinksBack) {
    platform::media::Bitmap pixels;
    pixels.width = 100;
    pixels.height = 50;
    pixels.rgba.assign(100 * 50 * 4, 255);
    auto avatar = std::make_shared<platform::ui::ImageView>(platform::ui::Image::fromBitmap(pixels));
    avatar->setFrame(Rect(10, 100, 60, 30));
    showView(avatar);
    TSRAvatarBrowser::showImage(*avatar);
    driver_.advance(0.3);
    auto* backdrop = driver_.findById("avatarBrowser");
    ASSERT_TRUE(backdrop);
    // The picture keeps its proportions: 100 by 50 widened to 320 is 160 high, centred at (568 -
    // 160) / 2 = 204.
    EXPECT_EQ(backdrop->viewWithTag(1)->frame(), Rect(0, 204, 320, 160));
    // A tap on the picture reaches the backdrop.
    ASSERT_TRUE(driver_.tap(backdrop->viewWithTag(1)));
    // The frame reads as its target at once, although the shrinking is still to be played. The
    // backdrop goes only when that ends, so it is looked up anew below and the old pointer is not
    // used again.
    EXPECT_EQ(backdrop->viewWithTag(1)->frame(), Rect(10, 100, 60, 30));
    driver_.advance(0.3);
    EXPECT_FALSE(driver_.findById("avatarBrowser"));

    auto empty = std::make_shared<platform::ui::ImageView>(Rect(0, 0, 10, 10));
    // A view without an image opens nothing, not even an empty backdrop.
    TSRAvatarBrowser::showImage(*empty);
    EXPECT_FALSE(driver_.findById("avatarBrowser"));
}

TEST_F(ControlsTest, FrameComponents) {
    platform::ui::View v(Rect(1, 2, 30, 40));
    ViewXD::setX(v, 5);
    ViewXD::setHeight(v, 10);
    EXPECT_EQ(v.frame(), Rect(5, 2, 30, 10));
    ViewXD::setCenterY(v, 100);
    // Moving the centre keeps the height, so the order matters: with the height already 10 the top
    // is 100 - 5 = 95; with the first height of 40 it would be 80. The centre in x is 5 + 30 / 2 =
    // 20.
    EXPECT_EQ(ViewXD::y(v), 95);
    EXPECT_EQ(ViewXD::centerX(v), 20);
}

TEST_F(ControlsTest, SessionImagesFallBackToTheBundle) {
    auto fallback = TSRSystemInfoTool::getUserAvatarImage();
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback, TSRSystemInfoTool::getUserDefaultAvatarImage());
    EXPECT_TRUE(TSRSystemInfoTool::getChatBackgroundImage());

    // The own avatar file once it is there; an unreadable background file falls back.
    const auto avatarPath = *TSRFileManagerTools::pathForCurrentLoginUserAvatar();
    // Written after the fallback was already handed out once: the next call must look for the file
    // again and not repeat its earlier answer. The width of 8 shows which image came back.
    std::ofstream(avatarPath) << pngOfSize(8, 8);
    auto own = TSRSystemInfoTool::getUserAvatarImage();
    EXPECT_NE(own, fallback);
    EXPECT_EQ(own->size().width, 8);
    const auto bad = home() / "not-an-image.jpg";
    std::ofstream(bad) << "nope";
    TSRSystemInfoTool::setChatBackgroundImagePath(bad.string());
    // The path is stored without a look at the file; that it holds no image shows only on reading,
    // and then the bundled background is used.
    EXPECT_EQ(defaults().string("userChatBgImage"), bad.string());
    EXPECT_EQ(TSRSystemInfoTool::getChatBackgroundImage(), platform::ui::Image::named("chat_bg_default.jpg"));

    // An empty address and none at all are both accepted, and these calls only have to return.
    TSRSystemInfoTool::deleteUserAvatarInCacheWithUserAvatarUrl(std::string());   // nothing to remove
    TSRSystemInfoTool::deleteUserAvatarInCacheWithUserAvatarUrl(std::nullopt);

    const auto emoji = TSRStringTools::getAllEmojiImages();
    // An ASSERT, so that a short or empty list fails here instead of letting the loop below pass
    // over too few images.
    ASSERT_EQ(emoji.size(), 30u);
    for (const auto& image : emoji) EXPECT_TRUE(image && !image->isPlaceholder());
}
