#pragma once

#include "platform/ui/TableViewController.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace platform::ui {

// The photo picker's screen in the window: the photos on offer in a list (a thumbnail and the
// file's name each, under the album's name) with "取消" on the navigation bar; "没有照片" when there are
// none. The thumbnails fill in as they are decoded (ThumbnailLoader), so the list shows at once
// however large the photos are. It reads no library: its owner hands it the photos' files and hears
// which one was chosen, or the cancel, once, when the screen has been dismissed (so that the owner
// may present the next screen at once). Shown in a navigation controller of its own. Main thread.
class PhotoPickerViewController final : public TableViewController {
public:
    struct Photo {
        std::string album;
        std::filesystem::path file;
    };
    static constexpr double kRowHeight = 64;
    static constexpr const char* kCellIdentifier = "photoPickerCell";

    PhotoPickerViewController(std::string title, std::vector<Photo> photos);

    // The chosen photo's index among those handed in.
    std::function<void(std::size_t index)> onPick;
    std::function<void()> onCancel;
    const std::vector<Photo>& photos() const { return photos_; }

    void viewDidLoad() override;
    int tableViewNumberOfRowsInSection(TableView&, int) override;
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(TableView&, const IndexPath&) override { return kRowHeight; }
    void tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) override;

private:
    void cancel();
    // Dismisses the screen, then runs `answer` once that is over (at most one answer in all).
    void answer(std::function<void()> answer);

    std::vector<Photo> photos_;
    bool answered_ = false;
};

}  // namespace platform::ui
