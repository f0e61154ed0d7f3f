/*
 * Lays out, animates and draws a bubble around a small table of checkbox rows, and passes the
 * ticked choice to dreamListRequest_. show puts the popover into a full-screen button on the key
 * window, and dismiss takes that button out again. A tick runs through addAction to the request; a
 * successful reply arrives in updateDreamListSettingWithResultBody, which raises the alert and
 * tells the delegate, and the alert's button leads to dismiss.
 */
#include "unreached/PopoverView.h"

#include "core/ReplyCode.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Json.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/Window.h"

#include <algorithm>

using platform::ui::Color;
using platform::ui::Point;
using platform::ui::Rect;

namespace {

// The position in kChoices is also the row number, the button's tag and the place in addAction's
// list of flags, so its order must match isAny_, isFriend_, isOwn_.
struct Choice {
    const char* text;
    const char* flag;
};
constexpr Choice kChoices[] = {{"任何人可见", "0"}, {"互粉好友可见", "1"}, {"仅自己可见", "2"}};

// Shared by the cell backgrounds and the fill in drawRect, so the rows blend into the bubble.
const Color kRowColor = Color::rgb255(245, 245, 245);

std::shared_ptr<platform::ui::Image> boxImage(bool ticked) {
    return platform::ui::Image::named(ticked ? "sarolet_dreamList_tbox.png" : "sarolet_dreamList_box.png");
}

}  // namespace

PopoverView::PopoverView(const Rect& frame) : platform::ui::View(frame) {
    setBackgroundColor(Color::clear());
}

std::shared_ptr<PopoverView> PopoverView::create(Point showPoint, std::vector<std::string> titles,
                                                 std::vector<std::string> images) {
    auto popover = std::make_shared<PopoverView>();
    popover->showPoint_ = showPoint;
    popover->titleArray_ = std::move(titles);
    popover->imageArray_ = std::move(images);
    // The frame is worked out from the point, titles and images set above, and tableView() takes
    // its size from the frame when it first makes the table, so these steps must keep their order.
    popover->setFrame(popover->getViewFrame());
    popover->dreamListRequest_ = std::make_shared<TSRSquareHttpRequest>();
    popover->dreamListRequest_->setDelegate(popover.get());
    popover->addSubview(popover->tableView().sharedView());
    popover->setAccessibilityIdentifier("popoverView");
    return popover;
}

Rect PopoverView::getViewFrame() const {
    // Three titles give 3 * 40 + 12 = 132 points: the table starts at 12, and its 120 points hold
    // the three rows exactly, which matters because it doesn't scroll.
    const double height = kRowHeight * double(titleArray_.size()) + 12;
    double widest = 0;
    for (const auto& title : titleArray_) {
        widest = std::max(widest, platform::ui::measureText(title, platform::ui::Font::systemFont(16), {300, 100},
                                                            platform::ui::LineBreakMode::CharWrap)
                                      .width);
    }
    const double width = widest + (imageArray_.size() == titleArray_.size() ? 135 : 50);
    const double screenWidth = platform::ui::Screen::main().bounds().width();
    // Centred on the anchor, then pushed inside the margins. On a screen 320 wide with a width of
    // 200, an anchor at x = 30 gives -70 and so 5; one at 300 gives 200, whose right edge 400
    // passes 315, and so 115. The right-hand test comes last, so it wins when the bubble is too
    // wide for both.
    double x = showPoint_.x - width / 2;
    if (x < kMargin) x = kMargin;
    if (x + width > screenWidth - kMargin) x = screenWidth - kMargin - width;
    return Rect(x, showPoint_.y, width, height);
}

platform::ui::TableView& PopoverView::tableView() {
    if (!tableView_) {
        const Rect f = frame();
        tableView_ = std::make_shared<platform::ui::TableView>(Rect(2, 12, f.width() - 4, f.height() - 12));
        tableView_->setScrollEnabled(false);
        tableView_->setBounces(false);
        tableView_->setAlwaysBounceVertical(false);
        tableView_->setAlwaysBounceHorizontal(false);
        tableView_->setShowsVerticalScrollIndicator(false);
        tableView_->setShowsHorizontalScrollIndicator(false);
        tableView_->setBackgroundColor(Color::clear());
        tableView_->setDataSource(static_cast<platform::ui::TableViewDataSource*>(this));
        tableView_->setDelegate(static_cast<platform::ui::TableViewDelegate*>(this));
    }
    return *tableView_;
}

// Null for a row outside 0 to 2 and for one whose cell hasn't been made yet, so callers test the
// result.
platform::ui::Button* PopoverView::checkbox(int row) const {
    switch (row) {
    case 0: return btn_.get();
    case 1: return btn1_.get();
    case 2: return btn2_.get();
    default: return nullptr;
    }
}

int PopoverView::tableViewNumberOfRowsInSection(platform::ui::TableView&, int) { return int(titleArray_.size()); }

std::shared_ptr<platform::ui::TableViewCell> PopoverView::tableViewCellForRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath& indexPath) {
    // A cell of its own for each row: the checkbox it holds is the row's.
    auto cell = std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCellStyle::Default, "cell");
    auto background = std::make_shared<platform::ui::View>();
    background->setBackgroundColor(kRowColor);
    cell->setBackgroundView(background);
    const int row = indexPath.row;
    // Rows past the third get only the background, as kChoices has no entry for them. The wording
    // below comes from kChoices too; the titles given to create settle just the row count and the
    // width.
    if (row < 0 || row > 2) return cell;
    auto label = std::make_shared<platform::ui::Label>(Rect(5, 10, 90, 15));
    label->setFont(platform::ui::Font::systemFont(11));
    label->setTextColor(Color::black());
    label->setText(kChoices[row].text);
    auto box = std::make_shared<platform::ui::Button>(Rect(120, 5, 30, 30));
    // flag_ is read while the cell is made, so a later setFlag doesn't change a box that already
    // exists.
    box->setImage(boxImage(flag_ == kChoices[row].flag));
    box->setTag(row);
    box->addTarget(this, &PopoverView::addAction, platform::ui::ControlEvent::TouchDown);
    box->setAccessibilityIdentifier(std::string("checkbox") + std::to_string(row));
    cell->contentView()->addSubview(label);
    cell->contentView()->addSubview(box);
    (row == 0 ? btn_ : row == 1 ? btn1_ : btn2_) = box;
    return cell;
}

void PopoverView::addAction(platform::ui::Button& sender) {
    const int k = sender.tag();
    if (k < 0 || k > 2) return;
    bool* flags[] = {&isAny_, &isFriend_, &isOwn_};
    // A tap on a choice whose flag is already true clears it and sends nothing.
    if (*flags[k]) {
        sender.setImage(boxImage(false));
        *flags[k] = false;
        return;
    }
    // From here exactly one flag ends up true, and the pictures change without waiting for the
    // reply.
    sender.setImage(boxImage(true));
    for (int i = 0; i < 3; ++i) *flags[i] = i == k;
    dreamListRequest_->updateDreamListSettingWithUserId(TSRSystemInfoTool::getUserId(), kChoices[k].flag);
    for (int i = 0; i < 3; ++i) {
        if (i == k) continue;
        if (auto* other = checkbox(i)) other->setImage(boxImage(false));
    }
}

bool PopoverView::respondsTo(TSRSquareHttpRequestDelegate::Method m) const {
    using M = TSRSquareHttpRequestDelegate::Method;
    return m == M::UpdateDreamListSettingWithResultBody || m == M::UpdateDreamListSettingFailed;
}

void PopoverView::updateDreamListSettingWithResultBody(const nlohmann::json& body, const std::string& visibleFlag) {
    if (!replySucceeded(body)) return;
    platform::ui::AlertView::create("提示", "梦想清单设置成功", this, std::string("确定"))->show();
    if (auto d = delegate_.lock()) d->updateLatestVisibleFlag(visibleFlag);
}

void PopoverView::alertViewClickedButtonAtIndex(platform::ui::AlertView&, int buttonIndex) {
    if (buttonIndex == 0) dismiss(true);
}

void PopoverView::tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table,
                                                   const platform::ui::IndexPath& indexPath) {
    // A selected row reports its number and closes the popover; no visibility is sent on this
    // path.
    table.deselectRowAtIndexPath(indexPath, false);
    if (selectRowAtIndex_) selectRowAtIndex_(indexPath.row);
    dismiss(true);
}

void PopoverView::show() {
    auto* window = platform::ui::Application::shared().keyWindow();
    if (!window) return;
    auto holder = std::make_shared<platform::ui::Button>(platform::ui::Screen::main().bounds());
    holder->setBackgroundColor(Color::clear());
    holder->addTarget(this, static_cast<void (PopoverView::*)()>(&PopoverView::dismiss),
                      platform::ui::ControlEvent::TouchUpInside);
    holder->setAccessibilityIdentifier("handerView");
    holder->addSubview(sharedView());
    window->addSubview(holder);
    handerView_ = holder;

    const Point arrow = holder->convertPointToView(showPoint_, this);
    // The anchor point is a fraction of the popover's size, so the scaling grows out of the
    // arrow's tip. With the frame at x = 115, a width of 200 and the tip at 300, it is 185 / 200 =
    // 0.925 across and 0 down. The frame is set again after this change and before the scale is
    // applied.
    layer()->setAnchorPoint({arrow.x / frame().width(), arrow.y / frame().height()});
    setFrame(getViewFrame());
    setAlpha(0);
    setUserInteractionEnabled(false);
    setTransform(platform::ui::AffineTransform::scale(0.1, 0.1));
    std::weak_ptr<platform::ui::View> weak = sharedView();
    // Two stages: from a tenth of the size to slightly over full size, then back to exactly full.
    // Touches stay off until the second ends. The later steps hold the view weakly, since it may
    // be gone by then.
    platform::ui::View::animate(
        0.08, 0, 0,
        [this] {
            setTransform(platform::ui::AffineTransform::scale(1.05, 1.05));
            setAlpha(1);
        },
        [weak](bool) {
            platform::ui::View::animate(
                0.08,
                [weak] {
                    if (auto v = weak.lock()) v->setTransform(platform::ui::AffineTransform());
                },
                [weak](bool) {
                    if (auto v = weak.lock()) v->setUserInteractionEnabled(true);
                });
        });
}

void PopoverView::dismiss(bool animated) {
    // The weak pointer is empty before show and once the button has been released, so a call at
    // either time does nothing.
    auto holder = handerView_.lock();
    if (!holder) return;
    if (!animated) {
        holder->removeFromSuperview();
        return;
    }
    // The completion owns the button, which in turn holds the popover, so both outlast the
    // animation.
    platform::ui::View::animate(
        0.3,
        [this] {
            setTransform(platform::ui::AffineTransform::scale(0.1, 0.1));
            setAlpha(0);
        },
        [holder](bool) { holder->removeFromSuperview(); });
}

void PopoverView::drawRect(platform::ui::GraphicsContext& context, const Rect&) {
    // The arrow follows the real anchor even where getViewFrame moved the bubble sideways: the tip
    // is brought into the popover's own coordinates, and the arrow's base runs from 10 points left
    // of it to 10 points right.
    Point p = showPoint_;
    if (auto holder = handerView_.lock()) p = holder->convertPointToView(showPoint_, this);
    const Rect b = bounds();
    const Rect body(0, kArrowHeight, b.width(), b.height() - kArrowHeight);
    platform::ui::Path path;
    path.moveTo({body.minX(), body.minY()});
    path.lineTo({p.x - 10, kArrowHeight});
    path.curveTo({p.x - 4, kArrowHeight}, p, p);
    path.curveTo(p, {p.x + 4, kArrowHeight}, {p.x + 10, kArrowHeight});
    path.lineTo({body.maxX(), body.minY()});
    path.lineTo({body.maxX(), body.maxY()});
    path.lineTo({body.minX(), body.maxY()});
    context.fill(path, kRowColor);
    // Closing the outline adds the left edge, from the bottom corner back to the start, so the
    // border runs all the way round.
    path.close();
    context.stroke(path, borderColor_, 1);
}
