#pragma once

#include "core/IWBadgeButton.h"
#include "unreached/TSRSettingViewController.h"
#include "unreached/TSRTiltHighlightView.h"
#include "unreached/ZBarReaderViewController.h"

#include "platform/foundation/Timer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"

#include <memory>
#include <string>

// The earlier form of the meet tab's menu, on the settings-table kit: a header of three large
// icon buttons (the feed, the user's connections, nearby people) and one row, "扫一扫", that
// opens a QR reader over the camera with a dimmed frame and a sweeping line. A decoded code is
// opened only when it is a web address (http or https), once the reader has gone; anything
// else is dropped. Loading the page builds neither the header nor the row: setupGroup() and
// setupGroup1() do. Main thread.
class MeetViewController : public TSRSettingViewController,
                           public ZBarReaderViewDelegate,
                           public platform::ui::AlertViewDelegate {
public:
    static constexpr double kLineDelay = 0.5;

    ~MeetViewController() override;

    const std::shared_ptr<ZBarReaderViewController>& reader() const { return reader_; }
    const std::shared_ptr<TSRTiltHighlightView>& line() const { return line_; }
    const std::shared_ptr<platform::Timer>& timer() const { return timer_; }
    const std::shared_ptr<platform::ui::Button>& btnBadge() const { return btnBadge_; }

    void viewDidLoad() override;
    void setupGroup();
    void setupGroup1();
    void jump();
    void jump2();
    void saoMiao();
    void setOverlayPickerView(ZBarReaderViewController& reader);
    void moveline(platform::Timer& timer);
    void dismissOverlayView(platform::ui::Button& sender);

    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table,
                                          const platform::ui::IndexPath& indexPath) override;
    void imagePickerControllerDidFinishPickingMediaWithInfo(ZBarReaderViewController& reader,
                                                            const ZBarReaderInfo& info) override;

    // Whether a decoded text may be opened: an http(s) address without blanks or control
    // characters.
    static bool isOpenableResult(const std::string& text);

private:
    std::shared_ptr<ZBarReaderViewController> reader_;
    std::shared_ptr<TSRTiltHighlightView> line_;
    std::shared_ptr<platform::Timer> timer_;
    std::shared_ptr<platform::ui::Button> btnBadge_;
};
