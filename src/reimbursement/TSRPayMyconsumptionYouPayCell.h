#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// One row of the pay tab's reimbursement list: a white card on a light grey band with the
// application number and time, a picture, the goods name, place and industry, the price and the
// refund, the state and three action buttons of which the list shows at most one. The row only
// builds its views; the pay tab fills them for each record. Main thread.
class TSRPayMyconsumptionYouPayCell : public platform::ui::TableViewCell {
public:
    TSRPayMyconsumptionYouPayCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);

    void createCell();

    const std::shared_ptr<platform::ui::View>& underlyingView() const { return underlyingView_; }
    const std::shared_ptr<platform::ui::Label>& orderNoLabel() const { return orderNoLabel_; }
    const std::shared_ptr<platform::ui::Label>& applyForTimeLabel() const { return applyForTimeLabel_; }
    const std::shared_ptr<platform::ui::ImageView>& forGoodsImageView() const { return forGoodsImageView_; }
    const std::shared_ptr<platform::ui::Label>& goodsNameLabel() const { return goodsNameLabel_; }
    const std::shared_ptr<platform::ui::Label>& consumptionAreaLabel() const { return consumptionAreaLabel_; }
    const std::shared_ptr<platform::ui::Label>& industryLabel() const { return industryLabel_; }
    const std::shared_ptr<platform::ui::Label>& commodityPriceRemainLabel() const { return commodityPriceRemainLabel_; }
    const std::shared_ptr<platform::ui::Label>& forCommodityPricesLabel() const { return forCommodityPricesLabel_; }
    const std::shared_ptr<platform::ui::Label>& submitExpenseAccountLabel() const { return submitExpenseAccountLabel_; }
    const std::shared_ptr<platform::ui::Label>& reimbursementAmountLabel() const { return reimbursementAmountLabel_; }
    const std::shared_ptr<platform::ui::Label>& submitExpenseAccountRemainLabel() const {
        return submitExpenseAccountRemainLabel_;
    }
    const std::shared_ptr<platform::ui::Button>& undoButton() const { return undoButton_; }
    const std::shared_ptr<platform::ui::Button>& checkButton() const { return checkButton_; }
    const std::shared_ptr<platform::ui::Button>& shareButton() const { return shareButton_; }

private:
    std::shared_ptr<platform::ui::View> underlyingView_;
    std::shared_ptr<platform::ui::Label> orderNoLabel_;
    std::shared_ptr<platform::ui::Label> applyForTimeLabel_;
    std::shared_ptr<platform::ui::ImageView> forGoodsImageView_;
    std::shared_ptr<platform::ui::Label> goodsNameLabel_;
    std::shared_ptr<platform::ui::Label> consumptionAreaLabel_;
    std::shared_ptr<platform::ui::Label> industryLabel_;
    std::shared_ptr<platform::ui::Label> commodityPriceRemainLabel_;
    std::shared_ptr<platform::ui::Label> forCommodityPricesLabel_;
    std::shared_ptr<platform::ui::Label> submitExpenseAccountLabel_;
    std::shared_ptr<platform::ui::Label> reimbursementAmountLabel_;
    std::shared_ptr<platform::ui::Label> submitExpenseAccountRemainLabel_;
    std::shared_ptr<platform::ui::Button> undoButton_;
    std::shared_ptr<platform::ui::Button> checkButton_;
    std::shared_ptr<platform::ui::Button> shareButton_;
};
