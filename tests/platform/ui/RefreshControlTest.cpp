/*
 * Exercises pull-to-refresh strips at both ends of a scroll view, and the order in which a round
 * button menu closes and acts. Drags simulated on the list reach its delegate, which hands each
 * scroll event to the header and then the footer; a control that accepts a pull runs its callback,
 * and the fixture logs the name in a shared list. A control then holds its inset open and ignores
 * pulls until it is told to end, so the tests must end one refresh before expecting another.
 */
#include "platform/testing/UiTest.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/RoundButtonMenu.h"
#include "platform/ui/ScrollView.h"

#include <string>
#include <vector>

using namespace platform::ui;
using platform::testing::UiTest;

namespace {

// The scroll view's owner, passing the events on as a list's screen does.
class Forwarder : public ScrollViewDelegate {
public:
    // Borrowed pointers: whoever fills this must keep the controls alive for as long as the list
    // can send scroll events.
    std::vector<RefreshControl*> controls;
    void scrollViewDidScroll(ScrollView& s) override {
        for (auto* c : controls) c->scrollViewDidScroll(s);
    }
    // Both events must be passed on, since the controls get the movement and the release of a drag
    // only through this delegate.
    void scrollViewDidEndDragging(ScrollView& s, bool) override {
        for (auto* c : controls) c->scrollViewDidEndDragging(s);
    }
};

class RefreshControlTest : public UiTest {
protected:
    void SetUp() override {
        list_ = std::make_shared<ScrollView>(Rect(0, 0, 320, 400));
        list_->setContentSize({320, 1000});
        showView(list_);
        header_ = std::make_shared<RefreshControl>(RefreshControl::Edge::Top);
        footer_ = std::make_shared<RefreshControl>(RefreshControl::Edge::Bottom);
        header_->onRefresh = [this] { heard_.push_back("header"); };
        footer_->onRefresh = [this] { heard_.push_back("footer"); };
        list_->addSubview(header_);
        list_->addSubview(footer_);
        // The raw pointers stay valid because the fixture holds both controls in shared pointers
        // of its own.
        forwarder_->controls = {header_.get(), footer_.get()};
        list_->setDelegate(forwarder_);
    }

    std::shared_ptr<ScrollView> list_;
    std::shared_ptr<RefreshControl> header_;
    std::shared_ptr<RefreshControl> footer_;
    std::shared_ptr<Forwarder> forwarder_ = std::make_shared<Forwarder>();
    std::vector<std::string> heard_;
};

TEST_F(RefreshControlTest, APullPastTheTopStartsOneRefreshUntilItEnds) {
    EXPECT_EQ(header_->stateText(), "下拉刷新");
    list_->simulateDrag({0, 30}, {0, 0});   // not far enough
    EXPECT_TRUE(heard_.empty());
    // Past its edge the content follows the finger at half speed, so this pulls it 75 points,
    // where the drag of 30 above moved it just 15.
    list_->simulateDrag({0, 150}, {0, 0});
    EXPECT_EQ(heard_, std::vector<std::string>{"header"});
    EXPECT_TRUE(header_->isRefreshing());
    EXPECT_EQ(header_->stateText(), "正在刷新...");
    // While refreshing, the inset keeps room for the strip, so the content rests below it instead
    // of covering it.
    EXPECT_EQ(list_->contentInset().top, RefreshControl::kHeight);
    list_->simulateDrag({0, 150}, {0, 0});   // refreshing: another pull does nothing
    EXPECT_EQ(heard_.size(), 1u);

    header_->endRefreshing();
    EXPECT_EQ(list_->contentInset().top, 0);
    EXPECT_EQ(header_->stateText(), "下拉刷新");
    list_->simulateDrag({0, 150}, {0, 0});
    EXPECT_EQ(heard_.size(), 2u);
}

TEST_F(RefreshControlTest, APullPastTheEndPagesAndBeginRefreshingActsAtOnce) {
    // 600 is the furthest resting offset, content 1000 less view 400, so the upward drag that
    // follows goes past the end from its first point.
    list_->setContentOffset({0, 600});   // at the end of the content
    list_->simulateDrag({0, -150}, {0, 0});
    EXPECT_EQ(heard_, std::vector<std::string>{"footer"});
    EXPECT_EQ(footer_->frame().y(), 1000);
    EXPECT_EQ(list_->contentInset().bottom, RefreshControl::kHeight);
    footer_->endRefreshing();
    // Starting from code needs no drag and no time to pass: the callback has been logged by the
    // next line. The refresh before it had to be ended first.
    footer_->beginRefreshing();
    EXPECT_EQ(heard_, (std::vector<std::string>{"footer", "footer"}));

    // A list shorter than its view pages from its foot too.
    footer_->endRefreshing();
    list_->setContentSize({320, 100});
    list_->setContentOffset({0, 0});
    // With 100 points of content in a view of 400 there is nothing to scroll, so offset 0 is both
    // top and end and the drag overshoots at once.
    list_->simulateDrag({0, -150}, {0, 0});
    EXPECT_EQ(heard_.size(), 3u);
    // Comes to 400, the view's height: the footer goes to the foot of the view when the content,
    // here 100, ends above it.
    EXPECT_EQ(footer_->frame().y(), 400 - RefreshControl::kHeight + RefreshControl::kHeight);
}

TEST_F(RefreshControlTest, AMenuItemActsOnlyOnceTheMenuHasClosed) {
    auto host = std::make_shared<View>(Rect(0, 0, 320, 568));
    showView(host);
    // Declared before the menus because their actions hold a reference to it.
    std::vector<std::string> acted;
    auto menu = std::make_shared<RoundButtonMenu>(std::vector<RoundButtonMenu::Item>{
        {"文字", nullptr, [&] { acted.push_back("文字"); }}, {"相册", nullptr, [&] { acted.push_back("相册"); }}});
    menu->showInView(*host);
    driver_.settle();
    // The tap closes the menu at once as far as isShowing tells, but the action waits until the
    // closing time has run, which the two checks around the advance pin down.
    ASSERT_TRUE(driver_.tap("相册"));
    EXPECT_FALSE(menu->isShowing());
    EXPECT_TRUE(acted.empty());
    driver_.advance(RoundButtonMenu::kDuration);
    EXPECT_EQ(acted, std::vector<std::string>{"相册"});
    EXPECT_FALSE(menu->superview());

    auto other = std::make_shared<RoundButtonMenu>(std::vector<RoundButtonMenu::Item>{{"拍摄", nullptr, [&] { acted.push_back("拍摄"); }}});
    other->showInView(*host);
    driver_.settle();
    ASSERT_TRUE(driver_.tapAt({160, 100}));   // outside the items: closes only
    driver_.advance(RoundButtonMenu::kDuration);
    EXPECT_FALSE(other->superview());
    EXPECT_EQ(acted.size(), 1u);
}

}  // namespace
