/*
 * Builds a table row from a content view with optional labels and image, plus extra views placed
 * on the cell itself, and keeps their frames, selection look and separator in step. Changes that
 * move things call setNeedsLayout(), and layoutSubviews() then works out the geometry from the
 * bounds, the accessory width and the delete button's width. The selected and highlighted flags
 * both feed applySelectionAppearance(), which takes background colours away under the content view
 * and later puts them back. Without an accessory view, drawRect() paints the accessory mark in the
 * strip that layout leaves free beside the content view.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/ui/Image.h"
#include "platform/ui/TableView.h"

#include <algorithm>

namespace platform::ui {

// The content view and separator layer are made here, so the other methods use them without a null
// test. The 320 by 44 frame is a starting size; layoutSubviews() works from whatever the bounds
// are later.
TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect{0, 0, 320, 44}), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {
    setBackgroundColor(Color::white());
    contentView_ = std::make_shared<View>(bounds());
    contentView_->setAccessibilityIdentifier("contentView");
    addSubview(contentView_);
    separatorLayer_ = std::make_shared<Layer>();
    separatorLayer_->setHidden(true);
    layer()->addSublayer(separatorLayer_);
}

Label* TableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = std::make_shared<Label>();
        // The sizes come out as 12 for Value2, 17 for Value1 (18 here, replaced on the next line)
        // and 18 for Default and Subtitle.
        textLabel_->setFont(Font::systemFont(style_ == TableViewCellStyle::Value2 ? 12 : 18));
        if (style_ == TableViewCellStyle::Value1) textLabel_->setFont(Font::systemFont(17));
        if (style_ == TableViewCellStyle::Value2) textLabel_->setTextAlignment(TextAlignment::Right);
        textLabel_->setAccessibilityIdentifier("textLabel");
        contentView_->addSubview(textLabel_);
        setNeedsLayout();
    }
    return textLabel_.get();
}

Label* TableViewCell::detailTextLabel() {
    if (style_ == TableViewCellStyle::Default) return nullptr;
    if (!detailLabel_) {
        detailLabel_ = std::make_shared<Label>();
        switch (style_) {
        case TableViewCellStyle::Subtitle: detailLabel_->setFont(Font::systemFont(12)); break;
        case TableViewCellStyle::Value1:
            detailLabel_->setFont(Font::systemFont(17));
            detailLabel_->setTextColor(Color::grey(0.56));
            detailLabel_->setTextAlignment(TextAlignment::Right);
            break;
        // Value2 lands here, since Default has already returned above.
        default: detailLabel_->setFont(Font::systemFont(15)); break;
        }
        detailLabel_->setAccessibilityIdentifier("detailTextLabel");
        contentView_->addSubview(detailLabel_);
        setNeedsLayout();
    }
    return detailLabel_.get();
}

// Asking is enough to create the view. Until it has an image, layout gives it no size and the text
// does not move over.
ImageView* TableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = std::make_shared<ImageView>();
        imageView_->setAccessibilityIdentifier("imageView");
        contentView_->addSubview(imageView_);
        setNeedsLayout();
    }
    return imageView_.get();
}

// The type decides both the width kept free, hence the layout, and the mark drawRect() paints,
// hence the redraw.
void TableViewCell::setAccessoryType(TableViewCellAccessoryType t) {
    accessoryType_ = t;
    setNeedsLayout();
    setNeedsDisplay();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> v) {
    // The superview test leaves a view alone if it has meanwhile been moved to another parent.
    if (accessoryView_ && accessoryView_->superview() == this) accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(v);
    if (accessoryView_) addSubview(accessoryView_);
    setNeedsLayout();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> v) {
    if (backgroundView_ && backgroundView_->superview() == this) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(v);
    // Index 0 puts it behind the content view and behind a selected background, which goes in
    // directly below the content view.
    if (backgroundView_) insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

// The view is not added here: applySelectionAppearance() inserts it if the selection look is on,
// and otherwise it waits for the next selection.
void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> v) {
    if (selectedBackgroundView_ && selectedBackgroundView_->superview() == this) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(v);
    applySelectionAppearance();
}

TableView* TableViewCell::tableView() const {
    for (View* v = superview(); v; v = v->superview())
        if (auto* t = dynamic_cast<TableView*>(v)) return t;
    return nullptr;
}

// Selection and highlight are combined, so clearing one while the other is set keeps the selected
// look.
void TableViewCell::setSelected(bool s, bool) {
    selected_ = s;
    applySelectionAppearance();
}

void TableViewCell::setHighlighted(bool h, bool) {
    highlighted_ = h;
    applySelectionAppearance();
}

// Leaving editing also takes away a delete button that is showing.
void TableViewCell::setEditing(bool e, bool) {
    editing_ = e;
    if (!e) hideDeleteConfirmation();
    setNeedsLayout();
}

namespace {
// Walks the tree below `v`, leaving `v` itself alone, and notes each colour before clearing it.
// Views that are already clear are skipped. The references are weak, so a subview removed while
// the row is selected is not kept alive by this list.
void collectBackgrounds(View* v, std::vector<std::pair<std::weak_ptr<Responder>, Color>>& out) {
    for (auto& s : v->subviews()) {
        if (!s->backgroundColor().isClear()) {
            out.emplace_back(s->weak_from_this(), s->backgroundColor());
            s->setBackgroundColor(Color::clear());
        }
        collectBackgrounds(s.get(), out);
    }
}
}  // namespace

void TableViewCell::applySelectionAppearance() {
    bool on = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
    View* bg = selectedBackgroundView_.get();
    if (on) {
        if (!bg) {
            if (!defaultSelectedBackground_) {
                defaultSelectedBackground_ = std::make_shared<View>();
                defaultSelectedBackground_->setBackgroundColor(Color::grey(0.85));
            }
            bg = defaultSelectedBackground_.get();
        }
        if (bg->superview() != this) {
            std::shared_ptr<View> keep = bg->sharedView();
            insertSubviewBelow(keep, contentView_.get());
        }
        bg->setFrame(bounds());
        // A highlight followed by a selection runs this branch twice. Colours recorded on the
        // first pass are kept until the look goes off; if it found none, the next pass looks
        // again.
        if (clearedBackgrounds_.empty()) collectBackgrounds(contentView_.get(), clearedBackgrounds_);
    } else {
        if (selectedBackgroundView_ && selectedBackgroundView_->superview() == this) selectedBackgroundView_->removeFromSuperview();
        if (defaultSelectedBackground_ && defaultSelectedBackground_->superview() == this)
            defaultSelectedBackground_->removeFromSuperview();
        // Subviews destroyed since the colours were taken fail the lock and are skipped.
        for (auto& [weak, color] : clearedBackgrounds_)
            if (auto v = std::dynamic_pointer_cast<View>(weak.lock())) v->setBackgroundColor(color);
        // An empty list is what lets the next selection collect colours again.
        clearedBackgrounds_.clear();
    }
    if (textLabel_) textLabel_->setHighlighted(on);
    if (detailLabel_) detailLabel_->setHighlighted(on);
    setNeedsDisplay();
}

double TableViewCell::accessoryWidth() const {
    // 15 is the margin right of the view, the same as in layoutSubviews(), and 10 the gap to the
    // content. A view 20 wide reserves 45: in a 320 cell the content ends at 275 and the view
    // starts at 285.
    if (accessoryView_) return accessoryView_->frame().width() + 15 + 10;
    switch (accessoryType_) {
    case TableViewCellAccessoryType::None: return 0;
    case TableViewCellAccessoryType::DisclosureIndicator: return 33;
    case TableViewCellAccessoryType::Checkmark: return 39;
    default: return 47;
    }
}

void TableViewCell::layoutSubviews() {
    Rect b = bounds();
    double deleteWidth = deleteButton_ ? deleteButton_->frame().width() : 0;
    if (backgroundView_) backgroundView_->setFrame(b);
    if (selectedBackgroundView_ && selectedBackgroundView_->superview() == this) selectedBackgroundView_->setFrame(b);
    if (defaultSelectedBackground_ && defaultSelectedBackground_->superview() == this) defaultSelectedBackground_->setFrame(b);
    double acc = accessoryWidth();
    const double contentHeight = separatorVisible_ ? std::max(0.0, b.height() - kSeparatorHeight) : b.height();
    // A delete button shifts the content left by its width without narrowing it. With a 320 cell,
    // an 82 button and a disclosure indicator, the content starts at -82 and is 287 wide, while
    // the button covers 238 to 320.
    Rect content{-deleteWidth, 0, std::max(0.0, b.width() - acc), contentHeight};
    contentView_->setFrame(content);
    layoutSeparator();
    if (accessoryView_) {
        Rect f = accessoryView_->frame();
        accessoryView_->setFrame({b.width() - 15 - f.width() - deleteWidth, (b.height() - f.height()) / 2, f.width(), f.height()});
    }
    if (deleteButton_) deleteButton_->setFrame({b.width() - deleteWidth, 0, deleteWidth, b.height()});

    // From here on, positions are in the content view's coordinates, so the delete shift is not
    // applied again. Indentation level 2 at width 10 starts the row at 35.
    double x = 15 + indentationLevel_ * indentationWidth_;
    double w = content.width();
    if (imageView_ && imageView_->image()) {
        Size s = imageView_->image()->size();
        imageView_->setFrame({x, (contentHeight - s.height) / 2, s.width, s.height});
        // Text starts 15 after the image: with no indentation and an image 30 wide, at 60.
        x = imageView_->frame().maxX() + 15;
    } else if (imageView_) {
        imageView_->setFrame({x, contentHeight / 2, 0, 0});
    }
    double right = w - 15;
    switch (style_) {
    case TableViewCellStyle::Default:
        if (textLabel_) textLabel_->setFrame({x, 0, std::max(0.0, right - x), contentHeight});
        break;
    case TableViewCellStyle::Subtitle: {
        double th = textLabel_ ? textLabel_->sizeThatFits({}).height : 0;
        double dh = detailLabel_ ? detailLabel_->sizeThatFits({}).height : 0;
        // Both labels are centred as one block. For a height of 44 with labels 22 and 15 high, the
        // title starts at 3.5 and the detail at 25.5. A label not yet made counts as 0, which
        // centres the other alone.
        double y = (contentHeight - th - dh) / 2;
        if (textLabel_) textLabel_->setFrame({x, y, std::max(0.0, right - x), th});
        if (detailLabel_) detailLabel_->setFrame({x, y + th, std::max(0.0, right - x), dh});
        break;
    }
    case TableViewCellStyle::Value1: {
        double tw = textLabel_ ? textLabel_->sizeThatFits({}).width : 0;
        double dw = detailLabel_ ? detailLabel_->sizeThatFits({}).width : 0;
        // The title takes its width first and the detail gets what is left after a gap of 8. With
        // x 15, right 305, a title of 200 and a detail of 120, the detail is cut to 82 and starts
        // at 223.
        tw = std::min(tw, std::max(0.0, right - x));
        if (textLabel_) textLabel_->setFrame({x, 0, tw, contentHeight});
        dw = std::min(dw, std::max(0.0, right - (x + tw + 8)));
        if (detailLabel_) detailLabel_->setFrame({right - dw, 0, dw, contentHeight});
        break;
    }
    case TableViewCellStyle::Value2:
        // The title column is fixed at 67; the detail starts at 73, leaving a gap of 6 beside the
        // right-aligned title.
        if (textLabel_) textLabel_->setFrame({x, 0, 67, contentHeight});
        if (detailLabel_) detailLabel_->setFrame({x + 73, 0, std::max(0.0, right - x - 73), contentHeight});
        break;
    }
}

void TableViewCell::drawRect(GraphicsContext& ctx, const Rect&) {
    Rect b = bounds();
    if (!accessoryView_ && accessoryType_ != TableViewCellAccessoryType::None) {
        // In a 320 by 44 cell the centre is (301, 22), so the checkmark's right end falls at 305,
        // exactly 15 from the edge.
        double cx = b.width() - 15 - 4, cy = b.height() / 2;
        Path p;
        if (accessoryType_ == TableViewCellAccessoryType::Checkmark) {
            p.moveTo({cx - 10, cy});
            p.lineTo({cx - 5, cy + 5});
            p.lineTo({cx + 4, cy - 6});
            ctx.stroke(p, tintColor(), 2);
        } else {
            p.moveTo({cx - 4, cy - 7});
            p.lineTo({cx + 3, cy});
            p.lineTo({cx - 4, cy + 7});
            ctx.stroke(p, Color::grey(0.78), 2);
        }
    }
}

void TableViewCell::setSeparator(bool visible, const Color& color) {
    // Compared before the new value is stored. Visibility changes the content view's height and
    // needs a layout; a new colour needs just the layer update below.
    if (visible != separatorVisible_) setNeedsLayout();
    separatorVisible_ = visible;
    separatorColor_ = color;
    layoutSeparator();
}

// The separator lies along the bottom edge, below the content view, within the inset; it stays
// the topmost layer of the cell even when views are added to the cell after it.
void TableViewCell::layoutSeparator() {
    separatorLayer_->setHidden(!separatorVisible_);
    if (!separatorVisible_) return;
    const Rect b = bounds();
    const double x = separatorInset_.left;
    separatorLayer_->setFrame({x, b.height() - kSeparatorHeight, std::max(0.0, b.width() - x - separatorInset_.right),
                               kSeparatorHeight});
    separatorLayer_->setBackgroundColor(separatorColor_);
    // back() has an element to return because the constructor put the separator in this list.
    // Adding it again moves it to the end, and the test avoids doing so when it is already last.
    if (layer()->sublayers().back().layer != separatorLayer_) {
        separatorLayer_->removeFromSuperlayer();
        layer()->addSublayer(separatorLayer_);
    }
}

void TableViewCell::showDeleteConfirmation(const std::string& title, std::function<void()> onDelete) {
    // Removes a button already showing, so the cell holds one at a time.
    hideDeleteConfirmation();
    deleteButton_ = std::make_shared<Button>();
    deleteButton_->setTitle(title);
    deleteButton_->setBackgroundColor(Color::rgb(1, 0.23, 0.19));
    deleteButton_->setAccessibilityIdentifier("deleteConfirmationButton");
    Size s = deleteButton_->sizeThatFits({});
    // The button starts just outside the right edge, and the layout below brings it in, reading
    // its width back from this frame. A title 40 wide gives the minimum of 82, one 60 wide gives
    // 90.
    deleteButton_->setFrame({bounds().width(), 0, std::max(82.0, s.width + 30), bounds().height()});
    deleteButton_->addAction([onDelete](Control&) {
        if (onDelete) onDelete();
    }, ControlEvent::TouchUpInside);
    addSubview(deleteButton_);
    setNeedsLayout();
    layoutIfNeeded();
}

// Does nothing when no button shows. Once the pointer is reset the delete width counts as 0, so
// the next layout slides the content back.
void TableViewCell::hideDeleteConfirmation() {
    if (!deleteButton_) return;
    deleteButton_->removeFromSuperview();
    deleteButton_.reset();
    setNeedsLayout();
}

std::string TableViewCell::debugDetails() const {
    std::string s;
    if (!reuseIdentifier_.empty()) s += " reuse=" + reuseIdentifier_;
    if (selected_) s += " selected";
    if (highlighted_) s += " highlighted";
    return s;
}

}  // namespace platform::ui
