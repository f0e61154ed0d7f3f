#include "platform/testing/UiTest.h"
#include "platform/ui/PullDownRefreshView.h"
#include "platform/ui/ScrollView.h"

#include <memory>

using namespace platform::ui;
using platform::testing::UiTest;

namespace {

// A list whose delegate passes the scroll events to its refresh view, as a screen does, and
// whose finger can be moved step by step.
class PulledList : public ScrollView, public ScrollViewDelegate, public PullDownRefreshViewDelegate {
public:
    explicit PulledList(double contentHeight) : ScrollView(Rect(0, 0, 320, 400)) {
        setContentSize({320, contentHeight});
        setDelegate(this);
        refresh = std::make_shared<PullDownRefreshView>();
        refresh->setDelegate(this);
        addSubview(refresh);
    }
    void scrollViewDidScroll(ScrollView& s) override { refresh->scrollViewDidScroll(s); }
    void scrollViewDidEndDragging(ScrollView& s, bool) override { refresh->scrollViewDidEndDragging(s); }
    void pullDownRefreshViewDidStartRefresh(PullDownRefreshView&) override { ++starts; }

    // The finger moves down by each amount in turn (negative: up), then lifts at rest.
    void pull(std::initializer_list<double> moves) {
        beginDrag();
        double finger = 0;
        const double start = contentOffset().y;
        for (double m : moves) {
            finger += m;
            dragTo({0, start - finger});
        }
        endDrag({});
    }

    std::shared_ptr<PullDownRefreshView> refresh;
    int starts = 0;
};

class PullDownRefreshViewTest : public UiTest {
protected:
    // Lets the content spring back to its top.
    void settleBack() { advance(1); }
};

}  // namespace

TEST_F(PullDownRefreshViewTest, APullPastTheTriggerDistanceStartsOneRefreshPerPull) {
    // The content follows the finger at half speed past the top.
    struct Case {
        const char* name;
        double contentHeight;
        std::initializer_list<double> moves;
        int starts;
    };
    const Case cases[] = {
        {"short list, pulled far enough", 100, {120}, 1},
        {"long list at its top, pulled far enough", 2000, {40, 40, 40}, 1},
        {"short list, not far enough", 100, {90}, 0},
        {"pushed up instead", 100, {-120}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = std::make_shared<PulledList>(c.contentHeight);
        showView(list);
        list->pull(c.moves);
        EXPECT_EQ(list->starts, c.starts);
        EXPECT_EQ(list->refresh->isRefreshing(), c.starts == 1);
    }
}

TEST_F(PullDownRefreshViewTest, TheDropShowsWhilePulledAndTriggersAgainOnlyAfterTheContentCameBack) {
    auto list = std::make_shared<PulledList>(100);
    showView(list);
    EXPECT_TRUE(list->refresh->isHidden());
    EXPECT_TRUE(list->alwaysBounceVertical());

    list->pull({120, 10});
    EXPECT_EQ(list->starts, 1);
    EXPECT_FALSE(list->refresh->isHidden());
    EXPECT_DOUBLE_EQ(list->refresh->pullDistance(), 65);
    list->refresh->endRefresh();
    EXPECT_FALSE(list->refresh->isRefreshing());

    // The list moving to its top under the finger (say, reloaded) is still the same pull.
    list->pull({120, -130, 120});
    EXPECT_EQ(list->starts, 1);
    settleBack();
    EXPECT_DOUBLE_EQ(list->refresh->pullDistance(), 0);
    EXPECT_TRUE(list->refresh->isHidden());
    list->pull({120});
    EXPECT_EQ(list->starts, 2);
}

TEST_F(PullDownRefreshViewTest, DraggingBackHidesTheDropAndCancelsThePullWhenAsked) {
    for (bool hides : {false, true}) {
        SCOPED_TRACE(hides);
        auto list = std::make_shared<PulledList>(100);
        list->refresh->setHidesWhenDragBack(hides);
        showView(list);
        list->pull({80, -20, 60});
        EXPECT_EQ(list->starts, hides ? 0 : 1);
    }
}

TEST_F(PullDownRefreshViewTest, TheUpperInsetIsLeftOutOfThePull) {
    auto list = std::make_shared<PulledList>(100);
    list->refresh->setUpInset(20);
    showView(list);
    list->pull({120});
    EXPECT_DOUBLE_EQ(list->refresh->pullDistance(), 40);
    EXPECT_EQ(list->starts, 0);
}
