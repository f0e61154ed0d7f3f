#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/IndexPath.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {
class AlertView;
class PickerView;
class ScrollView;
class SegmentedControl;
class ActionSheet;
class TableView;
class TextField;
class View;
class ViewController;
class Window;
}  // namespace platform::ui

namespace platform::testing {

// Drives the headless UI as a person would: finds views by what they show, by class, tag or
// identifier (View::accessibilityIdentifier, which screens set to the field that holds the
// view), taps through hit testing (so a covered button is not reached), types through the
// first responder (so every edit passes the field's delegate as typing would), swipes,
// selects table rows, presses alert and action-sheet buttons by title, reads alerts, the
// message bar and the HUD, and dumps the visible tree. Every action ends by running what the
// main loop has ready (never moving the clock). Main thread.
class UiDriver {
public:
    enum class Direction { Left, Right, Up, Down };
    // Where a held finger lifts: on the view, or after sliding up off it (past the 70 points a
    // control still counts as inside).
    enum class Release { Inside, OutsideAbove };

    // How far pull() takes content past its edge: far enough for a pull-down refresh view or a
    // pull-up paging footer to trigger.
    static constexpr double kPullDistance = 120;

    explicit UiDriver(RunLoop& loop);

    // Runs the posted work and the pending layout, and waits for the thumbnails being decoded
    // (ThumbnailLoader) to be shown; the clock does not move.
    void settle();
    // Moves the virtual clock (animations and timers fire), then settles.
    void advance(double seconds);

    // Finding. Only views a person can see count, by one rule: some of the view lies inside its
    // window, in a visible window, and neither it nor a view it lies in is hidden or has an alpha
    // under 0.01. Windows are searched top first.
    ui::View* find(const std::string& text) const;                 // exact text shown
    ui::View* findContaining(const std::string& fragment) const;
    std::vector<ui::View*> findAll(const std::string& text) const;
    ui::View* findById(const std::string& identifier) const;
    ui::View* findByTag(int tag) const;
    std::vector<ui::View*> findByClass(const std::string& className) const;
    template <class T>
    T* first() const {
        for (ui::View* v : visibleViews())
            if (auto* t = dynamic_cast<T*>(v)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> all() const {
        std::vector<T*> out;
        for (ui::View* v : visibleViews())
            if (auto* t = dynamic_cast<T*>(v)) out.push_back(t);
        return out;
    }
    // Every text on screen, top window first, in tree order.
    std::vector<std::string> visibleTexts() const;
    bool isShowing(const std::string& text) const { return find(text) != nullptr; }
    bool isVisible(const ui::View* view) const;
    // A point in the view's own coordinates on the screen.
    ui::Point toScreen(const ui::View* view, ui::Point local) const;

    // Touches. True when the touch landed on the view (or inside it, or on the ancestor that
    // takes its touches).
    bool tap(ui::View* view);
    // The view showing the text / with the identifier; of several, the first one a finger can
    // reach at its centre.
    bool tap(const std::string& text);
    bool tapId(const std::string& identifier);
    bool tapAt(ui::Point screenPoint);
    // Finger down on the view, held, then lifted. Without `seconds`, held 0.1 s past the longest
    // minimum of the enabled long-press recognisers that see the touch (0.6 s when none does).
    bool longPress(ui::View* view, std::optional<double> seconds = std::nullopt);
    // Finger down on the view and held for `seconds` while the clock moves (timers fire), then
    // lifted on it, or slid up off it over 0.1 s and lifted there. A control hears touch down,
    // then touch up inside, or drag exit and touch up outside.
    bool hold(ui::View* view, double seconds, Release release = Release::Inside);
    // A finger drags the scroll view's content to its edge (Up: towards the end, as a finger
    // moving up does; Down: towards the top) and on past it by `beyond` points (half the
    // finger's travel there, as the content rubber-bands), stops, and lifts: one stroke, however
    // far the edge, the finger leaving the list (and the screen, as a held mouse leaves the
    // window) while the list keeps following it. The delegate hears every scroll, the end of the
    // drag past the edge (so the content bounces back) and the bounce. The finger lands on the
    // scroll view or a row, never on a control. With `rest`, the finger stays still that long
    // (seconds) before it moves, as a mouse pressed and then dragged (the swipe too, from the
    // view's centre, where it rests, rather than across it).
    bool pull(ui::ScrollView* view, Direction direction, double beyond = kPullDistance, double rest = 0);
    bool swipe(ui::View* view, Direction direction, double distance = 120, double rest = 0);
    // A finger drag across the view over `seconds` (ten steps).
    bool drag(ui::View* view, ui::Point translation, double seconds = 0.3);
    // Finger down on the view, moved off it by 150 points, and released there.
    bool touchUpOutside(ui::View* view);
    // A tap at a point in the view's own coordinates.
    bool tapIn(ui::View* view, ui::Point local);
    bool tapSegment(ui::SegmentedControl* control, int segment);
    // Turns a picker wheel to the row as a finger would (the delegate hears of it).
    bool pickRow(ui::PickerView* picker, int row, int component);
    // The screen point at the centre of the part of the view inside its window, where a finger
    // touches it (of the whole view when none of it is inside).
    ui::Point centerOf(const ui::View* view) const;
    // The view a finger at that screen point lands on, as a tap finds it (the topmost window that
    // takes touches there, then hit testing): null when nothing takes the touch.
    ui::View* viewAt(ui::Point screenPoint) const;

    // Text. typeText() focuses the input by tapping it when it is not first responder (one the
    // keyboard covers is made first responder, as the keyboard's next key would), and fails
    // when that gives it no keyboard; then types each character as the keyboard takes it (a
    // Chinese word is one insertion, as an input method commits it; a number pad types no
    // letters).
    bool typeText(ui::View* input, const std::string& text);
    bool typeText(const std::string& identifierOrPlaceholder, const std::string& text);
    // Focuses the input as typeText() does and pastes `text` in one piece through the
    // pasteboard (which then holds it), as the edit menu's "粘贴" does.
    bool paste(ui::View* input, const std::string& text);
    void deleteBackward(int times = 1);
    void pressReturn();
    // Resigns the first responder (the keyboard goes away).
    void dismissKeyboard();

    // Tables: scrolls the row into view, then taps it.
    bool selectRow(ui::TableView* table, ui::IndexPath indexPath);
    // Taps the visible row showing the text.
    bool selectRow(const std::string& text);
    // The texts shown by the visible rows, one string per row (its texts joined with " | ").
    std::vector<std::string> rowTexts(ui::TableView* table) const;

    // Alerts and action sheets.
    struct AlertInfo {
        std::string title;
        std::string message;
        std::vector<std::string> buttons;   // by button index
        int tag = 0;
    };
    std::optional<AlertInfo> alert() const;
    std::size_t queuedAlertCount() const;
    bool tapAlertButton(const std::string& title);
    // Each alert shown now, in turn, as "title<separator>message", closed by its "确定" button, or
    // its first where it has none, with half a second after each close for the next to show.
    std::vector<std::string> closeAlerts(std::string_view separator = "|");
    std::optional<AlertInfo> actionSheet() const;
    bool tapActionSheetButton(const std::string& title);

    // The drop-down message bar and the progress HUD: the texts of views whose identifier is
    // "messageBar" / "progressHud", or whose class name ends in MessageBar / ProgressHud (any
    // case), and of everything inside them.
    std::vector<std::string> messageBarTexts() const;
    std::vector<std::string> hudTexts() const;

    // Navigation helpers.
    bool tapBack();
    ui::Window* keyWindow() const;
    // The screen on top: through tab bar, navigation and presented controllers.
    ui::ViewController* topViewController() const;

    // The visible tree of every visible window (or of `root`), one view a line, indented by
    // depth: class, #identifier, tag, "texts", frame and state.
    std::string dumpTree(const ui::View* root = nullptr) const;

private:
    std::vector<ui::View*> visibleViews() const;
    ui::View* firstReachable(const std::vector<ui::View*>& candidates) const;
    // Where a finger dragging the scroll view in that direction can land: on the part of it
    // inside the window, on it or a row, not on a control, and clear of a scroll view inside it
    // where such a spot is found.
    std::optional<ui::Point> dragStart(ui::ScrollView* view, Direction direction) const;
    // One stroke of `distance` points from a spot on the scroll view, let go at rest.
    bool stroke(ui::ScrollView* view, Direction direction, double distance, double rest);
    // The finger down at the first point, still for `rest` seconds, then on through the others
    // over `seconds`, and lifted.
    bool touchSequence(ui::View* target, const std::vector<ui::Point>& points, double seconds, double rest = 0);

    RunLoop& loop_;
};

}  // namespace platform::testing
