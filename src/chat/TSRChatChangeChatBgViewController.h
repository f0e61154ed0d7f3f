#pragma once

#include "core/TSRBaseViewController2.h"

#include "platform/services/PhotoLibraryPicker.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>

// Chooses the picture behind the chat table: the application's default picture, one from the
// photo albums or a new photo from the camera (both with the picker's move-and-scale step).
// A picked picture is written as JPEG at quality 0.05, atomically, to the logged-in user's own
// background file; only a successful write changes the stored choice. The choice is the
// installation's: another account logging in on the device sees the background last chosen
// there until it chooses its own. Every choice takes effect at once; leaving needs no saving
// step. Main thread.
class TSRChatChangeChatBgViewController : public TSRBaseViewController2,
                                           public platform::ui::TableViewDataSource,
                                           public platform::ui::TableViewDelegate,
                                           public platform::services::PhotoLibraryPickerDelegate {
public:
    static constexpr double kRowHeight = 43;
    static constexpr double kJpegQuality = 0.05;

    // The stored choice, empty when none.
    static std::string chatBackgroundPath();

    const std::shared_ptr<platform::ui::TableView>& settingTableView() const { return settingTableView_; }

    void viewDidLoad() override;
    void backAction();
    void addPhoto();
    void takePhoto();

    int tableViewNumberOfRowsInSection(platform::ui::TableView&, int) override { return 3; }
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                                const platform::ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override {
        return kRowHeight;
    }
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& path) override;

    void imagePickerDidFinishPickingMediaWithInfo(platform::services::PhotoLibraryPicker&,
                                                  const platform::services::PickedMedia& info) override;
    void imagePickerDidCancel(platform::services::PhotoLibraryPicker&) override {}

private:
    void useDefaultBackground();
    void presentPicker(platform::services::PickerSourceType source);

    std::shared_ptr<platform::ui::TableView> settingTableView_;
};
