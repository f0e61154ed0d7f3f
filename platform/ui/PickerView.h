#pragma once

#include "platform/foundation/WeakRef.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

class PickerView;

// Supplies a picker's components and their row counts.
class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponentsInPickerView(PickerView&) = 0;
    virtual int pickerViewNumberOfRowsInComponent(PickerView&, int component) = 0;
};

// Supplies row titles or views and sizes, and hears the user's picks.
class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    virtual std::optional<std::string> pickerViewTitleForRowForComponent(PickerView&, int row, int component) {
        return std::nullopt;
    }
    // A view for the row (the offered view is one the picker no longer shows; it may be reused).
    virtual std::shared_ptr<View> pickerViewViewForRowForComponentReusingView(PickerView&, int row, int component,
                                                                            std::shared_ptr<View> reusing) {
        return nullptr;
    }
    virtual std::optional<double> pickerViewWidthForComponent(PickerView&, int component) { return std::nullopt; }
    virtual std::optional<double> pickerViewRowHeightForComponent(PickerView&, int component) { return std::nullopt; }
    virtual void pickerViewDidSelectRowInComponent(PickerView&, int row, int component) {}
};

// Spinning wheels of rows, one per component, the selected row of each in the middle band.
// A component takes the width its delegate gives; the others share what is left of the picker's
// width as it is at layout (the wheels are named "wheel0", "wheel1", ... for the tests). Rows
// come from the delegate as titles or views, built while they are on the wheel. A finger
// turning a wheel (or a tap on a row off the middle, or the mouse wheel over it) selects a row and
// tells the delegate; selectRow() from code tells nobody. 216 points high. Main thread.
class PickerView : public View {
public:
    static constexpr double kDefaultRowHeight = 32;

    explicit PickerView(const Rect& frame = {});

    void setDataSource(WeakRef<PickerViewDataSource> ds) { dataSource_ = std::move(ds); reloadAllComponents(); }
    void setDelegate(WeakRef<PickerViewDelegate> d) { delegate_ = std::move(d); reloadAllComponents(); }
    PickerViewDataSource* dataSource() const { return dataSource_.get(); }
    PickerViewDelegate* delegate() const { return delegate_.get(); }

    int numberOfComponents();
    int numberOfRowsInComponent(int component);
    Size rowSizeForComponent(int component);
    int selectedRowInComponent(int component);
    void selectRow(int row, int component, bool animated);
    void reloadComponent(int component);
    void reloadAllComponents();
    // The view showing the row, when it is on the wheel.
    View* viewForRowForComponent(int row, int component);
    bool showsSelectionIndicator() const { return showsIndicator_; }
    void setShowsSelectionIndicator(bool s) { showsIndicator_ = s; setNeedsDisplay(); }

    // A turn of the wheel by `rows` (positive: towards later rows), as a finger makes it.
    void turnComponent(int component, int rows);
    // The user picks `row` (the wheel turns there and the delegate hears of it).
    void pickRow(int row, int component);
    // The mouse wheel over the picker at `point` (its own coordinates), by `movement` (window
    // points, the way a finger would carry the rows: upwards brings later ones): the wheel there
    // turns a row a notch (Application::kPointsPerWheelNotch; less than a notch, as a touchpad
    // gives, counts as one), as a drag of as many rows does, and the delegate hears of it. False
    // when nothing turned: no wheel there, no upright movement, or the wheel at its end that way.
    bool turnWithWheel(Point point, Point movement);

    void layoutSubviews() override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;
    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    void touchesMoved(const Touches&, const Event&) override {}
    void touchesCancelled(const Touches&, const Event&) override {}

private:
    struct Wheel {
        int rows = 0;
        int selected = 0;
        double askedWidth = 0;   // the delegate's width; 0: a share of what the others leave
        double rowHeight = kDefaultRowHeight;
        Size laidOutSize{-1, -1};   // the wheel's size when its rows were last laid out
        std::shared_ptr<View> clip;
        std::vector<std::pair<int, std::shared_ptr<View>>> shown;   // row, view
        bool dirty = true;
    };
    void ensureWheels();
    // A component's width: the delegate's, else an equal share of the picker's width that the
    // components of given widths leave, as the picker's bounds are now.
    double widthOfComponent(int component) const;
    Rect wheelFrame(int component) const;
    int componentAt(Point p) const;

    WeakRef<PickerViewDataSource> dataSource_;
    WeakRef<PickerViewDelegate> delegate_;
    std::vector<Wheel> wheels_;
    bool valid_ = false;
    bool showsIndicator_ = false;
    Point touchStart_;
};

}  // namespace platform::ui
