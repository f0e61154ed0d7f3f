/*
 * Builds the views of a comment row and acts as data source and delegate of the table nested in
 * it. The owner places and fills the outer views, hands over the replies, frames the nested table
 * and then reloads it; the table calls back here for its row count, heights and cells. Reply text
 * is measured with the font and line spacing its label uses, so the heights fit what is drawn. A
 * static height function lets the owner size the nested table before any reply row exists.
 */
#include "feed/interaction/TSRAppointLevelOneCommentCell.h"

#include "core/RemoteImageShowing.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasurer.h"

#include <cmath>

using platform::ui::Rect;

namespace {

const platform::ui::Font& replyFont() {
    static const platform::ui::Font font = platform::ui::Font::named("GeezaPro", 16);
    return font;
}

// The height of 0 passed in sets no limit, so the result is the full height of the wrapped text. A
// missing message is measured as empty text.
double replyTextHeight(const TSRCommentElement& reply, double width) {
    return platform::ui::measureText(reply.message.value_or(""), replyFont(), {width, 0}, platform::ui::LineBreakMode::WordWrap,
                                     TSRAppointLevelOneCommentCell::kLineSpacing)
        .height;
}

double commentScreenWidth() { return platform::ui::Screen::main().bounds().width(); }

// One reply row of the nested table, with its four views.
class ReplyRowCell : public platform::ui::TableViewCell {
public:
    // The views get no frames here: they depend on the table's width, so
    // tableViewCellForRowAtIndexPath sets them on every bind.
    explicit ReplyRowCell(std::string identifier) : TableViewCell(platform::ui::TableViewCellStyle::Value1, std::move(identifier)) {
        avatar = std::make_shared<platform::ui::ImageView>();
        name = std::make_shared<platform::ui::Label>();
        name->setFont(platform::ui::Font::systemFont(15));
        time = std::make_shared<platform::ui::Label>();
        time->setFont(platform::ui::Font::systemFont(12));
        time->setTextColor(platform::ui::Color::lightGray());
        time->setTextAlignment(platform::ui::TextAlignment::Right);
        text = std::make_shared<NvEmojiLabel>();
        text->setLineBreakMode(platform::ui::LineBreakMode::CharWrap);
        text->setUserInteractionEnabled(false);
        text->setMultipleTouchEnabled(false);
        text->setIsNeedAtAndPoundSign(true);
        text->setNumberOfLines(0);
        text->setFont(replyFont());
        text->setLineSpacing(TSRAppointLevelOneCommentCell::kLineSpacing);
        for (const auto& v : std::initializer_list<std::shared_ptr<platform::ui::View>>{avatar, name, time, text}) {
            contentView()->addSubview(v);
        }
        setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    }
    std::shared_ptr<platform::ui::ImageView> avatar;
    std::shared_ptr<platform::ui::Label> name;
    std::shared_ptr<platform::ui::Label> time;
    std::shared_ptr<NvEmojiLabel> text;
};

}  // namespace

TSRAppointLevelOneCommentCell::TSRAppointLevelOneCommentCell(platform::ui::TableViewCellStyle style,
                                                             std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    createCell();
}

// Runs once, from the constructor. No view gets a frame here; the owner must place them all, the
// nested table included.
void TSRAppointLevelOneCommentCell::createCell() {
    userHeadImageView_ = std::make_shared<platform::ui::ImageView>();
    userNickName_ = std::make_shared<platform::ui::Label>();
    userNickName_->setFont(platform::ui::Font::systemFont(15));
    callBackBtn_ = std::make_shared<platform::ui::Button>();
    callBackBtn_->setAccessibilityIdentifier("callBackBtn");
    callBackBtn_->titleLabel()->setFont(platform::ui::Font::systemFont(15));
    publishTimeLabel_ = std::make_shared<platform::ui::Label>();
    publishTimeLabel_->setFont(platform::ui::Font::systemFont(14));
    publishTimeLabel_->setTextColor(platform::ui::Color::lightGray());
    commentContentLabel_ = std::make_shared<NvEmojiLabel>();
    commentContentLabel_->setFont(platform::ui::Font::named("GeezaPro", 16));
    commentContentLabel_->setNumberOfLines(0);
    // Lines as close as the row height was measured with.
    commentContentLabel_->setLineSpacing(0);
    commentContentLabel_->setLineBreakMode(platform::ui::LineBreakMode::CharWrap);
    commentContentLabel_->setUserInteractionEnabled(false);
    commentContentLabel_->setMultipleTouchEnabled(false);
    commentContentLabel_->setIsNeedAtAndPoundSign(true);
    secondCommentTableView_ = std::make_shared<platform::ui::TableView>();
    secondCommentTableView_->setSeparatorColor(platform::ui::Color::clear());
    secondCommentTableView_->setUserInteractionEnabled(false);
    // The cell itself answers the table's questions, out of secondCommentArray_.
    secondCommentTableView_->setDataSource(this);
    secondCommentTableView_->setDelegate(this);
    for (const auto& v : std::initializer_list<std::shared_ptr<platform::ui::View>>{
             userHeadImageView_, userNickName_, callBackBtn_, publishTimeLabel_, commentContentLabel_,
             secondCommentTableView_}) {
        contentView()->addSubview(v);
    }
}

double TSRAppointLevelOneCommentCell::getTheSecondLevelCommentCellHeight(const TSRCommentElement& reply) {
    // On a 375-point screen the text is measured 235 wide, and a reply whose text is 40 high takes
    // 100. The status detail adds these up for both the nested table's frame and the outer row's
    // height, so a change here moves the two together.
    return 30 + 30 + replyTextHeight(reply, commentScreenWidth() / 3 + 110);
}

int TSRAppointLevelOneCommentCell::tableViewNumberOfRowsInSection(platform::ui::TableView&, int) {
    // Setting the replies does not reload the table. The owner must reload it after
    // setSecondCommentArray, or the table goes on with a count that no longer fits the array.
    return static_cast<int>(secondCommentArray_.size());
}

std::shared_ptr<platform::ui::TableViewCell> TSRAppointLevelOneCommentCell::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& ip) {
    // The row number is part of the identifier, so a cell comes back only for the same row. Every
    // text, picture and frame is set again below, which leaves nothing of an earlier reply.
    const std::string identifier = "secondCellName" + std::to_string(ip.row);
    auto cell = std::dynamic_pointer_cast<ReplyRowCell>(table.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) cell = std::make_shared<ReplyRowCell>(identifier);
    const auto& reply = *secondCommentArray_[static_cast<std::size_t>(ip.row)];
    // The frames follow the table's present width, so the owner must frame the table before
    // reloading it. In a table 280 wide the time runs from 207 to 277 and the text is 235 wide.
    const double t = table.frame().width();
    const double w = commentScreenWidth();
    RemoteImageShowing::showInImageView(*cell->avatar, reply.userAvatar, TSRSystemInfoTool::getUserAvatarImage());
    cell->avatar->setFrame(Rect(0, 10, 30, 30));
    cell->name->setText(reply.username.value_or(""));
    cell->name->setFrame(Rect(38, 10, w / 3, 20));
    cell->time->setText(reply.dateline());
    cell->time->setFrame(Rect(t - 73, 10, 70, 20));
    cell->text->setEmojiText(reply.message.value_or(""));
    const auto size = platform::ui::measureText(reply.message.value_or(""), replyFont(), {t - 45, 0},
                                                platform::ui::LineBreakMode::WordWrap, kLineSpacing);
    // The whole measuring width, so that the text breaks where it did when measured.
    cell->text->setFrame(Rect(38, 35, size.width > 0 ? t - 45 : 0, std::ceil(size.height)));
    return cell;
}

std::optional<double> TSRAppointLevelOneCommentCell::tableViewHeightForRowAtIndexPath(platform::ui::TableView& table,
                                                                                     const platform::ui::IndexPath& ip) {
    // Measured 10 points narrower than the label is laid out, so the estimate errs towards a
    // higher row. With text 40 high at both widths, the label ends at 75 in a row of 88.
    return 38 + replyTextHeight(*secondCommentArray_[static_cast<std::size_t>(ip.row)], table.frame().width() - 55) + 10;
}
