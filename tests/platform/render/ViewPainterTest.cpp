#include "platform/render/Canvas.h"
#include "tests/platform/render/Rgba.h"
#include "platform/render/CairoGraphicsContext.h"
#include "platform/render/RenderSupport.h"
#include "platform/render/ViewPainter.h"
#include "platform/testing/MainLoopTest.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

#include <gtest/gtest.h>

#include <numbers>

namespace platform::render {
namespace {

using ui::Color;
using ui::Rect;
using ui::View;

class ViewPainterTest : public testing::MainLoopTest {
protected:
    ViewPainterTest() { installRenderSupport(); }

    // Paints `root` on a fresh canvas of its size at scale 2.
    void paint(const View& root) {
        Canvas canvas(root.frame().width(), root.frame().height(), 2);
        CairoGraphicsContext ctx(canvas.cairo());
        ViewPainter painter(ctx);
        painter.paintView(root);
        bitmap_ = canvas.bitmap();
    }
    Rgba at(double xPt, double yPt) const {
        const int x = static_cast<int>(xPt * 2), y = static_cast<int>(yPt * 2);
        const auto* p = &bitmap_.rgba[(static_cast<std::size_t>(y) * bitmap_.width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    void expectColor(double x, double y, Rgba want, int tolerance = 4) const {
        SCOPED_TRACE(::testing::Message() << "at " << x << "," << y);
        const Rgba got = at(x, y);
        EXPECT_NEAR(got.r, want.r, tolerance);
        EXPECT_NEAR(got.g, want.g, tolerance);
        EXPECT_NEAR(got.b, want.b, tolerance);
        EXPECT_NEAR(got.a, want.a, tolerance);
    }
    static std::shared_ptr<View> box(Rect frame, Color color) {
        auto v = std::make_shared<View>(frame);
        v->setBackgroundColor(color);
        return v;
    }

    media::Bitmap bitmap_;
};

// Rows that colour their content views, white and grey by turns, as lists often do.
class ColouredContentRows final : public ui::TableViewDataSource {
public:
    int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return 3; }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) override {
        auto cell = std::make_shared<ui::TableViewCell>();
        cell->contentView()->setBackgroundColor(ip.row % 2 == 1 ? Color::grey(246.0 / 255) : Color::white());
        return cell;
    }
};

TEST_F(ViewPainterTest, BackgroundsCornersBordersAndOrder) {
    auto root = box(Rect(0, 0, 60, 40), Color::white());
    auto rounded = box(Rect(10, 10, 20, 20), Color::rgb(1, 0, 0));
    rounded->layer()->setCornerRadius(10);
    rounded->layer()->setBorderWidth(2);
    rounded->layer()->setBorderColor(Color::rgb(0, 0, 1));
    root->addSubview(rounded);
    auto above = box(Rect(40, 10, 10, 10), Color::rgb(0, 1, 0));
    auto below = box(Rect(40, 10, 20, 20), Color::rgb(0, 0, 1));
    root->addSubview(above);
    root->insertSubviewBelow(below, above.get());
    paint(*root);

    expectColor(20, 20, {255, 0, 0, 255});    // centre of the circle
    expectColor(10.5, 10.5, {255, 255, 255, 255});  // outside the rounded corner
    expectColor(20, 10.5, {0, 0, 255, 255});  // border over the background
    expectColor(45, 15, {0, 255, 0, 255});    // later subview on top
    expectColor(55, 25, {0, 0, 255, 255});
}

TEST_F(ViewPainterTest, AlphaHiddenClippingAndTransforms) {
    auto root = box(Rect(0, 0, 80, 40), Color::white());
    auto faded = box(Rect(0, 0, 20, 20), Color::black());
    faded->setAlpha(0.5);
    // A child of the faded view, over its parent: the group fades as one, so the overlap
    // shows the child's colour at half strength, not a mix of both.
    faded->addSubview(box(Rect(0, 0, 10, 10), Color::rgb(1, 0, 0)));
    root->addSubview(faded);
    auto hidden = box(Rect(20, 0, 20, 20), Color::black());
    hidden->setHidden(true);
    root->addSubview(hidden);
    auto clipper = box(Rect(40, 0, 20, 20), Color::rgb(0, 1, 0));
    clipper->setClipsToBounds(true);
    clipper->addSubview(box(Rect(10, 10, 30, 30), Color::rgb(0, 0, 1)));
    root->addSubview(clipper);
    // A 40 x 4 bar turned a quarter becomes 4 x 40 about its centre.
    auto bar = box(Rect(50, 18, 40, 4), Color::black());
    bar->setTransform(ui::AffineTransform::rotation(std::numbers::pi / 2));
    root->addSubview(bar);
    paint(*root);

    expectColor(5, 5, {255, 128, 128, 255});
    expectColor(15, 15, {128, 128, 128, 255});
    expectColor(30, 10, {255, 255, 255, 255});
    expectColor(55, 15, {0, 0, 255, 255});
    expectColor(45, 25, {255, 255, 255, 255});  // the clipped part does not show
    expectColor(70, 3, {0, 0, 0, 255});        // the turned bar, standing up
    expectColor(75, 20, {255, 255, 255, 255});
}

// A view that clears a hole in its own drawing (a scanner's window over the camera).
class HoleView : public View {
public:
    using View::View;
    void drawRect(ui::GraphicsContext& ctx, const Rect& rect) override {
        ctx.fillRect(rect, Color::black());
        ctx.clearRect(Rect(5, 5, 10, 10));
    }
};

TEST_F(ViewPainterTest, AViewThatIsNotOpaqueClearsOnlyItsOwnDrawing) {
    auto root = box(Rect(0, 0, 40, 20), Color::rgb(1, 0, 0));
    auto hole = std::make_shared<HoleView>(Rect(0, 0, 20, 20));
    hole->setOpaque(false);
    root->addSubview(hole);
    auto opaque = std::make_shared<HoleView>(Rect(20, 0, 20, 20));
    root->addSubview(opaque);
    paint(*root);
    expectColor(10, 10, {255, 0, 0, 255});   // the parent shows through the hole
    expectColor(2, 2, {0, 0, 0, 255});
    expectColor(30, 10, {0, 0, 0, 0});       // an opaque view's clear goes through to the canvas
}

TEST_F(ViewPainterTest, LabelsDrawTheirChineseText) {
    auto root = box(Rect(0, 0, 120, 30), Color::white());
    auto label = std::make_shared<ui::Label>(Rect(0, 0, 120, 30));
    label->setText("萨罗信");
    label->setFont(ui::Font::boldSystemFont(20));
    label->setTextColor(Color::black());
    root->addSubview(label);
    paint(*root);
    int ink = 0;
    for (std::size_t i = 0; i < bitmap_.rgba.size(); i += 4) ink += bitmap_.rgba[i] < 100;
    EXPECT_GT(ink, 200);
}

// A row that colours its content still shows its separator: the content stops a hairline short
// of the row's bottom and the line, in the table's colour and from its inset on, lies over it.
TEST_F(ViewPainterTest, TableSeparatorsShowOverRowsThatColourTheirContent) {
    auto table = std::make_shared<ui::TableView>(Rect(0, 0, 320, 200));
    auto rows = std::make_shared<ColouredContentRows>();
    table->setDataSource(rows);
    table->setSeparatorColor(Color::rgb(1, 0, 0));
    table->setSeparatorInset({0, 20, 0, 0});
    table->layoutIfNeeded();
    paint(*table);

    const Rgba white{255, 255, 255, 255}, grey{246, 246, 246, 255}, red{255, 0, 0, 255};
    struct Probe {
        double x, y;
        Rgba colour;
    };
    const Probe probes[] = {
        {100, 43.25, white}, {100, 43.75, red}, {319.5, 43.75, red}, {10, 43.75, white},  // the white row
        {100, 87.25, grey},  {100, 87.75, red}, {319.5, 87.75, red}, {10, 87.75, white},  // the grey row
    };
    for (const auto& p : probes) expectColor(p.x, p.y, p.colour);
}

}  // namespace
}  // namespace platform::render
