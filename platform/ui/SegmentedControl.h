#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

class Image;

// Side-by-side segments with titles or images; one is selected (or none, -1). A tap on
// another segment selects it and sends value changed; a tap on the selected one sends
// nothing unless the control is momentary. Title font and colour per state (normal,
// selected) as screens set them. Main thread.
class SegmentedControl : public Control {
public:
    static constexpr int kNoSegment = -1;

    explicit SegmentedControl(std::vector<std::string> items = {}, const Rect& frame = {});

    int numberOfSegments() const { return static_cast<int>(segments_.size()); }
    void insertSegmentWithTitle(std::string title, int index, bool animated = false);
    void insertSegmentWithImage(std::shared_ptr<const Image> image, int index, bool animated = false);
    void removeSegmentAtIndex(int index, bool animated = false);
    void removeAllSegments();
    void setTitle(std::string title, int segment);
    std::string titleForSegmentAtIndex(int segment) const;
    void setImage(std::shared_ptr<const Image> image, int segment);
    void setEnabledForSegmentAtIndex(bool enabled, int segment);
    bool isEnabledForSegmentAtIndex(int segment) const;
    // 0: automatic (equal shares).
    void setWidthForSegmentAtIndex(double width, int segment);

    int selectedSegmentIndex() const { return selected_; }
    void setSelectedSegmentIndex(int index);
    bool isMomentary() const { return momentary_; }
    void setMomentary(bool m) { momentary_ = m; }
    // Per control state (ControlState::Normal or Selected).
    void setTitleTextAttributes(std::optional<Font> font, std::optional<Color> color, unsigned state);
    // Where a segment lies.
    Rect frameForSegment(int segment) const;
    int segmentAt(Point point) const;

    void touchesEnded(const Touches& touches, const Event& event) override;
    void layoutSubviews() override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;
    void tintColorDidChange() override { refresh(); }
    Size sizeThatFits(Size size) const override;
    std::string debugDetails() const override;

private:
    struct Segment {
        std::string title;
        std::shared_ptr<const Image> image;
        bool enabled = true;
        double width = 0;
        std::shared_ptr<Label> label;
    };
    struct Attributes {
        std::optional<Font> font;
        std::optional<Color> color;
    };
    void refresh();
    Segment makeSegment(std::string title, std::shared_ptr<const Image> image);

    std::vector<Segment> segments_;
    int selected_ = kNoSegment;
    bool momentary_ = false;
    std::map<unsigned, Attributes> attributes_;
};

}  // namespace platform::ui
