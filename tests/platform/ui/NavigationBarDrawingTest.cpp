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
    if (v->isHidden() || v->alpha() < 0.01) return;
    RecordingContext rec;
    v->drawRect(rec, v->bounds());
    for (const auto& c : rec.commands())
        if (c.kind == RecordingContext::Kind::Text) out.push_back({c.text.text.string(), v->convertRectToView(c.rect, nullptr)});
    for (auto& sub : v->subviews()) collectTexts(sub.get(), out);
}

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
    EXPECT_DOUBLE_EQ(title->where.midX(), 160);
    EXPECT_TRUE(bar.contains(back->where));
    EXPECT_LE(back->where.maxX(), title->where.minX());

    // A previous title too long for the bar reads "返回".
    auto third = std::make_shared<ViewController>();
    third->setTitle("设置");
    reg->setTitle("一个非常非常长的新用户注册标题");
    nav->pushViewController(third, false);
    driver_.settle();
    texts.clear();
    collectTexts(nav->navigationBar(), texts);
    ASSERT_TRUE(findText(texts, "设置"));
    EXPECT_TRUE(findText(texts, "返回"));
    EXPECT_FALSE(findText(texts, "非常"));
}

}  // namespace
