#pragma once

#include "feed/meet/TSRCommentElement.h"

#include "core/NvEmojiLabel.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <vector>

// The row of one first-level comment in the status detail: avatar, nickname, the "回复" button
// (which the detail wires to itself), time and text, placed and filled by the detail, and
// under the text a nested table of the comment's replies, which the cell lays out and fills
// itself. Neither the replies nor the text take touches. Main thread.
class TSRAppointLevelOneCommentCell : public platform::ui::TableViewCell,
                                      public platform::ui::TableViewDataSource,
                                      public platform::ui::TableViewDelegate {
public:
    static constexpr double kLineSpacing = 5;

    TSRAppointLevelOneCommentCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);

    // The room one reply takes in the nested table: 60 points and its text measured in
    // "GeezaPro" 16 with the line spacing at a third of the screen width plus 110.
    static double getTheSecondLevelCommentCellHeight(const TSRCommentElement& reply);
    static double lineSpacing() { return kLineSpacing; }

    platform::ui::ImageView* userHeadImageView() const { return userHeadImageView_.get(); }
    platform::ui::Label* userNickName() const { return userNickName_.get(); }
    platform::ui::Button* callBackBtn() const { return callBackBtn_.get(); }
    platform::ui::Label* publishTimeLabel() const { return publishTimeLabel_.get(); }
    NvEmojiLabel* commentContentLabel() const { return commentContentLabel_.get(); }
    platform::ui::TableView* secondCommentTableView() const { return secondCommentTableView_.get(); }
    const std::vector<std::shared_ptr<TSRCommentElement>>& secondCommentArray() const { return secondCommentArray_; }
    void setSecondCommentArray(std::vector<std::shared_ptr<TSRCommentElement>> replies) {
        secondCommentArray_ = std::move(replies);
    }

    // The nested table.
    int tableViewNumberOfRowsInSection(platform::ui::TableView& table, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                                const platform::ui::IndexPath& ip) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView& table,
                                                           const platform::ui::IndexPath& ip) override;

private:
    void createCell();

    std::shared_ptr<platform::ui::ImageView> userHeadImageView_;
    std::shared_ptr<platform::ui::Label> userNickName_;
    std::shared_ptr<platform::ui::Button> callBackBtn_;
    std::shared_ptr<platform::ui::Label> publishTimeLabel_;
    std::shared_ptr<NvEmojiLabel> commentContentLabel_;
    std::shared_ptr<platform::ui::TableView> secondCommentTableView_;
    std::vector<std::shared_ptr<TSRCommentElement>> secondCommentArray_;
};
