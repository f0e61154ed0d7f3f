/*
 * Reads back what a navigation bar draws and checks where its title, back button and right item
 * land. Both tests show a navigation controller, push a screen without animation and settle the
 * driver before they look at the bar. collectTexts then walks the bar's view tree and notes each
 * text with its window rectangle, and findText picks entries out of that list by a fragment. The
 * rectangles are compared with one another and with the bar, so the expectations rest on drawn
 * output more than on view properties.
 */
#include "platform/testing/UiTest.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/NavigationController.h"

#include <string>
#include <vector>

using namespace platform::ui;
using platform::testing::UiTest;

namespace {

struct DrawnText {
    std::string text;
    Rect where;   // window coordinates
};

// The texts the visible views under `v` draw, as the renderer would ask them to.
void collectTexts(View* v, std::vector<DrawnText>& out) {
    // Returning here skips the whole subtree, so a visible label inside a hidden parent is not
    // collected. Alpha is tested view by view and is not multiplied down the tree.
    if (v->isHidden() || v->alpha() < 0.01) return;
    // A fresh context for each view keeps its commands in that view's own coordinates, which the
    // conversion below relies on.
    RecordingContext rec;
    v->drawRect(rec, v->bounds());
    for (const auto& c : rec.commands())
        if (c.kind == RecordingContext::Kind::Text) out.push_back({c.text.text.string(), v->convertRectToView(c.rect, nullptr)});
    for (auto& sub : v->subviews()) collectTexts(sub.get(), out);
}

// Returns the first match, with a parent's texts ahead of its subviews'. The pointer aims into
// `texts`, so it dies when the vector grows or is cleared.
const DrawnText* findText(const std::vector<DrawnText>& texts, const std::string& fragment) {
    for (const auto& t : texts)
        if (t.text.find(fragment) != std::string::npos) return &t;
    return nullptr;
}

class NavigationBarDrawingTest : public UiTest {};

TEST_F(NavigationBarDrawingTest, TheBarDrawsTheTitleInTheMiddleAndTheBackButtonWithThePreviousTitle) {
    auto login = std::make_shared<ViewController>();
    login->setTitle("账户登录");
    auto nav = std::make_shared<NavigationController>(login);
    show(nav);
    auto reg = std::make_shared<ViewController>();
    reg->setTitle("新用户注册");
    nav->pushViewController(reg, false);
    driver_.settle();

    const Rect bar = nav->navigationBar()->convertRectToView(nav->navigationBar()->bounds(), nullptr);
    EXPECT_EQ(bar, (Rect{0, 20, 320, 44}));
    std::vector<DrawnText> texts;
    collectTexts(nav->navigationBar(), texts);
    const DrawnText* title = findText(texts, "新用户注册");
    const DrawnText* back = findText(texts, "账户登录");
    ASSERT_TRUE(title);
    ASSERT_TRUE(back);
    EXPECT_TRUE(bar.contains(title->where));
    // The bar runs from x 0 to 320, so its middle is 160.
    EXPECT_DOUBLE_EQ(title->where.midX(), 160);
    EXPECT_TRUE(bar.contains(back->where));
    EXPECT_LE(back->where.maxX(), title->where.minX());

    // A previous title too long for the bar reads "返回".
    auto third = std::make_shared<ViewController>();
    third->setTitle("设置");
    // The title changes while this screen is still on top, so the push that follows makes it the
    // previous title.
    reg->setTitle("一个非常非常长的新用户注册标题");
    nav->pushViewController(third, false);
    driver_.settle();
    // collectTexts only appends, so the old entries must go first; `title` and `back` dangle from
    // here on.
    texts.clear();
    collectTexts(nav->navigationBar(), texts);
    ASSERT_TRUE(findText(texts, "设置"));
    EXPECT_TRUE(findText(texts, "返回"));
    // Searching for a fragment also catches a long title that was drawn but cut after these
    // characters.
    EXPECT_FALSE(findText(texts, "非常"));
}

// A title that does not fit centred between a back button and a wide right item moves toward the
// room there is and is drawn whole; it is cut only when the room between the items is too small.
TEST_F(NavigationBarDrawingTest, ATitleMovesAsideOfAWideItemBeforeItIsCut) {
    auto home = std::make_shared<ViewController>();
    home->setTitle("人脉");
    auto nav = std::make_shared<NavigationController>(home);
    show(nav);
    auto list = std::make_shared<ViewController>();
    list->setTitle("通讯录联系人");
    list->navigationItem().setRightBarButtonItem(BarButtonItem::withTitle("读取手机通讯录"));
    nav->pushViewController(list, false);
    driver_.settle();

    Label* title = nav->navigationBar()->titleLabel();
    // The size asked for with no limits is the title's natural width, so equal widths mean that
    // nothing was cut.
    EXPECT_DOUBLE_EQ(title->frame().width(), title->sizeThatFits({}).width) << "the title is drawn whole";
    std::vector<DrawnText> texts;
    collectTexts(nav->navigationBar(), texts);
    const DrawnText* drawn = findText(texts, "通讯录联系人");
    const DrawnText* item = findText(texts, "读取手机通讯录");
    const DrawnText* back = findText(texts, "人脉");
    ASSERT_TRUE(drawn && item && back);
    EXPECT_LE(back->where.maxX(), drawn->where.minX());
    EXPECT_LE(drawn->where.maxX(), item->where.minX());

    // No push this time: the bar has to pick up the new title of the screen on top, and the label
    // pointer taken earlier is read again.
    list->setTitle("一个非常非常非常非常长的通讯录联系人标题");
    driver_.settle();
    EXPECT_LT(title->frame().width(), title->sizeThatFits({}).width) << "a title longer than the room is cut";
    EXPECT_LE(title->frame().maxX(), nav->navigationBar()->bounds().width());
}

}  // namespace
