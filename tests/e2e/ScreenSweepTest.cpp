#include "tools/driver/ScreenSweep.h"

#include "wallet/TSRBankCardViewController.h"

#include "platform/testing/UiTest.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform::ui;
using driver::ScreenSweep::Finding;

namespace {

// Views laid on a bare window of 320 x 568 points, text measured by the fixed metrics (a Chinese
// character as wide as its font's size, a line 1.2 times its size).
class ScreenSweepTest : public platform::testing::UiTest {
protected:
    void SetUp() override {
        root_ = std::make_shared<View>(Rect{0, 0, 320, 568});
        showView(root_);
    }
    template <class T>
    std::shared_ptr<T> add(std::shared_ptr<T> view, View* into = nullptr) {
        (into ? into : root_.get())->addSubview(view);
        return view;
    }
    static std::shared_ptr<Label> label(const Rect& frame, const std::string& text, const std::string& id) {
        auto l = std::make_shared<Label>(frame);
        l->setFont(Font::systemFont(10));
        l->setText(text);
        l->setAccessibilityIdentifier(id);
        return l;
    }
    static std::shared_ptr<View> box(const Rect& frame, const std::string& id, Color colour = Color::white()) {
        auto v = std::make_shared<View>(frame);
        v->setBackgroundColor(colour);
        v->setAccessibilityIdentifier(id);
        return v;
    }
    // "kind view other" for each finding, in tree order.
    std::vector<std::string> findings() {
        driver_.settle();
        std::vector<std::string> out;
        for (const auto& f : driver::ScreenSweep::sweep(driver_)) {
            const char* kind = f.kind == Finding::Kind::TextCut       ? "cut"
                               : f.kind == Finding::Kind::TextCovered ? "covered"
                                                                      : "outside";
            out.push_back(std::string(kind) + " " + f.viewName + (f.otherName.empty() ? "" : " " + f.otherName));
        }
        return out;
    }
    std::shared_ptr<View> root_;
};

using Lines = std::vector<std::string>;

TEST_F(ScreenSweepTest, AnyTextThatDoesNotFitItsFrameIsCutUnlessItsTruncationOrLinesWereChosen) {
    // Eight characters of 10 points in 60: cut, unless a truncation was chosen for the label, even
    // the one it has by default, or its one line was.
    add(label({10, 10, 60, 12}, "一二三四五六七八", "oneLine"));
    add(label({10, 30, 60, 12}, "一二三四五六七八", "truncatedByChoice"))->setLineBreakMode(LineBreakMode::TruncateHead);
    add(label({10, 150, 60, 12}, "一二三四五六七八", "tailByChoice"))->setLineBreakMode(LineBreakMode::TruncateTail);
    add(label({10, 170, 60, 12}, "一二三四五六七八", "oneLineByChoice"))->setNumberOfLines(1);
    // A button's title truncates in its middle by default: cut, unless its screen chose so.
    auto button = add(Button::withType(ButtonType::Custom));
    button->setFrame({10, 190, 60, 20});
    button->setTitle("一二三四五六七八");
    button->titleLabel()->setFont(Font::systemFont(10));
    button->titleLabel()->setAccessibilityIdentifier("buttonTitle");
    auto chosen = add(Button::withType(ButtonType::Custom));
    chosen->setFrame({10, 220, 60, 20});
    chosen->setTitle("一二三四五六七八");
    chosen->titleLabel()->setFont(Font::systemFont(10));
    chosen->titleLabel()->setLineBreakMode(LineBreakMode::TruncateMiddle);
    add(label({10, 50, 80, 12}, "一二三四五六七八", "fits"));
    // Two lines of 12 points in a label 12 high: the second is cut; with two lines asked for and
    // room for them, three lines' worth is meant to end after two.
    auto wrapped = add(label({10, 70, 60, 12}, "一二三四五六七八", "wrapped"));
    wrapped->setNumberOfLines(0);
    auto limited = add(label({10, 90, 60, 24}, "一二三四五六七八九十一二三四五", "limited"));
    limited->setNumberOfLines(2);
    // A text past the edge of a container that clips.
    auto clip = add(box({10, 120, 50, 20}, "clip"));
    clip->setClipsToBounds(true);
    add(label({30, 0, 40, 12}, "一二三", "clipped"), clip.get());

    // With two lines asked for and room for one, the second is cut.
    auto lowLimited = add(label({10, 250, 60, 12}, "一二三四五六七八九十一二三四五", "lowLimited"));
    lowLimited->setNumberOfLines(2);

    EXPECT_EQ(findings(), (Lines{"cut oneLine", "cut buttonTitle", "cut wrapped", "cut clipped clip", "cut lowLimited"}));
}

TEST_F(ScreenSweepTest, ATextIsCoveredByWhatALaterSiblingDrawsButNotByALayerOverTheWholeScreen) {
    add(box({0, 0, 320, 40}, "under", Color::grey(0.9)));
    add(label({10, 10, 100, 12}, "在下面", "underText"));
    auto row = add(box({0, 50, 320, 40}, "row"));
    add(label({10, 10, 100, 12}, "被盖住", "coveredText"), row.get());
    // A button over the row's text, beside the row: it draws through its background picture.
    auto button = add(Button::withType(ButtonType::Custom));
    button->setFrame({20, 55, 40, 30});
    button->setBackgroundImage(Image::withColor(Color::black(), {40, 30}));
    button->setAccessibilityIdentifier("floating");
    // A clear view over a text draws nothing.
    add(label({10, 110, 100, 12}, "透明的上面", "clearAbove"));
    auto clear = add(std::make_shared<View>(Rect{0, 100, 320, 40}));
    clear->setAccessibilityIdentifier("clear");

    EXPECT_EQ(findings(), (Lines{"covered coveredText floating"}));

    // A backdrop over the whole screen and a board on it: a dialog over the screen.
    add(box({0, 0, 320, 568}, "backdrop", Color::black().withAlpha(0.4)));
    add(box({20, 40, 280, 200}, "board"));
    EXPECT_EQ(findings(), (Lines{"covered coveredText floating"}));
}

TEST_F(ScreenSweepTest, AViewThatDrawsPartlyOutsideTheWindowIsOutButNotTheRowsOfAList) {
    auto out = add(box({300, 10, 40, 40}, "pastTheEdge"));
    // Inside a view that is out itself: that one is reported.
    add(box({10, 10, 20, 20}, "inside"), out.get());
    add(box({10, 10, 40, 20}, "alsoOut"), out.get());
    // A clear container past the edge draws nothing; what it holds past the edge does.
    auto holder = add(std::make_shared<View>(Rect{-20, 100, 100, 40}));
    add(box({30, 0, 20, 20}, "heldInside"), holder.get());
    add(box({10, 0, 20, 20}, "heldOut"), holder.get());
    // A label by its text: a frame reaching past the edge with a short text is no finding.
    add(label({280, 200, 100, 12}, "短", "shortText"));
    // Rows scroll past the window's edge.
    auto list = add(std::make_shared<ScrollView>(Rect{0, 300, 320, 268}));
    list->setContentSize({320, 1000});
    add(box({0, 250, 320, 60}, "row"), list.get());

    EXPECT_EQ(findings(), (Lines{"outside pastTheEdge", "outside heldOut"}));
}

// What a screen's own frames cause is excepted by name: the payout form's two boxes, one point past
// each side, and nothing else of that screen that lies outside the window.
TEST_F(ScreenSweepTest, AScreensExceptionsMatchOnlyTheViewsTheyName) {
    auto form = std::make_shared<TSRBankCardViewController>();
    show(form);
    EXPECT_EQ(findings(), Lines{});

    form->view()->addSubview(box({300, 300, 40, 20}, ""));
    EXPECT_EQ(findings(), (Lines{"outside View"}));
}

}  // namespace
