#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

class TableView;

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark, DetailButton };

// A row of a table view: a content view for the row's own subviews, the style's text label,
// detail label and image view (made when first asked for), an accessory, background and
// selected-background views, and the selected and highlighted states. While selected or
// highlighted (with a selection style), the content view's subviews lose their background
// colours, which come back afterwards, as on the platform. In a table with separators the content
// view stops a hairline short of the cell's bottom, and the separator (the table's colour, the
// separator inset) is a thin layer of its own kept over everything else the cell holds, so a row
// that colours its content still shows the line. Cells are reused: a dequeued cell keeps its
// subviews and state; prepareForReuse() runs first. Main thread.
class TableViewCell : public View {
public:
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = {});

    TableViewCellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    View* contentView() const { return contentView_.get(); }
    Label* textLabel();
    // nullptr for the default style.
    Label* detailTextLabel();
    ImageView* imageView();

    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle s) { selectionStyle_ = s; }
    TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(TableViewCellAccessoryType t);
    const std::shared_ptr<View>& accessoryView() const { return accessoryView_; }
    void setAccessoryView(std::shared_ptr<View> v);
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> v);
    const std::shared_ptr<View>& selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(std::shared_ptr<View> v);
    EdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const EdgeInsets& i) { separatorInset_ = i; setNeedsLayout(); }
    int indentationLevel() const { return indentationLevel_; }
    void setIndentationLevel(int l) { indentationLevel_ = l; setNeedsLayout(); }
    double indentationWidth() const { return indentationWidth_; }
    void setIndentationWidth(double w) { indentationWidth_ = w; setNeedsLayout(); }

    bool isSelected() const { return selected_; }
    void setSelected(bool selected) { setSelected(selected, false); }
    virtual void setSelected(bool selected, bool animated);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { setHighlighted(highlighted, false); }
    virtual void setHighlighted(bool highlighted, bool animated);
    bool isEditing() const { return editing_; }
    virtual void setEditing(bool editing, bool animated);

    virtual void prepareForReuse() {}

    // The delete button a left swipe shows; tapping it runs `onDelete`.
    void showDeleteConfirmation(const std::string& title, std::function<void()> onDelete);
    void hideDeleteConfirmation();
    bool isShowingDeleteConfirmation() const { return bool(deleteButton_); }
    Button* deleteConfirmationButton() const { return deleteButton_.get(); }

    // The table this cell is displayed in (nullptr while in the reuse pool).
    TableView* tableView() const;

    void layoutSubviews() override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;
    std::string debugDetails() const override;

    // Set by the table: its separator look.
    void setSeparator(bool visible, const Color& color);
    // The separator's thickness in points.
    static constexpr double kSeparatorHeight = 0.5;
    // The layer that draws the separator (hidden while the table has none).
    const Layer& separatorLayer() const { return *separatorLayer_; }

private:
    void applySelectionAppearance();
    double accessoryWidth() const;
    void layoutSeparator();

    TableViewCellStyle style_;
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailLabel_;
    std::shared_ptr<ImageView> imageView_;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Blue;
    TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
    std::shared_ptr<View> accessoryView_;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> selectedBackgroundView_;
    std::shared_ptr<View> defaultSelectedBackground_;
    EdgeInsets separatorInset_{0, 15, 0, 0};
    int indentationLevel_ = 0;
    double indentationWidth_ = 10;
    bool selected_ = false;
    bool highlighted_ = false;
    bool editing_ = false;
    bool separatorVisible_ = false;
    Color separatorColor_ = Color::grey(0.78);
    std::shared_ptr<Layer> separatorLayer_;
    std::vector<std::pair<std::weak_ptr<Responder>, Color>> clearedBackgrounds_;
    std::shared_ptr<Button> deleteButton_;
};

}  // namespace platform::ui
