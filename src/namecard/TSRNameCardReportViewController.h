#pragma once

#include "core/TSRBaseViewController2.h"

#include "platform/foundation/WeakRef.h"
#include "platform/ui/TableView.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Hears the reasons chosen on the report screen ("|" between them) and the chat messages
// picked as evidence (none unless a chat-history picker delivered ids).
class TSRNameCardReportViewControllerDelegate {
public:
    virtual ~TSRNameCardReportViewControllerDelegate() = default;
    virtual void finishSelectingReport(const std::string& reportText, const std::optional<std::string>& chatIds) = 0;
};

// The report screen: five reasons as a tick list, "发送" hands the ticked ones to the delegate
// and leaves. The ticks are kept for the whole run and shared by every report screen. The
// screen talks to no server. Main thread.
class TSRNameCardReportViewController final : public TSRBaseViewController2,
                                              public platform::ui::TableViewDataSource,
                                              public platform::ui::TableViewDelegate {
public:
    static const std::array<const char*, 5>& reasons();
    // The process-wide ticks, in row order.
    static std::array<bool, 5>& ticks();
    // The ticked reasons in row order, joined with "|".
    static std::string reportText(const std::array<bool, 5>& ticked);

    void setDelegate(platform::WeakRef<TSRNameCardReportViewControllerDelegate> d) { delegate_ = std::move(d); }
    void setTargetUserId(std::string id) { targetUserId_ = std::move(id); }
    const std::string& targetUserId() const { return targetUserId_; }
    platform::ui::TableView* reportTableView() const { return reportTableView_.get(); }

    void viewDidLoad() override;
    void finishAction();
    // Ids picked in a chat-history picker, kept joined with "|".
    void finishPickingChatHistory(const std::vector<std::string>& chatIds);

    int tableViewNumberOfRowsInSection(platform::ui::TableView&, int) override { return 5; }
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                              const platform::ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override {
        return 38.0;
    }
    std::shared_ptr<platform::ui::View> tableViewViewForFooterInSection(platform::ui::TableView& table, int) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& path) override;

private:
    platform::WeakRef<TSRNameCardReportViewControllerDelegate> delegate_;
    std::string targetUserId_;
    std::optional<std::string> chatIds_;
    std::shared_ptr<platform::ui::TableView> reportTableView_;
};
