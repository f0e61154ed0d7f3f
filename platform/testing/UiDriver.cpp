/*
 * Plays the part of a person at the screen: it looks for views in the window trees, turns their
 * positions into screen points and sends touches and text to the shared Application. Time is the
 * run loop's, so a press or a swipe lasts as long as the driver advances the clock. Touch actions
 * on a view keep it alive, settle the loop, check that the view is still visible, send the touch
 * and settle again. Their result says whether the touch point belonged to the view, not whether
 * the app reacted.
 */
#include "platform/testing/UiDriver.h"

#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/ThumbnailLoader.h"
#include "platform/ui/Utf16.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <sstream>

namespace platform::testing {

using namespace platform::ui;

namespace {

// Looks at the view's own flags and not at its ancestors. collect() makes up for that by walking
// down from the root and stopping at a hidden view, isVisible() by walking up.
bool shown(const View* v) { return !v->isHidden() && v->alpha() >= 0.01; }

// The part of the view's bounds inside its window, in its own coordinates (empty when none is).
Rect partInsideWindow(const View* view) {
    const Window* w = view->window();
    return w ? view->bounds().intersection(w->convertRectToView(w->bounds(), view)) : Rect{};
}

// Some of the view lies inside its window. A view of no width or height counts by where it
// stands.
bool insideWindow(const View* v) {
    const Rect b = v->bounds();
    if (!b.isEmpty()) return !partInsideWindow(v).isEmpty();
    const Window* w = v->window();
    return w && w->bounds().contains(v->convertPointToView(b.origin, nullptr));
}

// The views a person can see under `v`, in tree order: a hidden or fully transparent view hides
// everything inside it; one outside the window is not seen, while what it holds may be.
void collect(View* v, std::vector<View*>& out) {
    if (!shown(v)) return;
    if (insideWindow(v)) out.push_back(v);
    for (auto& s : v->subviews()) collect(s.get(), out);
}

std::vector<Window*> windowsTopFirst() {
    // The on-screen keyboard's window too: a person sees its input's accessory bar.
    auto list = Application::shared().screenWindows();
    // The application lists its windows from bottom to top. Reversed, a search that returns its
    // first match prefers the window in front.
    std::reverse(list.begin(), list.end());
    std::vector<Window*> out;
    for (Window* w : list)
        if (shown(w)) out.push_back(w);
    return out;
}

std::string quote(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

UiDriver::UiDriver(RunLoop& loop) : loop_(loop) {}

void UiDriver::settle() {
    auto round = [&] {
        // Posted work can ask for layout and layout can post work, so the two take turns four
        // times. The run after the loop handles what the last layout posted.
        for (int i = 0; i < 4; ++i) {
            loop_.runUntilIdle();
            Application::shared().layoutIfNeeded();
        }
        loop_.runUntilIdle();
    };
    round();
    // Thumbnails are decoded on threads of their own: awaited until the screen shows them.
    auto& thumbnails = ThumbnailLoader::shared();
    if (thumbnails.pendingCount() == 0) return;
    (void)loop_.runUntil([&] { return thumbnails.pendingCount() == 0; });
    // Finished thumbnails can bring new work and new layout, so the screen is settled once more.
    round();
}

void UiDriver::advance(double s) {
    loop_.advance(s);
    // Work that came due while the clock moved may have left views without layout, so callers get
    // a settled screen back.
    settle();
}

// Finding ------------------------------------------------------------------------------------

std::vector<View*> UiDriver::visibleViews() const {
    // Gives the front window first and a parent before its children. A view covered by another, or
    // scrolled out of its list but still within the window's bounds, is included; firstReachable()
    // is what sorts those out before a tap.
    std::vector<View*> out;
    for (Window* w : windowsTopFirst()) collect(w, out);
    return out;
}

bool UiDriver::isVisible(const View* view) const {
    if (!view) return false;
    for (const View* v = view; v; v = v->superview())
        if (!shown(v)) return false;
    // A view that has been taken out of its window passes the loop above if nothing in its chain
    // is hidden, but fails here because it has no window.
    return insideWindow(view);
}

View* UiDriver::find(const std::string& text) const {
    // The text must match as a whole. If a parent and its child both report it, the parent is
    // returned, as it comes first in the tree.
    for (View* v : visibleViews())
        for (const auto& t : v->visibleTexts())
            if (t == text) return v;
    return nullptr;
}

View* UiDriver::findContaining(const std::string& fragment) const {
    for (View* v : visibleViews())
        for (const auto& t : v->visibleTexts())
            if (t.find(fragment) != std::string::npos) return v;
    return nullptr;
}

std::vector<View*> UiDriver::findAll(const std::string& text) const {
    std::vector<View*> out;
    for (View* v : visibleViews())
        for (const auto& t : v->visibleTexts())
            if (t == text) {
                out.push_back(v);
                // A view that shows the same text twice is listed once.
                break;
            }
    return out;
}

View* UiDriver::findById(const std::string& id) const {
    for (View* v : visibleViews())
        if (v->accessibilityIdentifier() == id) return v;
    return nullptr;
}

View* UiDriver::findByTag(int tag) const {
    for (View* v : visibleViews())
        if (v->tag() == tag) return v;
    return nullptr;
}

std::vector<View*> UiDriver::findByClass(const std::string& name) const {
    std::vector<View*> out;
    for (View* v : visibleViews())
        if (v->className() == name) out.push_back(v);
    return out;
}

std::vector<std::string> UiDriver::visibleTexts() const {
    std::vector<std::string> out;
    for (View* v : visibleViews())
        for (auto& t : v->visibleTexts()) out.push_back(t);
    return out;
}

// Touches --------------------------------------------------------------------------------------

Point UiDriver::toScreen(const View* view, Point local) const {
    // Converting to a null view gives window coordinates. The window's layer transform then leads
    // to the screen, so a window that is moved or turned is still touched in the right place.
    Point p = view->convertPointToView(local, nullptr);
    if (Window* w = view->window()) p = w->layer()->toSuperlayer().apply(p);
    return p;
}

Point UiDriver::centerOf(const View* view) const {
    // Aims at the middle of what lies inside the window. If just the top 40 points of a view 100
    // high are inside, the finger goes to 20; the true centre at 50 would be off the window.
    const Rect part = partInsideWindow(view);
    return toScreen(view, (part.isEmpty() ? view->bounds() : part).center());
}

namespace {
// Settling runs posted work, which may release the view an action was given (a screen that
// closes): the action keeps the view alive until it ends and goes on only while it is on screen.
std::shared_ptr<Responder> keepAlive(View* view) { return view ? view->weak_from_this().lock() : nullptr; }

bool landedOn(View* hit, View* target) {
    if (!hit || !target) return false;
    // Both directions count. A touch on a button may land on the label inside it, and a test that
    // names the label may find that the button around it takes the touch. A sibling lying on top
    // is neither, so it gives false.
    return hit == target || hit->isDescendantOf(target) || target->isDescendantOf(hit);
}

// The way a finger moving in that direction goes, one point long.
Point unitOf(UiDriver::Direction d) {
    // Screen y grows downwards, so a finger going up has a negative y.
    switch (d) {
    case UiDriver::Direction::Left: return {-1, 0};
    case UiDriver::Direction::Right: return {1, 0};
    case UiDriver::Direction::Up: return {0, -1};
    case UiDriver::Direction::Down: return {0, 1};
    }
    return {};
}

View* hitAt(Point screen) {
    // Where a finger lands, the on-screen keyboard included.
    auto list = Application::shared().screenWindows();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        Window* w = *it;
        // Windows that cannot take a touch are passed over, so the search goes on with the one
        // below.
        if (w->isHidden() || !w->isUserInteractionEnabled() || w->alpha() < 0.01) continue;
        if (!w->frame().contains(screen)) continue;
        // The first window that contains the point decides. If its hit test finds nothing the
        // answer is null, and windows further down are not asked. The inverted transform takes the
        // screen point back into the window's own coordinates.
        return w->hitTest(w->layer()->toSuperlayer().inverted().apply(screen), nullptr);
    }
    return nullptr;
}
}  // namespace

View* UiDriver::viewAt(Point screenPoint) const { return hitAt(screenPoint); }

bool UiDriver::tapAt(Point p) {
    settle();
    auto& app = Application::shared();
    app.touchBegan(p);
    app.touchEnded(p);
    settle();
    // True says that the touch was sent. Callers that need to know what it landed on work that out
    // before they call.
    return true;
}

bool UiDriver::tap(View* view) {
    if (!view || !isVisible(view)) return false;
    const auto keep = keepAlive(view);
    settle();
    // Asked again because the settling above may have closed the screen or hidden the view.
    if (!isVisible(view)) return false;
    Point p = centerOf(view);
    // Worked out before the touch, since the tap itself may remove the view. The touch is sent
    // even when this is false, so whatever covers the view receives it; a false result does not
    // mean that nothing happened.
    bool ok = landedOn(hitAt(p), view);
    tapAt(p);
    return ok;
}

bool UiDriver::tapIn(View* view, Point local) {
    if (!view || !isVisible(view)) return false;
    const auto keep = keepAlive(view);
    settle();
    if (!isVisible(view)) return false;
    // The point is given in the view's own coordinates, which lets a test aim at one part of a
    // larger view. As in tap(), the touch goes out whatever the hit test says.
    Point p = toScreen(view, local);
    bool ok = landedOn(hitAt(p), view);
    tapAt(p);
    return ok;
}

bool UiDriver::tapSegment(SegmentedControl* control, int segment) {
    // The index is checked first, so a frame is requested for an existing segment only.
    if (!control || segment < 0 || segment >= control->numberOfSegments()) return false;
    return tapIn(control, control->frameForSegment(segment).center());
}

bool UiDriver::pickRow(PickerView* picker, int row, int component) {
    if (!picker || !isVisible(picker)) return false;
    const auto keep = keepAlive(picker);
    settle();
    if (!isVisible(picker)) return false;
    if (row < 0 || row >= picker->numberOfRowsInComponent(component)) return false;
    // The row is chosen through the picker itself, with no touch sent, so a view lying over the
    // picker does not prevent it.
    picker->pickRow(row, component);
    settle();
    return true;
}

// Of several views that match, the first a finger can reach at its centre (rows scrolled out of
// a list's view are skipped), else the first.
View* UiDriver::firstReachable(const std::vector<View*>& candidates) const {
    for (View* v : candidates)
        if (landedOn(hitAt(centerOf(v)), v)) return v;
    // With no reachable candidate the first one is still returned, so the caller's tap is carried
    // out and reports what it hit. With no candidates the null makes tap() answer false.
    return candidates.empty() ? nullptr : candidates.front();
}

bool UiDriver::tap(const std::string& text) {
    // Settled before the search, so that the raw pointers collected next come from the tree as it
    // stands after posted work has run.
    settle();
    return tap(firstReachable(findAll(text)));
}

bool UiDriver::tapId(const std::string& id) {
    settle();
    std::vector<View*> matching;
    for (View* v : visibleViews())
        if (v->accessibilityIdentifier() == id) matching.push_back(v);
    return tap(firstReachable(matching));
}

// Points are in screen coordinates. The finger goes down on the first, stays there for `rest`
// seconds, moves through the others at an even pace and lifts at the last.
bool UiDriver::touchSequence(View* target, const std::vector<Point>& points, double seconds, double rest) {
    if (!target || points.empty()) return false;
    const auto keep = keepAlive(target);
    settle();
    if (!isVisible(target)) return false;
    bool ok = landedOn(hitAt(points.front()), target);
    auto& app = Application::shared();
    app.touchBegan(points.front());
    if (rest > 0) loop_.advance(rest);
    // Seven points over 0.12 seconds make six moves 0.02 seconds apart. A single point has no
    // moves, and the test avoids dividing by zero.
    double step = points.size() > 1 ? seconds / (points.size() - 1) : seconds;
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (step > 0) loop_.advance(step);
        app.touchMoved(points[i]);
    }
    // With one point the whole time is spent holding still, which is how longPress() uses this
    // method.
    if (points.size() == 1 && seconds > 0) loop_.advance(seconds);
    app.touchEnded(points.back());
    settle();
    return ok;
}

bool UiDriver::longPress(View* view, std::optional<double> seconds) {
    if (!view || !isVisible(view)) return false;
    const auto keep = keepAlive(view);
    settle();
    if (!isVisible(view)) return false;
    const Point c = centerOf(view);
    if (!seconds) {
        // The recognisers that will see the touch: those of the view it lands on and above.
        double longest = 0.5;
        View* hit = hitAt(c);
        // The walk starts at the view the finger really hits, as a recogniser on a child can want
        // a longer press than those above it. If something unrelated covers the point, the walk
        // starts at the requested view.
        for (View* v = landedOn(hit, view) ? hit : view; v; v = v->superview())
            for (const auto& r : v->gestureRecognizers())
                if (auto* press = dynamic_cast<LongPressGestureRecognizer*>(r.get()); press && press->isEnabled())
                    longest = std::max(longest, press->minimumPressDuration());
        // A little more than the longest wait: 0.6 seconds when no recogniser asks for over half a
        // second, 1.1 when one asks for a full second.
        seconds = longest + 0.1;
    }
    return touchSequence(view, {c}, *seconds);
}

bool UiDriver::hold(View* view, double seconds, Release release) {
    if (!view || !isVisible(view)) return false;
    const auto keep = keepAlive(view);
    settle();
    if (!isVisible(view)) return false;
    const Point c = centerOf(view);
    const bool ok = landedOn(hitAt(c), view);
    auto& app = Application::shared();
    app.touchBegan(c);
    loop_.advance(seconds);
    Point last = c;
    if (release == Release::OutsideAbove) {
        const double top = toScreen(view, {view->bounds().center().x, view->bounds().minY()}).y;
        // The goal lies 30 points beyond the control's tracking slop above its top edge, so the
        // release counts as outside and not as a near miss.
        const double outside = top - Control::kTrackingSlop - 30;
        for (int i = 1; i <= 3; ++i) {
            loop_.advance(0.1 / 3);
            // Reaches the goal in three equal moves. From a centre at 200 to a goal at 80 the
            // finger passes 160 and 120.
            last = {c.x, c.y + (outside - c.y) * i / 3};
            app.touchMoved(last);
        }
    }
    // Without a move `last` is still the centre, so the finger lifts where it went down.
    app.touchEnded(last);
    settle();
    return ok;
}

std::optional<Point> UiDriver::dragStart(ScrollView* view, Direction d) const {
    // Near the side the finger moves away from, so that a stroke has most of the list to cross.
    const bool vertical = d == Direction::Up || d == Direction::Down;
    const bool forward = d == Direction::Up || d == Direction::Left;
    // The part of the list inside the window: where a finger can touch it.
    const Rect b = partInsideWindow(view);
    if (b.isEmpty()) return std::nullopt;
    // A control takes the finger. A scroll view inside the list (a text view, a table) may take
    // the drag in the list's place: a spot clear of them is taken first.
    for (const bool innerListsToo : {false, true}) {
        for (double along : {0.8, 0.7, 0.9, 0.6, 0.5}) {
            // Across the middle, then towards the sides, then in the margins beside rows of fields.
            for (double across : {0.5, 0.15, 0.85, 0.02, 0.98}) {
                // For an upward drag 0.8 is a spot 80 percent of the way down the visible part;
                // for a downward drag it becomes 0.2, near the top.
                const double a = forward ? along : 1 - along;
                const double fx = vertical ? across : a, fy = vertical ? a : across;
                const Point p = toScreen(view, {b.minX() + b.width() * fx, b.minY() + b.height() * fy});
                View* hit = hitAt(p);
                // Something outside the list lies over this spot, so a drag from here would not
                // reach the list.
                if (!hit || (hit != view && !hit->isDescendantOf(view))) continue;
                bool taken = false;
                // Climbs from the hit view up to the list but stops short of it. The list is
                // itself a ScrollView and would otherwise rule out each spot.
                for (View* v = hit; v != view; v = v->superview())
                    taken = taken || dynamic_cast<Control*>(v) || (!innerListsToo && dynamic_cast<ScrollView*>(v));
                if (!taken) return p;
            }
        }
    }
    // No spot tried was free even with inner lists allowed. stroke() then returns false without
    // having touched the screen.
    return std::nullopt;
}

bool UiDriver::stroke(ScrollView* view, Direction d, double distance, double rest) {
    const auto start = dragStart(view, d);
    if (!start) return false;
    const Point finger = unitOf(d);
    // Steps of 20 points a sixtieth of a second apart, as a steady finger.
    const int steps = std::max(1, static_cast<int>(std::ceil(distance / 20)));
    auto& app = Application::shared();
    app.touchBegan(*start);
    if (rest > 0) loop_.advance(rest);
    Point at = *start;
    for (int i = 1; i <= steps; ++i) {
        loop_.advance(1.0 / 60);
        const double moved = std::min(distance, 20.0 * i);
        at = {start->x + finger.x * moved, start->y + finger.y * moved};
        app.touchMoved(at);
    }
    // The finger stops before it lifts, so the content is let go at rest.
    loop_.advance(0.1);
    app.touchMoved(at);
    app.touchEnded(at);
    settle();
    return true;
}

bool UiDriver::pull(ScrollView* view, Direction d, double beyond, double rest) {
    if (!view || !isVisible(view)) return false;
    const auto keep = keepAlive(view);
    settle();
    if (!isVisible(view)) return false;
    // How far the content has to go to its edge; the offset moves against the finger.
    const Point offset = view->contentOffset(), least = view->minimumContentOffset(), most = view->maximumContentOffset();
    // Example: at offset 100 with a maximum of 300, an upward pull has 200 to go. With `beyond` at
    // 40 the finger travels 200 + 2 * 40 = 280. Content already past its edge gives a negative
    // value, which counts as zero below.
    double toEdge = 0;
    switch (d) {
    case Direction::Up: toEdge = most.y - offset.y; break;
    case Direction::Down: toEdge = offset.y - least.y; break;
    case Direction::Left: toEdge = most.x - offset.x; break;
    case Direction::Right: toEdge = offset.x - least.x; break;
    }
    // Past the edge the content follows the finger at half its speed.
    return stroke(view, d, std::max(0.0, toEdge) + 2 * beyond, rest);
}

bool UiDriver::swipe(View* view, Direction d, double distance, double rest) {
    if (!view || !isVisible(view)) return false;
    Point c = centerOf(view);
    const Point unit = unitOf(d);
    const Point delta{unit.x * distance, unit.y * distance};
    // Across the view's centre; a finger that rests first rests on the centre itself.
    Point start = rest > 0 ? c : Point{c.x - delta.x / 2, c.y - delta.y / 2};
    std::vector<Point> pts;
    // Seven points from start to end. A swipe of 120 to the left across a centre at x = 100 runs
    // from 160 to 40.
    for (int i = 0; i <= 6; ++i) pts.push_back({start.x + delta.x * i / 6, start.y + delta.y * i / 6});
    return touchSequence(view, pts, 0.12, rest);
}

bool UiDriver::drag(View* view, Point translation, double seconds) {
    if (!view || !isVisible(view)) return false;
    Point c = centerOf(view);
    std::vector<Point> pts;
    // Eleven points starting at the centre, so the finger makes ten equal moves and ends exactly
    // at the translation.
    for (int i = 0; i <= 10; ++i) pts.push_back({c.x + translation.x * i / 10, c.y + translation.y * i / 10});
    return touchSequence(view, pts, seconds);
}

bool UiDriver::touchUpOutside(View* view) {
    if (!view || !isVisible(view)) return false;
    Point c = centerOf(view);
    // Ends 150 points below the lower edge of a view that is wholly on screen. For a height of 44
    // the finger moves 86 points down, then 172. The result tells whether the touch began on the
    // view.
    double off = view->bounds().height() / 2 + 150;
    return touchSequence(view, {c, {c.x, c.y + off / 2}, {c.x, c.y + off}}, 0.1);
}

// Text -------------------------------------------------------------------------------------------

bool UiDriver::typeText(View* input, const std::string& text) {
    if (!input) return false;
    const auto keep = keepAlive(input);
    settle();
    if (!input->isFirstResponder()) {
        // A field the finger reaches is focused by the tap, or not at all; one the keyboard (or
        // anything else) covers is reached as the keyboard's next key reaches it, not by a tap
        // on whatever lies over it.
        if (landedOn(hitAt(centerOf(input)), input)) tap(input);
        else input->becomeFirstResponder();
        // The input refused the focus, so the text would go to some other field or nowhere.
        if (!input->isFirstResponder()) return false;
        settle();
    }
    auto& app = Application::shared();
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t start = pos;
        char32_t cp = nextCodePoint(text, pos);
        // Han characters typed in a row arrive as one input-method commit.
        if (cp >= 0x4E00 && cp <= 0x9FFF) {
            std::size_t end = pos;
            while (end < text.size()) {
                // Reads ahead with a position of its own, so a character that ends the run is left
                // for the next turn. "ab中文c" is sent as "a", "b", "中文" and "c".
                std::size_t probe = end;
                char32_t next = nextCodePoint(text, probe);
                if (next < 0x4E00 || next > 0x9FFF) break;
                end = probe;
            }
            pos = end;
        }
        app.insertText(text.substr(start, pos - start));
        // Settling after each insertion lets the app react to one key before the next arrives, as
        // it would with a person typing.
        settle();
    }
    return true;
}

bool UiDriver::typeText(const std::string& key, const std::string& text) {
    settle();
    View* v = findById(key);
    // The key is tried as an accessibility identifier first and then as the placeholder of a
    // visible text field. If neither matches, the null input makes the other overload return
    // false.
    if (!v)
        for (View* c : visibleViews())
            if (auto* f = dynamic_cast<TextField*>(c); f && f->placeholder() == key) { v = c; break; }
    return typeText(v, text);
}

bool UiDriver::paste(View* input, const std::string& text) {
    if (!input) return false;
    const auto keep = keepAlive(input);
    if (!input->isFirstResponder()) {
        // Focus comes from the tap alone; unlike typeText(), there is no other way in for a
        // covered field.
        tap(input);
        if (!input->isFirstResponder()) return false;
    }
    // Replaces what the general pasteboard held, and the text stays there afterwards.
    Pasteboard::general().setString(text);
    Application::shared().paste();
    settle();
    return true;
}

void UiDriver::deleteBackward(int times) {
    // The deletions follow one another without settling, so posted reactions run after the last
    // one.
    for (int i = 0; i < times; ++i) Application::shared().deleteBackward();
    settle();
}

void UiDriver::pressReturn() {
    Application::shared().pressReturn();
    settle();
}

void UiDriver::dismissKeyboard() {
    Application::shared().sendResignFirstResponder();
    settle();
}

// Tables -----------------------------------------------------------------------------------------

bool UiDriver::selectRow(TableView* table, IndexPath ip) {
    if (!table) return false;
    const auto keep = keepAlive(table);
    settle();
    table->scrollToRowAtIndexPath(ip, TableViewScrollPosition::None, false);
    settle();
    // Asked for after scrolling and layout, because a row that was off screen may have had no cell
    // until then.
    TableViewCell* cell = table->cellForRowAtIndexPath(ip);
    if (!cell) return false;
    return tap(cell->contentView());
}

bool UiDriver::selectRow(const std::string& text) {
    settle();
    for (View* v : findAll(text)) {
        // Climbs from the text to the nearest cell around it. Matches outside a cell, such as a
        // title with the same words, are passed over, and the first match inside one decides the
        // result.
        for (View* p = v; p; p = p->superview())
            if (auto* cell = dynamic_cast<TableViewCell*>(p)) return tap(cell->contentView());
    }
    return false;
}

std::vector<std::string> UiDriver::rowTexts(TableView* table) const {
    std::vector<std::string> out;
    if (!table) return out;
    for (TableViewCell* cell : table->visibleCells()) {
        std::vector<View*> views;
        collect(cell, views);
        std::string row;
        for (View* v : views)
            for (auto& t : v->visibleTexts()) row += (row.empty() ? "" : " | ") + t;
        // A cell with the texts "Bob" and "hello" gives "Bob | hello". A cell without texts adds
        // an empty string, so positions here agree with those in visibleCells().
        out.push_back(row);
    }
    return out;
}

// Alerts ------------------------------------------------------------------------------------------

std::optional<UiDriver::AlertInfo> UiDriver::alert() const {
    // Settling runs the loop and so is not const, yet the query has to see an alert that posted
    // work is about to show.
    const_cast<UiDriver*>(this)->settle();
    AlertView* a = AlertView::visibleAlert();
    if (!a) return std::nullopt;
    AlertInfo info{a->title(), a->message(), {}, a->tag()};
    for (int i = 0; i < a->numberOfButtons(); ++i) info.buttons.push_back(a->buttonTitleAtIndex(i));
    return info;
}

std::size_t UiDriver::queuedAlertCount() const { return AlertView::queuedAlerts().size(); }

bool UiDriver::tapAlertButton(const std::string& title) {
    settle();
    AlertView* a = AlertView::visibleAlert();
    if (!a) return false;
    for (int i = 0; i < a->numberOfButtons(); ++i)
        if (a->buttonTitleAtIndex(i) == title) return tap(a->buttonAt(i));
    return false;
}

std::vector<std::string> UiDriver::closeAlerts(std::string_view separator) {
    std::vector<std::string> shown;
    while (const auto a = alert()) {
        // Noted before the button is pressed, so an alert that cannot be closed is still in the
        // result.
        shown.push_back(a->title + std::string(separator) + a->message);
        const bool hasOk = std::find(a->buttons.begin(), a->buttons.end(), "确定") != a->buttons.end();
        // Leaving the loop when there is no button or the tap misses keeps it from meeting the
        // same alert forever.
        if (a->buttons.empty() || !tapAlertButton(hasOk ? "确定" : a->buttons.front())) break;
        advance(0.5);
    }
    return shown;
}

std::optional<UiDriver::AlertInfo> UiDriver::actionSheet() const {
    const_cast<UiDriver*>(this)->settle();
    ActionSheet* s = ActionSheet::visibleSheet();
    if (!s) return std::nullopt;
    // The message stays empty here, as just the title, tag and buttons are read from a sheet.
    AlertInfo info{s->title(), {}, {}, s->tag()};
    for (int i = 0; i < s->numberOfButtons(); ++i) info.buttons.push_back(s->buttonTitleAtIndex(i));
    return info;
}

bool UiDriver::tapActionSheetButton(const std::string& title) {
    settle();
    ActionSheet* s = ActionSheet::visibleSheet();
    if (!s) return false;
    for (int i = 0; i < s->numberOfButtons(); ++i)
        if (s->buttonTitleAtIndex(i) == title) return tap(s->buttonAt(i));
    return false;
}

// Message bar and HUD -------------------------------------------------------------------------------

namespace {
std::vector<std::string> textsUnder(const std::vector<View*>& all, const std::string& id, const std::string& cls) {
    auto endsWith = [](const std::string& s, const std::string& tail) {
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    };
    std::string upper = cls;
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::vector<std::string> out;
    for (View* v : all) {
        std::string name = v->className();
        std::string nameUpper = name;
        for (auto& c : nameUpper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // A view matches by its identifier or by the end of its class name, letter case ignored:
        // "ChatMessageBar" and "MESSAGEBAR" both match "MessageBar".
        if (v->accessibilityIdentifier() != id && !endsWith(nameUpper, upper)) continue;
        std::vector<View*> inner;
        // Gathers from the matching view downwards, so texts of hidden labels inside it are left
        // out.
        collect(v, inner);
        for (View* i : inner)
            for (auto& t : i->visibleTexts()) out.push_back(t);
    }
    return out;
}
}  // namespace

std::vector<std::string> UiDriver::messageBarTexts() const {
    const_cast<UiDriver*>(this)->settle();
    return textsUnder(visibleViews(), "messageBar", "MessageBar");
}

std::vector<std::string> UiDriver::hudTexts() const {
    const_cast<UiDriver*>(this)->settle();
    return textsUnder(visibleViews(), "progressHud", "ProgressHud");
}

// Navigation ---------------------------------------------------------------------------------------

bool UiDriver::tapBack() { return tapId("navigationBackButton"); }

Window* UiDriver::keyWindow() const { return Application::shared().keyWindow(); }

ViewController* UiDriver::topViewController() const { return Application::shared().topViewController(); }

// Dump ------------------------------------------------------------------------------------------------

std::string UiDriver::dumpTree(const View* root) const {
    std::ostringstream out;
    // A std::function, because the lambda has to call itself for the subviews.
    std::function<void(const View*, int)> dump = [&](const View* v, int depth) {
        if (!shown(v)) return;
        out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << v->className();
        if (!v->accessibilityIdentifier().empty()) out << " #" << v->accessibilityIdentifier();
        if (v->tag() != 0) out << " tag=" << v->tag();
        for (auto& t : v->visibleTexts()) out << " " << quote(t);
        out << " " << toString(v->frame()) << v->debugDetails();
        // Such views are kept and marked, whereas visibleViews() drops them, so the dump can
        // explain why a search found nothing.
        if (!insideWindow(v)) out << " outside the window";
        if (auto* w = dynamic_cast<const Window*>(v)) {
            out << " level=" << w->windowLevel();
            if (w->isKeyWindow()) out << " key";
        }
        out << "\n";
        for (auto& s : v->subviews()) dump(s.get(), depth + 1);
    };
    if (root) {
        dump(root, 0);
    } else {
        // Windows appear here from bottom to top, the opposite of the order in which searches
        // visit them.
        auto list = Application::shared().screenWindows();
        for (Window* w : list) dump(w, 0);
    }
    return out.str();
}

}  // namespace platform::testing
