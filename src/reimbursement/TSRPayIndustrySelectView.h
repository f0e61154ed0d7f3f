#pragma once

#include "reimbursement/TSRPaySelectOverlayView.h"

#include "platform/foundation/WeakRef.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The receiver of the industry chooser's choice.
class TSRPayIndustrySelectViewDelegate {
public:
    virtual ~TSRPayIndustrySelectViewDelegate() = default;
    virtual void finishPickingIndustryWithIndustry(const std::string& industry) = 0;
};

// The industry of the merchant where a purchase was made: nine fixed industries as a 3 x 3 grid
// of buttons on the overlay's 184-point panel. A button takes the choice as the finger touches
// it (even when it then slides off) and the chooser stays open; "确定" reports the choice, which
// is the preset text when no button was pressed ("餐饮" when that was empty). The caller sets
// currentIndustry and itself as delegate, then calls show(). Made with std::make_shared, one per
// opening. Main thread.
class TSRPayIndustrySelectView final : public TSRPaySelectOverlayView {
public:
    static constexpr double kPanelHeight = 184;

    TSRPayIndustrySelectView();

    // The nine industries in grid order.
    static const std::vector<std::string>& industries();

    const std::optional<std::string>& currentIndustry() const { return currentIndustry_; }
    void setCurrentIndustry(std::optional<std::string> industry) { currentIndustry_ = std::move(industry); }
    void setDelegate(platform::WeakRef<TSRPayIndustrySelectViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::vector<std::shared_ptr<platform::ui::Button>>& industryBtnArray() const { return industryBtnArray_; }

    void industryBtnClicked(platform::ui::Button& sender);
    // The chosen button in blue, the others in grey.
    void updateIndustryBtnArrayDisplay();

protected:
    void didShow() override { updateIndustryBtnArrayDisplay(); }
    void report() override;
    void didClose() override { industryBtnArray_.clear(); }

private:
    std::optional<std::string> currentIndustry_;
    std::vector<std::shared_ptr<platform::ui::Button>> industryBtnArray_;
    platform::WeakRef<TSRPayIndustrySelectViewDelegate> delegate_;
};
