#include "tools/driver/ScreenSweep.h"

#include "platform/testing/UiDriver.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TextInput.h"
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

constexpr std::string_view kMeetPages =
    "the meet tab's two pages take the screen's whole height as it loads under the see-through bar; the bar turns "
    "opaque as the screen appears and the screen moves below it, the pages' feet past the bottom (the lists end "
    "above it)";
constexpr std::string_view kBankCardBoxes =
    "the two boxes reach one point past each side of the screen, so that only their top and bottom edges show";
constexpr std::string_view kWithdrawalReason =
    "a rejected withdrawal's reason has one line of half the row, less 22 points (the wallet's last withdrawals and "
    "the list of them share the row)";
constexpr Exception kExceptions[] = {
    {"PriceMarketViewController", K::OutsideWindow, "marketTopView", "",
     "the market's top area is two points wider than the screen, its tiled picture running past the right edge"},
    {"PriceMarketViewController", K::TextCovered, "", "marketTopView",
     "the market's areas are built over its loading HUD when the reply comes; the HUD goes 1.5 s later"},
    {"TSRMeetViewController", K::OutsideWindow, "feedPage", "", kMeetPages},
    {"TSRMeetViewController", K::OutsideWindow, "meetPage", "", kMeetPages},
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
    {"RegViewController", K::OutsideWindow, "regView", "",
     "the registration moves up by one or two steps while a lower field is edited, above the keyboard"},
    {"RegViewController", K::TextCovered, "", "l_timeButton",
     "the code button stands over the right end of the mobile field, where the field's clear mark shows"},
    {"TSRForgetPassWordViewController", K::TextCovered, "", "getCodeButton",
     "the code button's top is 35 points above the mobile field's bottom, so it overlaps the right end of that field, "
     "where the field's clear mark shows"},
    {"TSRFriendsGardenViewController", K::TextCovered, "friendsNickNameLabel", "friendsHeadImageView",
     "the avatar (W/35 from the left, W/9 wide) is added after the name, which is centred in W/4 from "
     "W/35 + W/19 + 7: on a 320-point screen a name of five characters starts 1.7 points left of the avatar's right "
     "edge"},
    {"RegViewController", K::TextCovered, "", "noticeStar",
     "the star stands over the start of the safety notice, 6 points left of it and 3 points below its top"},
    {"RegViewController", K::TextCovered, "", "regBtn",
     "the register button stands 86 points above the bottom: on a 480-point screen that is over the notice under "
     "the inviter field"},
    {"TSRPersonInfoViewController", K::OutsideWindow, "View", "",
     "the form slides up over the keyboard while a lower row is edited"},
    {"TSRPersonInfoViewController", K::TextCovered, "", "NavigationBar",
     "the form slides up over the keyboard while a lower row is edited, its upper rows under the bar"},
    {"TSRPersonInfoViewController", K::TextCovered, "", "TSLocateView",
     "the region wheels rise from the bottom over the form's lower rows"},
    {"TSRPersonInfoViewController", K::TextCovered, "", "IndustryView",
     "the industry wheel rises from the bottom over the form's lower rows"},
    {"TSRPayApplyViewController", K::OutsideWindow, "View", "",
     "the application form's whole view moves up by 100 points while its price is edited"},
    {"TSRPayApplyViewController", K::TextCovered, "", "NavigationBar",
     "the application form's whole view moves up by 100 points while its price is edited, its top under the bar"},
    {"TSRUpLoadMallViewController", K::OutsideWindow, "View", "",
     "the merchant form's view moves up by 200 points while its introduction is edited"},
    {"TSRUpLoadMallViewController", K::TextCovered, "", "NavigationBar",
     "the merchant form's view moves up by 200 points while its introduction is edited, its top under the bar"},
    {"TSRBankCardViewController", K::OutsideWindow, "alipayAccountBox", "", kBankCardBoxes},
    {"TSRBankCardViewController", K::OutsideWindow, "alipayRealNameBox", "", kBankCardBoxes},
    {"TSRBlockedListViewController", K::TextCovered, "", "blockedListTableView",
     "the table is added after the empty list's hint, so a row covers it"},
    {"TSRTabBarViewController", K::TextCovered, "", "closeBtn",
     "the purchase dialog's title spans the dialog's width from 10 points in, centred, and its close mark stands "
     "in the top right corner: on a 320-point screen a long title reaches under it"},
    {"TSRWishBottleViewController", K::TextCut, "bottleContent", "",
     "a bottle's text has one line in its row"},
    {"TSRWithdrawDepositViewController", K::TextCut, "reasonLabel", "", kWithdrawalReason},
    {"TSRDepositListViewController", K::TextCut, "reasonLabel", "", kWithdrawalReason},
    {"MyEmployeeViewController", K::TextCovered, "", "employeeSegment",
     "the employees' screen builds its views over the loading HUD it shows first"},
    {"MyEmployeeViewController", K::TextCovered, "", "myWorkerView",
     "the employees' screen builds its views over the loading HUD it shows first"},
    {"window", K::OutsideWindow, "settingTableView", "",
     "the messages tab's and the name card's drop-down menus start 162 points from the left edge and are as wide as "
     "the screen"},
    {"TSRSaroLetTableViewController", K::TextCovered, "", "indexCharacterLabel",
     "the letter of the index under the finger shows large in the middle of the list, over its rows"},
    {"TSRDreamsViewController", K::TextCut, "scoreSubCaption", "",
     "the score bar's sub-caption, 64 points wide, lies in caption layers of 24 x 20 points that clip"},
    {"TSRDreamsViewController", K::TextCut, "scoreCaption", "",
     "the score bar's pink copy of its captions is cut at the fill line, the white copy showing below it"},
    {"TSRDreamsViewController", K::TextCovered, "scoreCaption", "",
     "the score bar's sub-caption starts 14 points down, over the foot of its caption, and the pink copy lies over "
     "the white"},
    {"window", K::OutsideWindow, "popoverView", "",
     "the visibility popover always opens below its anchor, however near the bottom"},
    {"ImageCropperViewController", K::OutsideWindow, "ImageView", "",
     "the picture fills the crop frame and may reach past the screen, to be moved under the frame"},
    {"IWDiscoverViewController", K::OutsideWindow, "scrollView", "",
     "the discovery page's scrolling area is twice the screen's height, its timeline running past the bottom"},
    {"ChatViewController", K::TextCovered, "", "menu",
     "the row menu pops up over the rows above the pressed bubble"},
    {"MyEmployeeViewController", K::OutsideWindow, "workView", "",
     "the boss's fawn overlay is as high as the screen from the top of the view, which lies below the bar; it only "
     "dims, its buttons high in it"},
    {"MyEmployeeViewController", K::OutsideWindow, "bossView", "",
     "the boss panel is 160 points high, 25 points into the boss area below the segments: on a 480-point screen it "
     "ends 3 points past the bottom"},
    {"TSRAppointStatusViewController", K::OutsideWindow, "replyDimView", "",
     "the comment bar's dim view is as high as the screen from the top of the detail's view, which lies below the "
     "bar; it only dims"},
    {"TSRDreamListViewController", K::OutsideWindow, "userDreamListTableView", "",
     "the dream page's list is 150 points taller than the screen, so that a row being edited can rise above the "
     "keyboard"},
    {"TSRAllWebSearchViewController", K::OutsideWindow, "myTableView", "",
     "the search page's list starts 123 points down and is only 43 points shorter than the view; its rows are empty"},
    {"TSRUserSearchInSystemViewController", K::TextCut, "industry", "",
     "a found user's industry has one line of a third of the screen's width, and a longer one ends in an ellipsis"},
    {"TSRSaroLetTableViewController", K::TextCut, "conversationDetail", "",
     "the last message has one 20-point line in its row: a longer message shows its first line, and an emoji in "
     "it, a square 1.25 times the line's height, stands about a point past the label's top and foot, whole"},
    {"TSRDreamsViewController", K::TextCovered, "", "rowFrame",
     "each wish row's frame picture lies over the whole row, above its texts; it is clear inside its border"},
    {"TSRDreamsViewController", K::TextCovered, "deleteHint", "myDreamListTableView",
     "the list ends a quarter row above the bottom and the hint starts 25 points above it: on a 480-point screen "
     "the lowest row reaches 6 points into the hint's line"},
    {"TSRCodeViewController", K::TextCovered, "", "buttonContainerView",
     "the scanner's overlay starts 64 points down its page, laid out for a see-through bar; opened below an opaque "
     "bar on a 480-point screen, its link to the own QR code falls under the mode bar"},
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

// A list or a wheel: its content moves under its bounds, cut at its edges as it goes.
bool scrolls(const View* v) { return dynamic_cast<const ScrollView*>(v) || dynamic_cast<const PickerView*>(v); }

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
// label, or more lines than its height holds. A truncation the label's owner chose is meant, and
// so is a number of lines it set (the text ends after them, but they must fit).
std::string cutShort(const Label& label) {
    if (label.text().empty() || label.truncationChosen()) return {};
    const Rect b = label.bounds();
    if (label.numberOfLines() == 1) {
        if (label.lineLimitChosen()) return {};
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
        } else if (scrolls(up)) {
            seen = seen.intersection(inWindow(*up));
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

bool inScrollContent(const View& v) {
    for (const View* up = v.superview(); up; up = up->superview())
        if (scrolls(up)) return true;
    return false;
}

// The label's text cut by a container that clips (a list or a wheel shows its content as it
// scrolls, which is no cut).
std::optional<Finding> clipped(const Label& label) {
    if (inScrollContent(label)) return std::nullopt;
    const Rect text = drawnText(label);
    for (const View* up = label.superview(); up; up = up->superview()) {
        if (!up->clipsToBounds()) continue;
        const Rect box = inWindow(*up);
        if (box.insetBy(-kSlack, -kSlack).contains(text)) continue;
        return Finding{Finding::Kind::TextCut, screenOf(label), describeView(label), "cut by " + describeView(*up),
                       nameOf(label), nameOf(*up)};
    }
    return std::nullopt;
}


// The view draws something of its own a person could miss: a colour, a border, a picture, a
// text or a field; a clear container or a transparent button does not.
bool draws(const View& v) {
    if (v.backgroundColor().alpha() >= 0.01 || v.layer()->borderWidth() > 0) return true;
    if (auto* image = dynamic_cast<const ImageView*>(&v)) return image->displayedImage() != nullptr;
    if (auto* label = dynamic_cast<const Label*>(&v)) return !label->text().empty();
    return dynamic_cast<const TextInput*>(&v) != nullptr;
}

// Where the view draws, in window coordinates: a label its text, the rest all of its bounds; cut
// to the views it lies in that clip.
Rect drawnArea(const View& v) {
    auto* label = dynamic_cast<const Label*>(&v);
    Rect area = label ? drawnText(*label) : inWindow(v);
    for (const View* up = v.superview(); up && !area.isEmpty(); up = up->superview())
        if (up->clipsToBounds()) area = area.intersection(inWindow(*up));
    return area;
}

// A view that draws partly outside its window, unless a view it lies in that draws is out too
// (that one is the view out of place).
std::optional<Finding> outside(const View& v) {
    const Window* window = v.window();
    if (!window || &v == window || v.bounds().isEmpty() || inScrollContent(v) || !draws(v)) return std::nullopt;
    const Rect room = window->bounds().insetBy(-kSlack, -kSlack);
    if (room.contains(drawnArea(v))) return std::nullopt;
    for (const View* up = v.superview(); up && up != window; up = up->superview())
        if (draws(*up) && !up->bounds().isEmpty() && !room.contains(drawnArea(*up))) return std::nullopt;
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

// Whether a screen on show slides in or out: until its transition ends the screens it passes lie
// over each other (a reply that pops a screen comes at the end of a step that moved the clock),
// and the next step sweeps them at rest.
bool transitionOnShow(const platform::testing::UiDriver& ui) {
    for (View* v : ui.all<View>()) {
        auto* controller = v->viewController();
        if (!controller) continue;
        auto* nav = dynamic_cast<platform::ui::NavigationController*>(controller);
        if (!nav) nav = controller->navigationController();
        if (nav && nav->isTransitioning()) return true;
    }
    return false;
}

std::vector<Finding> sweep(const platform::testing::UiDriver& ui) {
    std::vector<Finding> out;
    const auto add = [&](std::optional<Finding> f) {
        if (f && !excepted(*f)) out.push_back(std::move(*f));
    };
    const bool sliding = transitionOnShow(ui);
    for (View* v : ui.all<View>()) {
        add(outside(*v));
        auto* label = dynamic_cast<const Label*>(v);
        if (!label || label->text().empty()) continue;
        if (const std::string why = cutShort(*label); !why.empty())
            add(Finding{Finding::Kind::TextCut, screenOf(*label), describeView(*label), why, nameOf(*label), {}});
        else
            add(clipped(*label));
        if (!sliding) add(covered(*label));
    }
    return out;
}

std::set<std::string> screensOnShow(const platform::testing::UiDriver& ui) {
    std::set<std::string> out;
    for (View* v : ui.all<View>())
        if (auto* controller = v->viewController()) out.insert(controller->className());
    return out;
}

}  // namespace driver::ScreenSweep
