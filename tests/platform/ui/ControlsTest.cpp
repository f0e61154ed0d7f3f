#include "platform/testing/UiTest.h"
#include "platform/ui/DynamicAnimator.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/SearchDisplayController.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/TextSwitch.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Utf16.h"
#include "platform/ui/WebView.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

using namespace platform::ui;
using platform::testing::UiTest;

namespace {

class ControlsTest : public UiTest {
protected:
    void SetUp() override {
        root_ = std::make_shared<View>(Rect{0, 0, 320, 568});
        showView(root_);
    }
    template <class T>
    std::shared_ptr<T> add(std::shared_ptr<T> v) {
        root_->addSubview(v);
        driver_.settle();
        return v;
    }
    std::shared_ptr<View> root_;
    int changes_ = 0;
};

TEST_F(ControlsTest, SegmentedControlSendsValueChangedOnlyForANewSegment) {
    auto seg = add(std::make_shared<SegmentedControl>(std::vector<std::string>{"全部", "关注"}, Rect{60, 10, 200, 29}));
    seg->setSelectedSegmentIndex(0);
    seg->addAction([&](Control&) { ++changes_; }, ControlEvent::ValueChanged);
    driver_.tapSegment(seg.get(), 0);
    EXPECT_EQ(changes_, 0);
    ASSERT_TRUE(driver_.tap("关注"));
    EXPECT_EQ(changes_, 1);
    EXPECT_EQ(seg->selectedSegmentIndex(), 1);
    seg->setEnabledForSegmentAtIndex(false, 0);
    driver_.tapSegment(seg.get(), 0);
    EXPECT_EQ(seg->selectedSegmentIndex(), 1);
}

// The switch with texts keeps the frame it is given and shows the text of its state on the side
// its thumb leaves free; a tap flips it, setting it from code tells nobody.
TEST_F(ControlsTest, ATextSwitchShowsTheTextOfItsState) {
    auto sw = add(std::make_shared<TextSwitch>(Rect{250, 8, 60, 25}));
    sw->setOnText("ON");
    sw->setOffText("OFF");
    sw->addAction([&](Control&) { ++changes_; }, ControlEvent::ValueChanged);
    driver_.settle();
    EXPECT_EQ(sw->frame(), (Rect{250, 8, 60, 25}));
    auto* off = driver_.find("OFF");
    ASSERT_TRUE(off);
    EXPECT_EQ(off->frame(), (Rect{25, 0, 35, 25}));
    EXPECT_FALSE(driver_.isShowing("ON"));

    ASSERT_TRUE(driver_.tap(sw.get()));
    EXPECT_TRUE(sw->isOn());
    EXPECT_EQ(changes_, 1);
    auto* on = driver_.find("ON");
    ASSERT_TRUE(on);
    EXPECT_EQ(on->frame(), (Rect{0, 0, 35, 25}));
    EXPECT_FALSE(driver_.isShowing("OFF"));

    sw->setOn(false);
    driver_.settle();
    EXPECT_TRUE(driver_.isShowing("OFF"));
    EXPECT_EQ(changes_, 1);
}

TEST_F(ControlsTest, SwitchPageControlAndProgress) {
    auto sw = add(std::make_shared<Switch>(Rect{10, 10, 0, 0}));
    EXPECT_EQ(sw->frame().size, (Size{51, 31}));
    sw->addAction([&](Control&) { ++changes_; }, ControlEvent::ValueChanged);
    driver_.tap(sw.get());
    EXPECT_TRUE(sw->isOn());
    EXPECT_EQ(changes_, 1);
    // The system's switch carries no text.
    for (bool on : {true, false}) {
        sw->setOn(on);
        RecordingContext drawn;
        sw->drawRect(drawn, sw->bounds());
        EXPECT_TRUE(drawn.texts().empty()) << on;
    }

    auto dots = add(std::make_shared<PageControl>(Rect{0, 100, 320, 37}));
    dots->setNumberOfPages(3);
    dots->setCurrentPage(7);
    EXPECT_EQ(dots->currentPage(), 2);
    driver_.tapIn(dots.get(), {10, 18});
    EXPECT_EQ(dots->currentPage(), 1);

    auto bar = std::make_shared<ProgressView>();
    bar->setProgress(1.7);
    EXPECT_EQ(bar->progress(), 1.0);
    bar->setProgress(-1);
    EXPECT_EQ(bar->progress(), 0.0);
    // The bar keeps its thickness whatever frame it is given; a transform scales it from there.
    bar->setFrame({10, 90.9, 93, 7.1});
    EXPECT_EQ(bar->frame(), (Rect{10, 90.9, 93, ProgressView::kThickness}));
    bar->setTransform(AffineTransform::scale(1, 4));
    EXPECT_EQ(bar->frame(), (Rect{10, 90.9 - 3, 93, 4 * ProgressView::kThickness}));
}

class Provinces : public View, public PickerViewDataSource, public PickerViewDelegate {
public:
    using View::View;
    std::vector<std::string> selected;
    std::optional<double> provinceWidth;
    std::optional<double> pickerViewWidthForComponent(PickerView&, int c) override {
        return c == 0 ? provinceWidth : std::nullopt;
    }
    int numberOfComponentsInPickerView(PickerView&) override { return 2; }
    int pickerViewNumberOfRowsInComponent(PickerView&, int c) override { return c == 0 ? 30 : 5; }
    std::optional<std::string> pickerViewTitleForRowForComponent(PickerView&, int row, int c) override {
        return (c == 0 ? "省" : "市") + std::to_string(row);
    }
    std::optional<double> pickerViewRowHeightForComponent(PickerView&, int) override { return 30; }
    void pickerViewDidSelectRowInComponent(PickerView& p, int row, int c) override {
        selected.push_back(std::to_string(c) + ":" + std::to_string(row));
        if (c == 0) p.selectRow(0, 1, false);
    }
};

TEST_F(ControlsTest, PickerShowsRowsAroundTheSelectionAndReportsUserPicks) {
    auto model = add(std::make_shared<Provinces>(Rect{0, 0, 320, 568}));
    auto picker = std::make_shared<PickerView>(Rect{0, 352, 320, 216});
    picker->setDataSource(model.get());
    picker->setDelegate(model.get());
    model->addSubview(picker);
    driver_.settle();
    EXPECT_TRUE(driver_.isShowing("省0"));
    EXPECT_EQ(picker->rowSizeForComponent(0), (Size{160, 30}));
    picker->selectRow(3, 1, false);
    EXPECT_TRUE(model->selected.empty());
    ASSERT_TRUE(driver_.pickRow(picker.get(), 12, 0));
    EXPECT_EQ(model->selected, (std::vector<std::string>{"0:12"}));
    EXPECT_EQ(picker->selectedRowInComponent(1), 0);
    EXPECT_TRUE(driver_.isShowing("省12"));
    // A drag of two rows upwards turns the wheel two rows on.
    driver_.drag(picker->viewForRowForComponent(12, 0), {0, -60});
    EXPECT_EQ(model->selected.back(), "0:14");
}

// The mouse wheel over a picker turns the wheel under the pointer a row a notch (a part of a
// notch, as a touchpad gives, counting one), later rows downwards, as a drag of as many rows does:
// the delegate hears the same (and puts the cities back to their first, as it does for a drag).
// At its end that way a wheel turns nothing and tells nobody, and the mouse wheel goes to what is
// around the picker: the form it stands in scrolls. A sideways turn is no wheel's.
TEST_F(ControlsTest, TheMouseWheelTurnsTheWheelUnderThePointerARowANotchAsADragDoes) {
    auto model = add(std::make_shared<Provinces>(Rect{0, 0, 320, 568}));
    auto picker = std::make_shared<PickerView>(Rect{0, 352, 320, 216});
    picker->setDataSource(model.get());
    picker->setDelegate(model.get());
    model->addSubview(picker);
    driver_.settle();
    auto& app = Application::shared();
    const auto over = [&](PickerView& p, int component) { return driver_.toScreen(&p, {80.0 + 160 * component, 108}); };
    struct Case {
        const char* name;
        int component, from;
        double notches;   // downwards
        std::vector<std::string> told;
        int to;
    };
    const Case cases[] = {
        {"a notch down over the provinces", 0, 12, 1, {"0:13"}, 13},
        {"a notch up over the provinces", 0, 12, -1, {"0:11"}, 11},
        {"a notch down over the cities", 1, 2, 1, {"1:3"}, 3},
        {"a notch up over the cities", 1, 2, -1, {"1:1"}, 1},
        {"two notches at once", 0, 12, 2, {"0:14"}, 14},
        {"a part of a notch", 0, 12, 0.1, {"0:13"}, 13},
        {"three notches down, two rows from the end", 0, 27, 3, {"0:29"}, 29},
        {"up at the first row", 0, 0, -1, {}, 0},
        {"down at the last row", 1, 4, 1, {}, 4},
    };
    // What the wheel of the case is left showing: the rows of both wheels and what the delegate heard.
    const auto turned = [&](const Case& c, const std::function<bool()>& turn) {
        picker->selectRow(5, 0, false);
        picker->selectRow(3, 1, false);
        picker->selectRow(c.from, c.component, false);
        model->selected.clear();
        const bool moved = turn();
        EXPECT_EQ(moved, !c.told.empty());
        return std::tuple{model->selected, picker->selectedRowInComponent(0), picker->selectedRowInComponent(1)};
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto byWheel =
            turned(c, [&] { return app.scrollWheel(over(*picker, c.component), {0, -c.notches * Application::kPointsPerWheelNotch}); });
        EXPECT_EQ(std::get<0>(byWheel), c.told);
        EXPECT_EQ(picker->selectedRowInComponent(c.component), c.to);
        if (c.component == 1) {
            EXPECT_EQ(std::get<1>(byWheel), 5);
        }
        if (c.told.empty()) continue;
        const auto byDrag = turned(c, [&] {
            return driver_.drag(picker->viewForRowForComponent(c.from, c.component), {0, -30.0 * (c.to - c.from)});
        });
        EXPECT_EQ(byWheel, byDrag);
    }
    picker->selectRow(12, 0, false);
    model->selected.clear();
    EXPECT_FALSE(app.scrollWheel(over(*picker, 0), {-Application::kPointsPerWheelNotch, 0}));
    EXPECT_EQ(picker->selectedRowInComponent(0), 12);
    EXPECT_TRUE(model->selected.empty());

    // In a form that scrolls: the wheel at its end leaves the notch to the form.
    auto form = add(std::make_shared<ScrollView>(Rect{0, 0, 320, 568}));
    form->setContentSize({320, 1200});
    auto inForm = std::make_shared<PickerView>(Rect{0, 200, 320, 216});
    inForm->setDataSource(model.get());
    inForm->setDelegate(model.get());
    form->addSubview(inForm);
    driver_.settle();
    inForm->selectRow(29, 0, false);
    EXPECT_TRUE(app.scrollWheel(over(*inForm, 0), {0, -Application::kPointsPerWheelNotch}));
    EXPECT_EQ(form->contentOffset().y, Application::kPointsPerWheelNotch);
    EXPECT_EQ(inForm->selectedRowInComponent(0), 29);
    EXPECT_TRUE(model->selected.empty());
    EXPECT_TRUE(app.scrollWheel(over(*inForm, 0), {0, Application::kPointsPerWheelNotch}));
    EXPECT_EQ(inForm->selectedRowInComponent(0), 28);
    EXPECT_EQ(form->contentOffset().y, Application::kPointsPerWheelNotch);
    EXPECT_EQ(model->selected, std::vector<std::string>{"0:28"});
}

// A sheet loads its picker's wheels when it makes it and gives it its frame later, at layout: the
// wheels without a width of their own share the picker's width as it is then, and again when it
// changes.
TEST_F(ControlsTest, WheelsShareThePickersWidthAsItIsAtLayout) {
    Screen::main().setPixelMode(750, 1334);
    const Rect screen = Screen::main().bounds();
    window_->setFrame(screen);
    root_->setFrame(screen);
    auto model = add(std::make_shared<Provinces>(screen));
    auto picker = std::make_shared<PickerView>();
    picker->setDataSource(model.get());
    picker->setDelegate(model.get());
    model->addSubview(picker);
    driver_.settle();
    picker->setFrame({0, screen.height() - 172, screen.width(), 172});
    driver_.settle();
    EXPECT_EQ(picker->rowSizeForComponent(0), (Size{187.5, 30}));
    EXPECT_EQ(picker->rowSizeForComponent(1), (Size{187.5, 30}));
    ASSERT_TRUE(driver_.findById("wheel1"));
    EXPECT_EQ(driver_.findById("wheel1")->frame(), (Rect{187.5, 0, 187.5, 172}));
    ASSERT_TRUE(picker->viewForRowForComponent(0, 1));
    EXPECT_EQ(picker->viewForRowForComponent(0, 1)->frame(), (Rect{0, 86 - 15, 187.5, 30}));
    // A touch left of the middle turns the first wheel.
    ASSERT_TRUE(driver_.tapIn(picker.get(), {180, 86 + 30}));
    EXPECT_EQ(model->selected, std::vector<std::string>{"0:1"});

    // A wheel of a given width keeps it; the other takes what is left.
    model->provinceWidth = 100;
    picker->reloadAllComponents();
    driver_.settle();
    EXPECT_EQ(driver_.findById("wheel0")->frame(), (Rect{0, 0, 100, 172}));
    EXPECT_EQ(driver_.findById("wheel1")->frame(), (Rect{100, 0, 275, 172}));
    model->provinceWidth.reset();
    picker->reloadAllComponents();
    picker->setFrame({0, 0, 320, 216});
    driver_.settle();
    EXPECT_EQ(picker->viewForRowForComponent(1, 0)->frame(), (Rect{0, 108 - 15, 160, 30}));
    EXPECT_EQ(driver_.findById("wheel1")->frame(), (Rect{160, 0, 160, 216}));
}

class Industries : public View, public PickerViewDataSource, public PickerViewDelegate {
public:
    using View::View;
    std::vector<std::string> titles;
    int numberOfComponentsInPickerView(PickerView&) override { return 1; }
    int pickerViewNumberOfRowsInComponent(PickerView&, int) override { return static_cast<int>(titles.size()); }
    std::optional<std::string> pickerViewTitleForRowForComponent(PickerView&, int row, int) override {
        return titles[static_cast<std::size_t>(row)];
    }
};

TEST_F(ControlsTest, AWheelShrinksATitleWiderThanItselfUntilItFitsAndNoFurtherThanHalf) {
    auto model = add(std::make_shared<Industries>(Rect{0, 0, 320, 568}));
    model->titles = {"采矿业", "电力、热力、燃气及水生产和供应业", std::string(60, 'W')};
    auto picker = std::make_shared<PickerView>(Rect{0, 352, 320, 216});
    picker->setDataSource(model.get());
    picker->setDelegate(model.get());
    model->addSubview(picker);
    driver_.settle();
    const auto fontOf = [&](int row) {
        auto* label = dynamic_cast<Label*>(picker->viewForRowForComponent(row, 0));
        return label ? label->font().pointSize() : 0.0;
    };
    EXPECT_EQ(fontOf(0), 21);
    auto* longTitle = dynamic_cast<Label*>(picker->viewForRowForComponent(1, 0));
    ASSERT_NE(longTitle, nullptr);
    EXPECT_LT(longTitle->font().pointSize(), 21);
    EXPECT_LE(measureText(longTitle->text(), longTitle->font()).width, 320 - 8);
    EXPECT_EQ(fontOf(2), 10.5);

    // Given more room later, the title takes it.
    picker->setFrame({0, 352, 375, 216});
    driver_.settle();
    EXPECT_EQ(fontOf(1), 21);
}

class Editor : public View, public TextViewDelegate {
public:
    using View::View;
    std::vector<std::string> asked;
    int changes = 0;
    bool textViewShouldChangeTextInRange(TextView&, Range r, const std::string& t) override {
        asked.push_back(std::to_string(r.location) + "," + std::to_string(r.length) + ":" + t);
        return t != "\n";   // return sends, it does not break the line
    }
    void textViewDidChange(TextView&) override { ++changes; }
};

TEST_F(ControlsTest, TextViewEditsThroughItsDelegateAndGrowsWithItsText) {
    auto editor = add(std::make_shared<Editor>(Rect{0, 0, 320, 568}));
    auto tv = std::make_shared<TextView>(Rect{10, 10, 200, 36});
    tv->setFont(Font::systemFont(16));
    tv->setDelegate(editor.get());
    editor->addSubview(tv);
    driver_.settle();
    double oneLine = tv->contentSize().height;
    EXPECT_EQ(oneLine, std::ceil(16 * 1.2 + 16));
    driver_.typeText(tv.get(), "好");
    driver_.pressReturn();
    EXPECT_EQ(tv->text(), "好");
    // An inline picture is one character.
    auto face = std::make_shared<TextAttachment>();
    face->tag = "[em:3:]";
    tv->replaceRange(tv->selectedRange(), AttributedString::withAttachment(face));
    EXPECT_EQ(tv->attributedText().length(), 2u);
    EXPECT_EQ(editor->asked, (std::vector<std::string>{"0,0:好", "1,0:\n", "1,0:\xEF\xBF\xBC"}));
    driver_.deleteBackward();
    EXPECT_EQ(tv->text(), "好");
    EXPECT_EQ(editor->changes, 3);
    tv->setText(std::string(40, 'x'));
    EXPECT_GT(tv->contentSize().height, oneLine);
    EXPECT_EQ(editor->changes, 3);
}

// A word that no longer fits moves whole to the next line, and the caret stands after it there,
// where the word is drawn.
TEST_F(ControlsTest, ATextViewsCaretFollowsAWordThatMovedToTheNextLine) {
    auto tv = add(std::make_shared<TextView>(Rect{10, 10, 200, 80}));
    tv->setFont(Font::systemFont(16));
    driver_.settle();
    // 8 points a letter in 190: sixteen letters and a space, then a ten-letter word that moves on.
    ASSERT_TRUE(driver_.typeText(tv.get(), std::string(16, 'a') + " " + std::string(10, 'b')));
    EXPECT_DOUBLE_EQ(tv->caretRect().x(), TextView::kLinePadding + 10 * 8);
    EXPECT_DOUBLE_EQ(tv->caretRect().y(), tv->textContainerInset().top + 16 * 1.2);
}

// Typed past its height, a text view scrolls to keep the caret in sight; the caret stands after
// the last character as the lines break and starts the next line after a return, the same for
// the scrolling and the drawing.
TEST_F(ControlsTest, ATextViewScrollsToTheCaretAsTextIsTyped) {
    auto tv = add(std::make_shared<TextView>(Rect{10, 10, 200, 60}));
    tv->setFont(Font::systemFont(16));
    driver_.settle();
    // 8 points a letter in 190: 23 letters on the first line, the caret after 7 on the second.
    ASSERT_TRUE(driver_.typeText(tv.get(), std::string(30, 'a')));
    EXPECT_DOUBLE_EQ(tv->caretRect().x(), TextView::kLinePadding + 7 * 8);
    EXPECT_DOUBLE_EQ(tv->caretRect().y(), tv->textContainerInset().top + 16 * 1.2);
    driver_.pressReturn();
    EXPECT_DOUBLE_EQ(tv->caretRect().x(), TextView::kLinePadding);
    EXPECT_DOUBLE_EQ(tv->caretRect().y(), tv->textContainerInset().top + 2 * 16 * 1.2);
    ASSERT_TRUE(driver_.typeText(tv.get(), std::string(200, 'x')));
    EXPECT_GT(tv->contentSize().height, 60);
    EXPECT_GT(tv->contentOffset().y, 0);
    EXPECT_TRUE(tv->bounds().contains(tv->caretRect()));
    RecordingContext drawn;
    tv->drawRect(drawn, tv->bounds());
    const Rect caret = tv->caretRect();
    EXPECT_TRUE(std::any_of(drawn.commands().begin(), drawn.commands().end(), [&](const RecordingContext::Command& c) {
        const Rect drawnCaret = c.path.bounds();
        return c.kind == RecordingContext::Kind::Fill && std::abs(drawnCaret.x() - caret.x()) < 1e-9 &&
               std::abs(drawnCaret.y() - caret.y()) < 1e-9 && std::abs(drawnCaret.maxY() - caret.maxY()) < 1e-9;
    }));
}

}  // namespace

namespace {

class Finder : public ViewController, public TableViewDataSource, public SearchDisplayDelegate {
public:
    std::vector<std::string> names{"李雷", "韩梅梅", "Lily"};
    std::string query;
    int tableViewNumberOfRowsInSection(TableView&, int) override {
        int n = 0;
        for (auto& s : names)
            if (s.find(query) != std::string::npos) ++n;
        return n;
    }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& t, const IndexPath& ip) override {
        auto cell = std::make_shared<TableViewCell>();
        int k = 0;
        for (auto& s : names)
            if (s.find(query) != std::string::npos && k++ == ip.row) cell->textLabel()->setText(s);
        return cell;
    }
    bool searchDisplayControllerShouldReloadTableForSearchString(SearchDisplayController&, const std::string& s) override {
        query = s;
        return true;
    }
};

TEST_F(ControlsTest, SearchDisplayShowsResultsForTypedTextAndCancelEndsTheSearch) {
    auto finder = std::make_shared<Finder>();
    show(finder);
    auto bar = std::make_shared<SearchBar>(Rect{0, 64, 320, 44});
    finder->view()->addSubview(bar);
    SearchDisplayController search(bar, finder.get());
    search.setDelegate(finder.get());
    search.setSearchResultsDataSource(finder.get());
    // The text field is the last subview of the bar's first subview.
    EXPECT_EQ(bar->subviews().front()->subviews().back().get(), bar->searchField());
    driver_.typeText(bar->searchField(), "梅");
    EXPECT_TRUE(search.isActive());
    EXPECT_TRUE(driver_.isShowing("韩梅梅"));
    EXPECT_FALSE(driver_.isShowing("李雷"));
    ASSERT_TRUE(driver_.tap(bar->cancelButton()));
    EXPECT_FALSE(search.isActive());
    EXPECT_EQ(bar->text(), "");
    EXPECT_EQ(search.searchResultsTableView()->superview(), nullptr);
    EXPECT_FALSE(Application::shared().keyboard().visible);
}

TEST_F(ControlsTest, SnapBehaviourSettlesTheItemAtItsPoint) {
    auto item = add(std::make_shared<View>(Rect{0, 0, 40, 40}));
    DynamicAnimator animator(root_.get());
    auto snap = std::make_shared<SnapBehavior>(item, Point{160, 300});
    snap->setDamping(0.6);
    animator.addBehavior(snap);
    EXPECT_EQ(item->center(), (Point{160, 300}));
    animator.removeBehavior(snap.get());
    EXPECT_TRUE(animator.behaviors().empty());
}

}  // namespace

namespace {

class Oauth : public WebViewDelegate {
public:
    std::vector<std::string> events;
    bool webViewShouldStartLoadWithRequestNavigationType(WebView&, const std::string& url, WebViewNavigationType) override {
        events.push_back("should " + url);
        return url.find("code=") == std::string::npos;   // the code is taken, the page not loaded
    }
    void webViewDidStartLoad(WebView&) override { events.push_back("start"); }
    void webViewDidFinishLoad(WebView&) override { events.push_back("finish"); }
    void webViewDidFailLoadWithError(WebView&, const platform::Error&) override { events.push_back("fail"); }
};

TEST_F(ControlsTest, WebViewReportsNavigationsToItsDelegate) {
    auto web = add(std::make_shared<WebView>(Rect{0, 0, 320, 568}));
    auto oauth = std::make_shared<Oauth>();
    web->setDelegate(oauth);
    web->loadRequest("https://example.invalid/authorize");
    runUntilIdle();
    EXPECT_FALSE(web->navigate("https://example.invalid/callback?code=42"));
    web->failNextLoad(platform::Error(platform::ErrorCode::Unreachable));
    web->reload();
    runUntilIdle();
    EXPECT_EQ(oauth->events, (std::vector<std::string>{"should https://example.invalid/authorize", "start", "finish",
                                                      "should https://example.invalid/callback?code=42",
                                                      "should https://example.invalid/authorize", "start", "fail"}));
}

}  // namespace
