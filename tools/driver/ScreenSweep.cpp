#include "tools/driver/ScreenSweep.h"

#include "platform/testing/UiDriver.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>

namespace driver::ScreenSweep {

using namespace platform::ui;

namespace {

// A finding the screen's own frames cause, with the reason it stands. `view` and `other` are
// the views' ids, else their class names; an empty one matches any view.
struct Exception {
    std::string_view screen;
    Finding::Kind kind;
    std::string_view view;
    std::string_view other;
    std::string_view reason;
};

using K = Finding::Kind;
constexpr Exception kExceptions[] = {
    {"PriceMarketViewController", K::OutsideWindow, "marketTopView", "",
     "the market's top area is two points wider than the screen, its tiled picture running past the right edge"},
    {"PriceMarketViewController", K::TextCovered, "", "marketTopView",
     "the market's areas are built over its loading HUD when the reply comes; the HUD goes 1.5 s later"},
    {"TSRMeetViewController", K::TextCovered, "", "backTop",
     "the back-to-top button floats over both pages at a fixed place, and their rows scroll under it"},
    {"MarketTableViewController", K::TextCovered, "", "backTopButton",
     "the mall's three buttons float over the goods list at fixed places, and its rows scroll under them"},
    {"MarketTableViewController", K::TextCovered, "", "wishButton",
     "the mall's three buttons float over the goods list at fixed places, and its rows scroll under them"},
    {"MarketTableViewController", K::TextCovered, "", "basketButton",
     "the mall's three buttons float over the goods list at fixed places, and its rows scroll under them"},
    {"ComposeViewController", K::OutsideWindow, "composeTextView", "",
     "the text view reaches one point past each side of the screen, so that its border shows above and below only"},
    {"ComposeViewController", K::OutsideWindow, "composePhotos", "",
     "the photo grid reaches one point past each side of the screen, so that its border shows above and below only"},
    {"MyEmployeeViewController", K::OutsideWindow, "employeeSegment", "",
     "the segments reach three points past each side of the screen, so that their border shows above and below only"},
    {"TSRMeViewController", K::TextCut, "signLabel", "",
     "the signature has one line of 100 points beside its caption; a longer one is cut"},
    {"IWDiscoverViewController", K::OutsideWindow, "scrollView", "",
     "the discovery page's scrolling area is twice the screen's height, its timeline running past the bottom"},
    {"ChatViewController", K::TextCovered, "", "menu",
     "the row menu pops up over the rows above the pressed bubble"},
    {"TSRMyNameCardViewController", K::TextCovered, "", "loveNumberLabelInLoveIndexBtn",
     "the love value stands 37 points from the right edge of the love-index button, over the end of its centred "
     "title"},
    {"TSROthersUserNameCardViewController", K::TextCovered, "", "loveNumberLabelInLoveIndexBtn",
     "the love value stands 37 points from the right edge of the love-index button, over the end of its centred "
     "title"},
};

// Rounding of frames and of text measures: less than this is not seen.
constexpr double kSlack = 0.5;
// A view over a text covers it when they share at least this much each way.
constexpr double kCoverSlack = 1.0;

bool shown(const View* v) { return !v->isHidden() && v->alpha() >= 0.01; }

Rect inWindow(const View& v, const Rect& r) { return v.convertRectToView(r, nullptr); }
Rect inWindow(const View& v) { return inWindow(v, v.bounds()); }

std::string nameOf(const View& v) {
    return v.accessibilityIdentifier().empty() ? v.className() : v.accessibilityIdentifier();
}

std::string describeView(const View& v) {
    std::string out = v.className();
    if (!v.accessibilityIdentifier().empty()) out += "#" + v.accessibilityIdentifier();
    const auto texts = v.visibleTexts();
    if (!texts.empty()) out += " \"" + texts.front() + "\"";
    return out + " " + toString(inWindow(v));
}

// The class of the view controller whose view holds `v`.
std::string screenOf(const View& v) {
    for (const View* at = &v; at; at = at->superview())
        if (auto* controller = at->viewController()) return controller->className();
    return "window";
}

std::string points(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

bool truncates(LineBreakMode mode) {
    return mode == LineBreakMode::TruncateHead || mode == LineBreakMode::TruncateTail ||
           mode == LineBreakMode::TruncateMiddle || mode == LineBreakMode::Clip;
}

// A truncation the label's owner chose: the platform gives a label tail truncation and a
// button's title middle truncation by default.
bool truncationChosen(const Label& label) {
    const bool title = dynamic_cast<const Button*>(label.superview()) != nullptr;
    const LineBreakMode standard = title ? LineBreakMode::TruncateMiddle : LineBreakMode::TruncateTail;
    return truncates(label.lineBreakMode()) && label.lineBreakMode() != standard;
}

// The label's text laid out in its width: the size it takes with as many lines as it may have
// (`limit` 0: as many as it needs).
Size textSize(const Label& label, int limit) {
    TextLayoutOptions options;
    options.lineBreak = truncates(label.lineBreakMode()) ? LineBreakMode::WordWrap : label.lineBreakMode();
    options.numberOfLines = limit;
    options.lineSpacing = label.lineSpacing();
    const double width = label.numberOfLines() == 1 ? 0 : label.bounds().width();
    return TextMeasurer::current().measure(label.effectiveText(), label.font(), {width, 0}, options);
}

// Why the label's text does not fit its bounds (empty when it does): a line wider than the
// label, or more lines than its height holds. A truncation or a number of lines the label was
// given is meant.
std::string cutShort(const Label& label) {
    if (label.text().empty()) return {};
    if (truncationChosen(label)) return {};
    const Rect b = label.bounds();
    if (label.numberOfLines() == 1) {
        const double wants = textSize(label, 1).width;
        if (wants <= b.width() + kSlack) return {};
        return "wants " + points(wants) + " points of width";
    }
    // At least one line shows, however low the label.
    const double oneLine = TextMeasurer::current().lineHeight(label.font());
    const double wants = textSize(label, label.numberOfLines()).height;
    if (wants <= std::max(b.height(), oneLine) + kSlack) return {};
    return "wants " + points(wants) + " points of height";
}

// Where the label's text is drawn, in window coordinates.
Rect drawnText(const Label& label) {
    const Rect b = label.bounds();
    const Rect lines = label.textRectForBounds(b, label.numberOfLines());
    const double width = std::min(b.width(), textSize(label, label.numberOfLines()).width);
    double x = b.x();
    if (label.textAlignment() == TextAlignment::Center) x = b.midX() - width / 2;
    if (label.textAlignment() == TextAlignment::Right) x = b.maxX() - width;
    return inWindow(label, {x, lines.y(), width, lines.height()});
}

bool overlaps(const Rect& a, const Rect& b) {
    const Rect both = a.intersection(b);
    return a.intersects(b) && both.width() >= kCoverSlack && both.height() >= kCoverSlack;
}

// The first view in `v`'s subtree (itself first) that draws over `area`, clipped by `clip`.
const View* drawsOver(const View& v, const Rect& area, const Rect& clip) {
    if (!shown(&v)) return nullptr;
    const Rect own = inWindow(v).intersection(clip);
    if (v.backgroundColor().alpha() >= 0.01 && overlaps(own, area)) return &v;
    if (auto* image = dynamic_cast<const ImageView*>(&v); image && image->displayedImage() && overlaps(own, area))
        return &v;
    if (auto* label = dynamic_cast<const Label*>(&v); label && !label->text().empty()) {
        if (overlaps(drawnText(*label).intersection(clip), area)) return &v;
    }
    const Rect inner = v.clipsToBounds() ? own : clip;
    for (const auto& child : v.subviews())
        if (auto* hit = drawsOver(*child, area, inner)) return hit;
    return nullptr;
}

// The part of the label's text a person can see: inside the window, and, in a scroll view,
// where it shows its content (inside its insets, clear of the bars that float over it).
Rect seenText(const Label& label) {
    Rect seen = drawnText(label);
    if (auto* window = label.window()) seen = seen.intersection(window->bounds());
    for (const View* up = label.superview(); up && !seen.isEmpty(); up = up->superview()) {
        if (auto* scroll = dynamic_cast<const ScrollView*>(up)) {
            seen = seen.intersection(inWindow(*scroll, scroll->bounds().inset(scroll->contentInset())));
        }
        if (up->clipsToBounds()) seen = seen.intersection(inWindow(*up));
    }
    return seen;
}

// A view beside the label (a later sibling of it or of a view it lies in, or something in that
// sibling) that draws over its text.
std::optional<Finding> covered(const Label& label) {
    const Rect text = seenText(label);
    if (text.isEmpty()) return std::nullopt;
    const View* child = &label;
    for (const View* parent = label.superview(); parent; child = parent, parent = parent->superview()) {
        const auto siblings = parent->subviews();
        auto at = std::find_if(siblings.begin(), siblings.end(), [&](const auto& s) { return s.get() == child; });
        if (at == siblings.end()) continue;
        for (++at; at != siblings.end(); ++at) {
            const View& sibling = **at;
            // A layer over the whole container (a dialog's backdrop, a cover): it and what comes
            // after it lie over the screen.
            if (shown(&sibling) && sibling.frame().contains(parent->bounds())) break;
            const Rect clip = parent->clipsToBounds() ? inWindow(*parent) : Rect{-1e9, -1e9, 2e9, 2e9};
            if (drawsOver(sibling, text, clip))
                return Finding{Finding::Kind::TextCovered, screenOf(label), describeView(label), describeView(sibling),
                               nameOf(label), nameOf(sibling)};
        }
    }
    return std::nullopt;
}

// The label's text cut by a container that clips (a scroll view shows its content as it
// scrolls, which is no cut).
std::optional<Finding> clipped(const Label& label) {
    const Rect text = drawnText(label);
    for (const View* up = label.superview(); up; up = up->superview()) {
        if (dynamic_cast<const ScrollView*>(up)) return std::nullopt;
        if (!up->clipsToBounds()) continue;
        const Rect box = inWindow(*up);
        if (box.insetBy(-kSlack, -kSlack).contains(text)) continue;
        return Finding{Finding::Kind::TextCut, screenOf(label), describeView(label), "cut by " + describeView(*up),
                       nameOf(label), nameOf(*up)};
    }
    return std::nullopt;
}

bool inScrollContent(const View& v) {
    for (const View* up = v.superview(); up; up = up->superview())
        if (dynamic_cast<const ScrollView*>(up)) return true;
    return false;
}

// A view partly outside its window, whose container lies inside it (the container is the one
// out of place otherwise).
std::optional<Finding> outside(const View& v) {
    const Window* window = v.window();
    if (!window || &v == window || v.bounds().isEmpty() || inScrollContent(v)) return std::nullopt;
    const Rect room = window->bounds().insetBy(-kSlack, -kSlack);
    // A label shows its text: the rest of its frame is empty.
    auto* label = dynamic_cast<const Label*>(&v);
    if (room.contains(label ? drawnText(*label) : inWindow(v))) return std::nullopt;
    const View* parent = v.superview();
    if (parent && parent != window && !room.contains(inWindow(*parent))) return std::nullopt;
    return Finding{Finding::Kind::OutsideWindow, screenOf(v), describeView(v), "outside " + toString(window->bounds()),
                   nameOf(v), {}};
}

bool excepted(const Finding& f) {
    return std::any_of(std::begin(kExceptions), std::end(kExceptions), [&](const Exception& e) {
        return e.screen == f.screen && e.kind == f.kind && (e.view.empty() || e.view == f.viewName) &&
               (e.other.empty() || e.other == f.otherName);
    });
}

}  // namespace

std::string Finding::describe() const {
    const char* what = kind == Kind::TextCut       ? "text cut short"
                       : kind == Kind::TextCovered ? "text covered"
                                                   : "outside the window";
    return screen + ": " + what + ": " + view + (other.empty() ? "" : " (" + other + ")");
}

std::vector<Finding> sweep(const platform::testing::UiDriver& ui) {
    std::vector<Finding> out;
    const auto add = [&](std::optional<Finding> f) {
        if (f && !excepted(*f)) out.push_back(std::move(*f));
    };
    for (View* v : ui.all<View>()) {
        add(outside(*v));
        auto* label = dynamic_cast<const Label*>(v);
        if (!label || label->text().empty()) continue;
        if (const std::string why = cutShort(*label); !why.empty())
            add(Finding{Finding::Kind::TextCut, screenOf(*label), describeView(*label), why, nameOf(*label), {}});
        else
            add(clipped(*label));
        add(covered(*label));
    }
    return out;
}

}  // namespace driver::ScreenSweep
