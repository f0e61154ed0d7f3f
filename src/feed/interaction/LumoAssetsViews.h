#pragma once

#include "platform/services/PhotoLibrary.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"

#include <functional>
#include <memory>
#include <vector>

// The photo picker's album list: a drop-down table of the albums (name and count) that slides
// out below the top bar over a dimmed grid, and back. It shows the very list the picker holds,
// so it always lists the current albums. Main thread.
class LumoGroupPickerView : public platform::ui::View,
                            public platform::ui::TableViewDataSource,
                            public platform::ui::TableViewDelegate {
public:
    using Albums = std::vector<std::shared_ptr<platform::services::PhotoAlbum>>;
    static constexpr double kRowHeight = 60;
    static constexpr double kSlideDuration = 0.25;

    // The list under a top bar `top` points high on a screen of `frame`.
    LumoGroupPickerView(const platform::ui::Rect& frame, double top, std::shared_ptr<const Albums> albums,
                        std::function<void(std::size_t row)> blockTouchCell);

    void reloadData();
    platform::ui::TableView* tableView() const { return tableView_.get(); }
    bool isOpen() const { return open_; }
    void toggle();
    void dismiss(bool animated);

    int tableViewNumberOfRowsInSection(platform::ui::TableView&, int) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                                const platform::ui::IndexPath& ip) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                           const platform::ui::IndexPath&) override {
        return kRowHeight;
    }
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& ip) override;

private:
    void show(bool open, bool animated);
    double listHeight() const;

    std::shared_ptr<const Albums> albums_;
    std::function<void(std::size_t)> blockTouchCell_;
    std::shared_ptr<platform::ui::View> dim_;
    std::shared_ptr<platform::ui::TableView> tableView_;
    double top_;
    bool open_ = false;
};

// One asset of the photo picker's grid: its picture filling the cell, a tick in the corner
// while it is selected, and for a video its length's place marked. Its id is the asset's file
// name (its picture's, the name and "-thumbnail"), so that tools can find a picture by name.
// Main thread.
class LumoAssetsViewCell : public platform::ui::CollectionViewCell {
public:
    // The grid's cells are squares of this side.
    static constexpr double kSide = 78;

    explicit LumoAssetsViewCell(const platform::ui::Rect& frame = {});

    void bind(const platform::services::PhotoAsset& asset);
    const std::string& assetUrl() const { return url_; }
    platform::ui::ImageView* thumbnail() const { return thumbnail_.get(); }
    platform::ui::ImageView* tick() const { return tick_.get(); }

    void setSelected(bool selected) override;
    void layoutSubviews() override;

private:
    std::string url_;
    std::shared_ptr<platform::ui::ImageView> thumbnail_;
    std::shared_ptr<platform::ui::View> videoBar_;
    std::shared_ptr<platform::ui::ImageView> tick_;
};
