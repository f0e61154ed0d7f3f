#pragma once

#include <set>
#include <string>
#include <vector>

namespace platform::testing {
class UiDriver;
}

namespace driver {

// What a person would see wrong on the screen on show, looked for all at once: a text cut short
// (a label's or a button's title that does not fit its frame, unless the label was given a
// truncating or clipping line-break mode, or a number of lines it may not pass, or a text cut by
// a container that clips), a text covered by a view that stands beside it in the tree (a later
// sibling of the text or of a view it lies in, or something inside that sibling, drawing over
// it; a sibling that covers its whole container is a layer over the screen, a dialog's backdrop
// or a cover, and it and the siblings after it are left alone), and a view partly outside its
// window (a label by its text; views in a scroll view's content are the scroll view's to place).
// Only what a person can see counts, by the UI driver's rule; text in a scroll view counts where
// the scroll view shows its content. Findings that the screen's own frames cause stand in one
// table with the reason (ScreenSweep.cpp); they are not reported. Main thread.
namespace ScreenSweep {

struct Finding {
    enum class Kind { TextCut, TextCovered, OutsideWindow };
    Kind kind;
    // The screen the view belongs to: the class of the view controller whose view holds it
    // ("window" for a view of none, an alert's board).
    std::string screen;
    // The view ("Label#priceLabel "￥12.00" {x, y, w, h}") and, for a covered text, the view
    // over it; for a cut text, how much room it wants.
    std::string view;
    std::string other;
    // The ids of the view and of the view over it, else their class names (what the table of
    // exceptions names).
    std::string viewName;
    std::string otherName;
    // The line a transcript shows.
    std::string describe() const;
};

// The findings on the visible windows, in tree order, less the table's exceptions.
std::vector<Finding> sweep(const platform::testing::UiDriver& ui);

// The classes of the view controllers whose views are on show: the screens a sweep now covers.
std::set<std::string> screensOnShow(const platform::testing::UiDriver& ui);

}  // namespace ScreenSweep

}  // namespace driver
