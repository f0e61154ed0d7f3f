#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// One row of the pay tab's brand merchants: a white card with the merchant's number and upload
// time on its top line, its picture on the left and its name, address and telephone beside it.
// The row only builds its views; the list fills them for each merchant. Main thread.
class TSRSurroundingShopCell : public platform::ui::TableViewCell {
public:
    TSRSurroundingShopCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);

    void createCell();

    const std::shared_ptr<platform::ui::View>& underlyingView() const { return underlyingView_; }
    const std::shared_ptr<platform::ui::Label>& merchantNumberLabel() const { return merchantNumberLabel_; }
    const std::shared_ptr<platform::ui::Label>& shopsUploadTimeLabel() const { return shopsUploadTimeLabel_; }
    const std::shared_ptr<platform::ui::ImageView>& shopsImageView() const { return shopsImageView_; }
    const std::shared_ptr<platform::ui::Label>& shopsNameLabel() const { return shopsNameLabel_; }
    const std::shared_ptr<platform::ui::Label>& shopsAddressLabel() const { return shopsAddressLabel_; }
    const std::shared_ptr<platform::ui::Label>& shopsPhoneNumberLabel() const { return shopsPhoneNumberLabel_; }

private:
    std::shared_ptr<platform::ui::View> underlyingView_;
    std::shared_ptr<platform::ui::Label> merchantNumberLabel_;
    std::shared_ptr<platform::ui::Label> shopsUploadTimeLabel_;
    std::shared_ptr<platform::ui::ImageView> shopsImageView_;
    std::shared_ptr<platform::ui::Label> shopsNameLabel_;
    std::shared_ptr<platform::ui::Label> shopsAddressLabel_;
    std::shared_ptr<platform::ui::Label> shopsPhoneNumberLabel_;
};
