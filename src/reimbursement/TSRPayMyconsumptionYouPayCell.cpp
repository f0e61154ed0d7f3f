/*
 * Builds the fixed view tree of one reimbursement row when the cell is constructed. createCell
 * makes a card as wide as the main screen, has two small helpers create the labels and buttons in
 * their common styles, and finally attaches all the views to the card. The members share ownership
 * of those views, and the accessors give them to the code that fills the row. A reused cell keeps
 * its views, so that code must overwrite the texts, picture and button visibility left by the
 * previous record.
 */
#include "reimbursement/TSRPayMyconsumptionYouPayCell.h"

#include "platform/ui/Screen.h"

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;
using platform::ui::TextAlignment;

namespace {

const Color kRowGrey = Color::rgb255(83, 83, 83);
// The same grey as kRowGrey at 0.9 opacity; rgb255 counts components up to 255, while rgb below
// takes fractions of 1.
const Color kRowFaintGrey = Color::rgb255(83, 83, 83, 0.9);
const Color kRowPhotoBorder = Color::rgb(232.0 / 255, 0.9133, 232.0 / 255);
const Color kRowShareOrange = Color::rgb255(255, 102.9, 0);

std::shared_ptr<platform::ui::Label> rowLabel(const Rect& frame, const Font& font, const Color& colour,
                                           TextAlignment alignment) {
    auto l = std::make_shared<platform::ui::Label>(frame);
    l->setFont(font);
    l->setTextColor(colour);
    l->setTextAlignment(alignment);
    return l;
}

// The button starts hidden and without a frame, so it appears only after its user has both placed
// and shown it.
std::shared_ptr<platform::ui::Button> rowActionButton(const std::string& title, const Color& titleColour,
                                                   const Color& border, const std::string& id) {
    auto b = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
    b->setTitle(title);
    b->setTitleColor(titleColour);
    b->titleLabel()->setFont(Font::systemFont(16));
    b->layer()->setBorderColor(border);
    b->layer()->setBorderWidth(1.25);
    b->layer()->setCornerRadius(2);
    b->setClipsToBounds(true);
    b->setHidden(true);
    b->setAccessibilityIdentifier(id);
    return b;
}

}  // namespace

TSRPayMyconsumptionYouPayCell::TSRPayMyconsumptionYouPayCell(platform::ui::TableViewCellStyle style,
                                                             std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    createCell();
}

// Meant to run once, from the constructor: a second call would add another card to the cell and
// point the members at the new views, leaving the first card in place.
void TSRPayMyconsumptionYouPayCell::createCell() {
    const double W = platform::ui::Screen::main().bounds().width();
    underlyingView_ = std::make_shared<platform::ui::View>(Rect(0, 15, W, 145));
    underlyingView_->setBackgroundColor(Color::white());
    addSubview(underlyingView_);

    orderNoLabel_ = rowLabel(Rect(7, 4, W / 2 + 10, 15), Font::systemFont(12), kRowFaintGrey, TextAlignment::Left);
    applyForTimeLabel_ = rowLabel(Rect(W / 2 + 15, 4, W / 2 - 22, 15), Font::systemFont(12), kRowFaintGrey,
                               TextAlignment::Right);
    forGoodsImageView_ = std::make_shared<platform::ui::ImageView>(Rect(7, 29, 74, 74));
    forGoodsImageView_->layer()->setBorderWidth(2);
    forGoodsImageView_->layer()->setBorderColor(kRowPhotoBorder);
    goodsNameLabel_ = rowLabel(Rect(86, 29, W / 2 - 10, 16), Font::boldSystemFont(14), kRowGrey, TextAlignment::Left);
    // On a 320-point screen the goods name spans 86 to 236 and this caption 246 to 310; the
    // caption and the refund below it both end 10 points short of the card's right edge.
    submitExpenseAccountLabel_ = rowLabel(Rect(W / 2 + 86, 29, W / 2 - 96, 16), Font::systemFont(13), kRowFaintGrey,
                                       TextAlignment::Right);
    submitExpenseAccountLabel_->setText("报销");
    reimbursementAmountLabel_ = rowLabel(Rect(W / 2 + 80, 51, W / 2 - 90, 16), Font::systemFont(13), Color::red(),
                                      TextAlignment::Right);
    consumptionAreaLabel_ = rowLabel(Rect(86, 46, W / 2 - 10, 22.5), Font::systemFont(12), kRowFaintGrey,
                                  TextAlignment::Left);
    consumptionAreaLabel_->setLineBreakMode(platform::ui::LineBreakMode::CharWrap);
    consumptionAreaLabel_->setNumberOfLines(0);
    industryLabel_ = rowLabel(Rect(86, 64.5, W / 2 - 10, 22.5), Font::systemFont(12), kRowFaintGrey, TextAlignment::Left);
    industryLabel_->setLineBreakMode(platform::ui::LineBreakMode::CharWrap);
    industryLabel_->setNumberOfLines(0);
    commodityPriceRemainLabel_ = rowLabel(Rect(86, 84, 48, 20), Font::systemFont(12), Color::black(),
                                       TextAlignment::Left);
    commodityPriceRemainLabel_->setText("买单价格");
    // Starts at 134, where the 48-point caption placed at 86 ends.
    forCommodityPricesLabel_ = rowLabel(Rect(134, 84, 120, 20), Font::systemFont(12), Color::orange(),
                                     TextAlignment::Left);
    submitExpenseAccountRemainLabel_ = rowLabel(Rect(7, 109, 70, 25), Font::systemFont(17), kRowGrey, TextAlignment::Left);

    undoButton_ = rowActionButton("撤 销", kRowGrey, Color::lightGray(), "undoButton");
    checkButton_ = rowActionButton("查 看", Color::lightGray(), Color::lightGray(), "checkButton");
    shareButton_ = rowActionButton("分 享", kRowShareOrange, kRowShareOrange, "shareButton");

    // The list type is spelled out because labels, the image view and buttons have different
    // pointer types; each converts to a View pointer that shares ownership with its member.
    for (const std::shared_ptr<platform::ui::View>& v :
         std::initializer_list<std::shared_ptr<platform::ui::View>>{
             orderNoLabel_, applyForTimeLabel_, forGoodsImageView_, goodsNameLabel_, consumptionAreaLabel_,
             industryLabel_, commodityPriceRemainLabel_, forCommodityPricesLabel_, submitExpenseAccountLabel_,
             reimbursementAmountLabel_, submitExpenseAccountRemainLabel_, undoButton_, checkButton_, shareButton_}) {
        underlyingView_->addSubview(v);
    }
}
