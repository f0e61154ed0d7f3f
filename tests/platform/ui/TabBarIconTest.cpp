/*
 * Checks which tint and which image each tab's icon is drawn with, by recording drawing commands
 * instead of comparing pixels. The fixture shows three tabs whose items differ in rendering mode
 * and selected image; the test changes the selection or the bar's tints, then draws every icon
 * into a fresh recording and reads the tint back. A separate test replays a tinted drawing into
 * another recording and into a context without tint support.
 */
#include "platform/testing/UiTest.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TabBarController.h"

#include <optional>
#include <string>
#include <vector>

using namespace platform::ui;
using platform::testing::UiTest;

namespace {

std::shared_ptr<Image> icon() {
    return Image::drawn({26, 26}, 2, [](GraphicsContext& g) { g.fillRect({4, 4, 18, 18}, Color::black()); });
}

// What the icon of one tab draws: the tint it is masked with (nullopt: drawn as it is).
struct Drawn {
    // Tells an icon that was never drawn from one drawn untinted, since the tint is nullopt in
    // both cases.
    bool drew = false;
    std::optional<Color> tint;
    // Not owned, and the recording it came from is gone once iconOf() returns: compare it, don't
    // dereference it.
    const Image* image = nullptr;
};

class TabBarIconTest : public UiTest {
protected:
    // Tabs A and B share one plain image, so their different colours must come from drawing and
    // not from the image. B has an original image for its selected state only, C an original one
    // for both.
    void SetUp() override {
        plain_ = icon();
        selectedOriginal_ = icon()->withRenderingMode(Image::RenderingMode::AlwaysOriginal);
        original_ = icon()->withRenderingMode(Image::RenderingMode::AlwaysOriginal);
        auto a = std::make_shared<ViewController>();
        a->setTabBarItem(std::make_shared<TabBarItem>("A", plain_));
        auto b = std::make_shared<ViewController>();
        b->setTabBarItem(std::make_shared<TabBarItem>("B", plain_, selectedOriginal_));
        auto c = std::make_shared<ViewController>();
        c->setTabBarItem(std::make_shared<TabBarItem>("C", original_));
        tabs_ = std::make_shared<TabBarController>();
        tabs_->setViewControllers({a, b, c});
        show(tabs_);
    }
    // Draws the button's image views directly, without a screen pass. Should several images be
    // drawn, the last one is reported.
    Drawn iconOf(std::size_t tab) {
        Drawn out;
        TabBarButton* button = tabs_->tabBar()->buttonAt(tab);
        for (auto& sub : button->subviews())
            if (auto* iv = dynamic_cast<ImageView*>(sub.get())) {
                RecordingContext rec;
                iv->drawRect(rec, iv->bounds());
                for (const auto& c : rec.commands())
                    if (c.kind == RecordingContext::Kind::Image) {
                        out.drew = true;
                        out.tint = c.tint;
                        out.image = c.image.get();
                    }
            }
        return out;
    }
    std::shared_ptr<Image> plain_, selectedOriginal_, original_;
    std::shared_ptr<TabBarController> tabs_;
};

TEST_F(TabBarIconTest, SelectedIconsTakeTheBarTintOthersGreyOriginalImagesStayAsTheyAre) {
    const Color grey = TabBarButton::unselectedColor();
    struct Expect {
        std::optional<Color> a, b, c;   // nullopt: drawn untinted
    };
    // Each call draws the icons again, so it sees the bar's current state. A failed ASSERT leaves
    // only this lambda, and the later checks still run.
    auto check = [&](const char* when, Expect e) {
        SCOPED_TRACE(when);
        Drawn a = iconOf(0), b = iconOf(1), c = iconOf(2);
        ASSERT_TRUE(a.drew && b.drew && c.drew);
        EXPECT_EQ(a.tint, e.a);
        EXPECT_EQ(b.tint, e.b);
        EXPECT_EQ(c.tint, e.c);
    };
    check("first tab selected", {Color::systemTint(), grey, std::nullopt});
    tabs_->setSelectedIndex(1);
    check("second tab selected: its selected image is original", {grey, std::nullopt, std::nullopt});
    // An untinted icon alone would not show which image was used; the pointer does.
    EXPECT_EQ(iconOf(1).image, selectedOriginal_.get());

    tabs_->tabBar()->setSelectedImageTintColor(Color::rgb(1, 0.4, 0));
    tabs_->setSelectedIndex(0);
    check("the bar's selected image tint", {Color::rgb(1, 0.4, 0), grey, std::nullopt});
    // Cleared first so that the bar's own tint decides the selected colour. The selection stays as
    // it is, so the icon has to pick up the change without a new one.
    tabs_->tabBar()->setSelectedImageTintColor(std::nullopt);
    tabs_->tabBar()->setTintColor(Color::rgb(0, 0.6, 0.3));
    check("the bar's tint", {Color::rgb(0, 0.6, 0.3), grey, std::nullopt});
}

// Counts what a context that knows nothing of tinting is asked to draw.
class PlainContext final : public GraphicsContext {
public:
    int images = 0;
    void save() override {}
    void restore() override {}
    void concat(const AffineTransform&) override {}
    void clip(const Path&) override {}
    void setAlpha(double) override {}
    void fill(const Path&, const Color&) override {}
    void stroke(const Path&, const Color&, double, const std::vector<double>&) override {}
    // The only drawing call counted. drawImageTinted() is not overridden here, so a tinted image
    // has to arrive through the base class's fallback to this method.
    void drawImage(const Image&, const Rect&) override { ++images; }
    void drawText(const TextDrawing&, const Rect&) override {}
    void drawLinearGradient(const Gradient&, Point, Point) override {}
    void drawRadialGradient(const Gradient&, Point, double, Point, double) override {}
    void clearRect(const Rect&) override {}
};

TEST(TintedImageDrawing, RecordingsKeepTheTintAndPlainContextsDrawTheImageAsItIs) {
    auto shape = icon();
    RecordingContext rec;
    rec.drawImageTinted(*shape, {0, 0, 26, 26}, Color::systemTint());
    RecordingContext copy;
    rec.replay(copy);
    ASSERT_EQ(copy.commands().size(), 1u);
    EXPECT_EQ(copy.commands()[0].tint, Color::systemTint());
    PlainContext plain;
    // Plays the same recording a second time, so the first replay must have left its commands in
    // place.
    rec.replay(plain);
    EXPECT_EQ(plain.images, 1);
}

}  // namespace
