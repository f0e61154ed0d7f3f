/*
 * Builds the views of a merchant row once, in the constructor, and keeps pointers to them for
 * whoever fills the row. Every frame is a fixed number or is measured from the main screen's
 * width, not from the cell's own bounds, so a later change of the cell's size moves nothing. All
 * the labels and the picture sit in one card view, and their frames are relative to that card.
 */
#include "reimbursement/TSRSurroundingShopCell.h"

#include "platform/ui/Screen.h"

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

namespace {

std::shared_ptr<platform::ui::Label> shopRowLabel(const Rect& frame, const Font& font, const Color& colour,
                                                  platform::ui::TextAlignment alignment) {
    auto l = std::make_shared<platform::ui::Label>(frame);
    l->setFont(font);
    l->setTextColor(colour);
    l->setTextAlignment(alignment);
    return l;
}

}  // namespace

TSRSurroundingShopCell::TSRSurroundingShopCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    createCell();
}

// Meant to run once per cell: a second call would lay a new card over the old one, which would
// stay in the cell.
void TSRSurroundingShopCell::createCell() {
    using platform::ui::TextAlignment;
    const double W = platform::ui::Screen::main().bounds().width();
    const Color faint = Color::rgb255(83, 83, 83, 0.9);
    const Color text = Color::rgb255(71, 71, 71);
    // The card starts 15 points down, which leaves a gap above it, and ends at 125.
    underlyingView_ = std::make_shared<platform::ui::View>(Rect(0, 15, W, 110));
    underlyingView_->setBackgroundColor(Color::white());
    addSubview(underlyingView_);
    merchantNumberLabel_ = shopRowLabel(Rect(7, 4, W / 2 + 10, 15), Font::systemFont(12), faint, TextAlignment::Left);
    // The right edge is W/2 + 15 + W/2 - 22 = W - 7, the same margin as on the left.
    shopsUploadTimeLabel_ = shopRowLabel(Rect(W / 2 + 15, 4, W / 2 - 22, 15), Font::systemFont(12), faint,
                                         TextAlignment::Right);
    shopsImageView_ = std::make_shared<platform::ui::ImageView>(Rect(7, 29, 74, 74));
    shopsImageView_->layer()->setBorderWidth(2);
    shopsImageView_->layer()->setBorderColor(Color::rgb255(232, 233, 232));
    shopsNameLabel_ = shopRowLabel(Rect(86, 29, W / 2 - 10, 16), Font::boldSystemFont(14), Color::rgb255(83, 83, 83),
                                   TextAlignment::Left);
    // Address (46 to 84) and telephone (84 to 103) end level with the picture (29 to 103), so a
    // change to one height must be carried into the others.
    shopsAddressLabel_ = shopRowLabel(Rect(86, 46, W - 96, 38), Font::systemFont(12), text, TextAlignment::Left);
    shopsAddressLabel_->setNumberOfLines(0);
    shopsAddressLabel_->setLineBreakMode(platform::ui::LineBreakMode::CharWrap);
    shopsPhoneNumberLabel_ = shopRowLabel(Rect(86, 84, W - 96, 19), Font::systemFont(12), text, TextAlignment::Left);
    for (const std::shared_ptr<platform::ui::View>& v : std::initializer_list<std::shared_ptr<platform::ui::View>>{
             merchantNumberLabel_, shopsUploadTimeLabel_, shopsImageView_, shopsNameLabel_, shopsAddressLabel_,
             shopsPhoneNumberLabel_}) {
        underlyingView_->addSubview(v);
    }
}
