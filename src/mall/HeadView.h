#pragma once

#include "mall/HeadViewDelegate.h"

#include "platform/foundation/WeakRef.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"

#include <memory>

class TSRBuyViewController;

// The header of the goods detail's picture section: a button across it reading "点我查看图文详情"
// while the section is closed and "点我收起详情" while it is open. A tap flips the open flag of
// `buyVC` (the goods details' shared instance) and tells the delegate. A new header is made for
// every layout of the table. Main thread.
class HeadView final : public platform::ui::TableViewHeaderFooterView {
public:
    static std::shared_ptr<HeadView> headViewWithTableView(platform::ui::TableView& tableView);
    explicit HeadView(std::string reuseIdentifier = {});

    const std::shared_ptr<platform::ui::Button>& bgButton() const { return bgButton_; }
    void setDelegate(platform::WeakRef<HeadViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<TSRBuyViewController>& buyVC() const { return buyVC_; }
    void setBuyVC(std::shared_ptr<TSRBuyViewController> vc) { buyVC_ = std::move(vc); }

    void headBtnClick();
    void didMoveToSuperview() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<platform::ui::Button> bgButton_;
    platform::WeakRef<HeadViewDelegate> delegate_;
    std::shared_ptr<TSRBuyViewController> buyVC_;
};
