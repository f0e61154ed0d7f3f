/*
 * Shows one status with its comments and lets its author delete it. viewDidLoad sets up the table,
 * asks the server for the detail and builds the header from the record at hand; the reply then
 * fills that same record, and the header is laid out and the rows reloaded from it. The labels'
 * texts, the record and statusGone_ are the state that layoutHeader and the row methods read, so
 * each change to them must be followed by a new layout or a reload. A deletion is ordered through
 * FeedOrders, and its outcome comes back in statusDeletionMovedOn.
 */
#include "feed/interaction/TSRAppointStatusViewController.h"

#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "feed/interaction/TSRAppointLevelOneCommentCell.h"
#include "feed/meet/FeedMessages.h"
#include "feed/meet/TSRMeetDao.h"

#include "core/ImageQv.h"
#include "core/RemoteImageShowing.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasurer.h"

#include <cmath>

// The status detail: the header built from the record, the detail load and the record it
// completes, the comment rows and the author's delete.

using platform::ui::Rect;
using platform::ui::Size;

namespace {

// What a deletion that cannot have been carried out says.
constexpr const char* kDeleteFailedText = "网络异常";

const platform::ui::Color kDetailOrange = platform::ui::Color::rgb255(253, 100, 36);
const platform::ui::Color kLikersGrey = platform::ui::Color::rgb(169 / 255.0, 171.9 / 255, 171 / 255.0, 0.1);

double detailWidth() { return platform::ui::Screen::main().bounds().width(); }
double detailHeight() { return platform::ui::Screen::main().bounds().height(); }
// Knows two sizes only: 16, and 18 for any other value. The fonts are made once and kept, so the
// reference returned stays valid.
const platform::ui::Font& geeza(double size) {
    static const platform::ui::Font f16 = platform::ui::Font::named("GeezaPro", 16);
    static const platform::ui::Font f18 = platform::ui::Font::named("GeezaPro", 18);
    return size == 16 ? f16 : f18;
}
Size wrapped(const std::string& text, const platform::ui::Font& font, double width) {
    return platform::ui::measureText(text, font, {width, 0});
}

// The names in the list's order with a separator between them, none before the first: "A" and "B"
// give "A、B".
std::string likersLine(const TSRCircleOfFriendMessageElement& s) {
    std::string line;
    for (const auto& u : s.likeUserList) {
        if (!line.empty()) line += "、";
        line += u->userNickName.value_or("");
    }
    return line;
}

// The time the record was published, or nothing for a record that was never given one (a
// status known only by its id), rather than the start of the epoch.
std::string publishedText(const TSRCircleOfFriendMessageElement& s) { return s.pubTimeValue() ? s.pubTime() : ""; }

// Takes exactly one digit from 1 to 5: "3" picks kBadges[2], the 6-month badge. A missing state,
// "0", "6" or a longer text such as "12" gives an empty name, and the caller then sets no image.
std::string largeVipBadge(const std::optional<std::string>& vipState) {
    static const char* const kBadges[] = {"1_month_vip_icon.png", "3_month_vip_icon.png", "6_month_vip_icon.png",
                                          "12_month_vip_icon.png", "120_month_vip_icon.png"};
    const int v = platform::text::intValue(vipState.value_or(""));
    return vipState && vipState->size() == 1 && v >= 1 && v <= 5 ? kBadges[v - 1] : "";
}

}  // namespace

// The one source of the comment rows: count, cells and heights all read it, so they agree. It
// returns a reference, hence the static empty list for a record without comments or a status that
// is gone.
const TSRAppointStatusViewController::DetailComments& TSRAppointStatusViewController::comments() const {
    static const DetailComments none;
    const auto* list = messageElement_->detailComments();
    return list && !statusGone_ ? *list : none;
}

void TSRAppointStatusViewController::showMessage(const char* text, bool success) const {
    Prompts::bar(text, success ? platform::ui::MessageBarStyle::Success : platform::ui::MessageBarStyle::Error);
}

void TSRAppointStatusViewController::showStatusGone() {
    showMessage("该朋友圈不存在");
    // From here on comments() is empty and layoutHeader leaves out the pictures and the likers. It
    // must be set before the layout and the reload below, which read it.
    statusGone_ = true;
    // No list offers it again: the store and the lists on screen drop it.
    FeedMessages::statusGone(messageElement_->messageId.value_or(""));
    // The record stays as the opener gave it; only what the screen shows of it goes.
    timeLabel_->setText("");
    doMsgLabel_->setEmojiText("该朋友圈不存在");
    // There is a delete button only on the user's own status.
    if (deleteBtn_) deleteBtn_->setHidden(true);
    commentBtn_->setHidden(true);
    // Comes after the new texts, since it measures what the labels hold.
    layoutHeader();
    appointStatusTableView_->reloadData();
}

void TSRAppointStatusViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // The load, the header and the row methods all dereference the record, so an empty one stands
    // in when the opener gave none.
    if (!messageElement_) messageElement_ = std::make_shared<TSRCircleOfFriendMessageElement>();
    view()->setBackgroundColor(platform::ui::Color::white());
    // Only the detail's own comments show, not those the list had.
    messageElement_->commentList = DetailComments{};
    appointStatusTableView_ =
        std::make_shared<platform::ui::TableView>(Rect(0, 0, detailWidth(), detailHeight() - 65));
    appointStatusTableView_->setAccessibilityIdentifier("appointStatusTableView");
    appointStatusTableView_->setSeparatorColor(platform::ui::Color::clear());
    appointStatusTableView_->setDelegate(this);
    appointStatusTableView_->setDataSource(this);
    view()->addSubview(appointStatusTableView_);
    meetHttpRequest_ = std::make_shared<TSRMeetHttpRequest>();
    // Set before the load starts, so that the answer finds its receiver.
    meetHttpRequest_->setDelegate(this);
    // The reply handlers use the header's views, which creatContentUI makes further down, so the
    // answer must not arrive from within this call.
    loadData();
    appointStatusTableView_->reloadData();
    creatContentUI();
}

void TSRAppointStatusViewController::loadData() {
    // A record without an id asks with an empty one.
    meetHttpRequest_->loadCircleOfFriendsMessageDetailWithMessageId(messageElement_->messageId.value_or(""));
}

// Makes the header's views and fills in what is known before the reply. Their places, apart from
// the fixed ones at the top, are left to layoutHeader, which is called last because it needs every
// view to exist.
void TSRAppointStatusViewController::creatContentUI() {
    const double w = detailWidth();
    const auto& s = *messageElement_;
    topView_ = std::make_shared<platform::ui::View>(Rect(0, 0, w, 0));
    topView_->setBackgroundColor(platform::ui::Color::white());

    avatarView_ = std::make_shared<platform::ui::ImageView>(Rect(10, 10, 50, 50));
    avatarView_->layer()->setCornerRadius(5);
    avatarView_->setClipsToBounds(true);
    // On an about-me entry the status is the user's own, so the picture and the name come from the
    // user's stored details instead of the record.
    if (aboutMe()) avatarView_->setImage(TSRSystemInfoTool::getUserAvatarImage());
    else RemoteImageShowing::showInImageView(*avatarView_, s.userAvatar, TSRSystemInfoTool::getUserDefaultAvatarImage());

    nameLabel_ = std::make_shared<platform::ui::Label>();
    nameLabel_->setFont(platform::ui::Font::systemFont(15));
    nameLabel_->setText(aboutMe() ? TSRSystemInfoTool::getUserNickName() : s.userNickName.value_or(""));
    const auto nameSize = platform::ui::measureText(nameLabel_->text(), nameLabel_->font());
    // layoutHeader never changes this frame; it hangs the text below it. A name 18 high ends at
    // 28, which puts the text at 58, with the time in between at 40.
    nameLabel_->setFrame(Rect(70, 10, nameSize.width, nameSize.height));

    vipImageView_ = std::make_shared<platform::ui::ImageView>(Rect(w - 60, 10, 50, 20));
    if (const auto badge = largeVipBadge(s.vipState); !badge.empty()) vipImageView_->setImage(ImageQv::imageWithName(badge));

    // Made only when the record already names the user as its author. Otherwise deleteBtn_ stays
    // null, which the loop below and showStatusGone check for.
    if (s.userId && *s.userId == TSRSystemInfoTool::getUserId()) {
        deleteBtn_ = std::make_shared<platform::ui::Button>(Rect(w - 40, 40, 30, 20));
        deleteBtn_->setAccessibilityIdentifier("detailDelete");
        deleteBtn_->setTitle("删除");
        deleteBtn_->titleLabel()->setFont(platform::ui::Font::systemFont(14));
        deleteBtn_->setTitleColor(platform::ui::Color::lightGray());
        deleteBtn_->addTarget(this, &TSRAppointStatusViewController::deleteCircleFriendEvent,
                              platform::ui::ControlEvent::TouchUpInside);
    }

    timeLabel_ = std::make_shared<platform::ui::Label>();
    timeLabel_->setFont(platform::ui::Font::systemFont(12));
    timeLabel_->setTextColor(platform::ui::Color::lightGray());
    timeLabel_->setText(publishedText(s));

    doMsgLabel_ = std::make_shared<NvEmojiLabel>();
    doMsgLabel_->setLineBreakMode(platform::ui::LineBreakMode::CharWrap);
    doMsgLabel_->setUserInteractionEnabled(false);
    doMsgLabel_->setMultipleTouchEnabled(false);
    doMsgLabel_->setIsNeedAtAndPoundSign(true);
    doMsgLabel_->setNumberOfLines(0);
    // Lines as close as the text was measured with.
    doMsgLabel_->setLineSpacing(0);
    doMsgLabel_->setFont(geeza(18));
    // An about-me entry's status has its text only once the detail has come.
    if (!aboutMe()) doMsgLabel_->setEmojiText(s.messageContent.value_or(""));

    photosView_ = std::make_shared<TSRPhotosView>();

    goodListView_ = std::make_shared<platform::ui::View>();
    goodListView_->setBackgroundColor(kLikersGrey);
    goodImageView_ = std::make_shared<platform::ui::ImageView>(ImageQv::imageWithName("meet_detailcontent_good"));
    goodNickNameLabel_ = std::make_shared<platform::ui::Label>();
    goodNickNameLabel_->setTextColor(kDetailOrange);
    goodNickNameLabel_->setFont(geeza(16));
    goodNickNameLabel_->setNumberOfLines(0);
    goodNickNameLabel_->setLineBreakMode(platform::ui::LineBreakMode::CharWrap);
    goodListView_->addSubview(goodImageView_);
    goodListView_->addSubview(goodNickNameLabel_);

    commentBtn_ = std::make_shared<platform::ui::Button>();
    commentBtn_->setAccessibilityIdentifier("detailCommentButton");
    commentBtn_->setBackgroundImage(ImageQv::imageWithName("meet_detailcontent_comment"));
    commentBtn_->titleLabel()->setFont(platform::ui::Font::boldSystemFont(14));
    commentBtn_->setTitleColor(kDetailOrange);
    commentBtn_->setImageEdgeInsets({4, 8, 0, 30});
    commentBtn_->setTitleEdgeInsets({12, 0, 10, 0});
    commentBtn_->setBackgroundColor(platform::ui::Color::clear());
    commentBtn_->addTarget(this, &TSRAppointStatusViewController::replyMessage, platform::ui::ControlEvent::TouchUpInside);

    lineView_ = std::make_shared<platform::ui::View>();
    lineView_->setBackgroundColor(platform::ui::Color::rgb(169 / 255.0, 171.9 / 255, 171 / 255.0, 0.6));

    for (const auto& v : std::initializer_list<std::shared_ptr<platform::ui::View>>{
             avatarView_, nameLabel_, vipImageView_, deleteBtn_, timeLabel_, doMsgLabel_, photosView_, goodListView_,
             lineView_, commentBtn_}) {
        // Skips the delete button when none was made.
        if (v) topView_->addSubview(v);
    }
    layoutHeader();
}

// Places everything below the name from top to bottom, with `bottom` as the running lower edge,
// and ends with the header's height. It makes no views, so it can run again whenever the texts,
// the pictures or the likers change.
void TSRAppointStatusViewController::layoutHeader() {
    const double w = detailWidth();
    const auto& s = *messageElement_;
    const Rect nameF = nameLabel_->frame();

    const auto timeSize = platform::ui::measureText(timeLabel_->text(), timeLabel_->font());
    timeLabel_->setFrame(Rect(70, 40, timeSize.width, timeSize.height));

    // The label takes the whole width it was measured in: set in exactly the measured width, the
    // text could break a character earlier than it did when measured and lose its last line.
    const auto textSize = wrapped(doMsgLabel_->emojiText(), geeza(18), w - 80);
    // The height is rounded up so that a fraction of a point cannot cost the last line: 43.2
    // becomes 44. Text without width gets a label without width.
    doMsgLabel_->setFrame(Rect(70, nameF.maxY() + 30, textSize.width > 0 ? w - 80 : 0, std::ceil(textSize.height)));
    double bottom = doMsgLabel_->frame().maxY();

    // Without pictures `bottom` stays at the text's end and the likers move up. With the text
    // ending at 100, one picture runs from 110 to 260 and the likers start at 270; with none they
    // start at 110.
    if (!s.messageContentPics.empty() && !statusGone_) {
        const Size grid = s.messageContentPics.size() == 1
                              ? Size{150, 150}
                              : TSRPhotosView::photosViewSizeWithPhotosCount(s.messageContentPics.size());
        photosView_->setFrame(Rect(70, bottom + 10, grid.width, grid.height));
        photosView_->setHidden(false);
        photosView_->setPhotos(s.messageContentPics);
        bottom = photosView_->frame().maxY();
    } else {
        photosView_->setHidden(true);
    }

    const std::string likers = statusGone_ ? std::string() : likersLine(s);
    goodNickNameLabel_->setText(likers);
    // With no likers the strip stays in place at zero height, because the comment button is placed
    // from its lower edge.
    if (s.likeUserList.empty() || statusGone_) {
        goodImageView_->setFrame(Rect(10, 10, 0, 0));
        goodNickNameLabel_->setFrame(Rect(10 + w / 20 + 6, 10, 0, 0));
        goodListView_->setFrame(Rect(0, bottom + 10, w, 0));
    } else {
        goodImageView_->setFrame(Rect(10, 10, w / 20, w / 20));
        const auto lineSize = wrapped(likers, geeza(16), w - 27);
        goodNickNameLabel_->setFrame(Rect(10 + w / 20 + 6, 10, lineSize.width, lineSize.height));
        // The 20 extra points are 10 above and 10 below the names: names 20 high make a strip of
        // 40.
        goodListView_->setFrame(Rect(0, bottom + 10, w, lineSize.height + 20));
    }

    const double buttonHeight = platform::ui::measureText(nameLabel_->text(), geeza(18)).height;
    // Placed from the strip's end. With that at 270 and a button 22 high, the button runs from 285
    // to 307, the header is 317 high and the line lies at 316.
    commentBtn_->setFrame(Rect(w - 10 - w / 13, goodListView_->frame().maxY() + 15, w / 13, buttonHeight));
    cellHeight_ = commentBtn_->frame().maxY() + 10;
    topView_->setFrame(Rect(0, 0, w, cellHeight_));
    lineView_->setFrame(Rect(0, cellHeight_ - 1, w, 0.5));
    // Set again, so that the table takes the new height.
    appointStatusTableView_->setTableHeaderView(topView_);
}

// The server's replies.

bool TSRAppointStatusViewController::respondsTo(TSRMeetHttpRequestDelegate::Method m) const {
    using M = TSRMeetHttpRequestDelegate::Method;
    // Says yes to the two answers of the detail load, the reply and the failure, and no to
    // everything else.
    switch (m) {
    case M::LoadCircleOfFriendsMessageDetailWithResultBody:
    case M::LoadCircleOfFriendsMessageDetailFailed:
        return true;
    default:
        return false;
    }
}

void TSRAppointStatusViewController::loadCircleOfFriendsMessageDetailWithResultBody(const nlohmann::json& body) {
    using platform::json::text;
    // Tested before the general success check, so that this code leads to the "gone" display
    // whatever that check makes of it.
    if (replyCode(body) == "1") {
        showStatusGone();
        return;
    }
    // A refusal returns before anything is written, so the record and the header stay as they
    // were.
    if (!replySucceeded(body)) {
        platform::logLine("ui", "status detail refused: " + replyCode(body).value_or("(none)"));
        return;
    }
    // The reply goes into the record itself, not into a copy, so anyone else holding the record
    // sees the new text, pictures, comments and likers.
    auto& s = *messageElement_;
    s.messageContent = text(body, "messageContent");
    s.setPubTime(text(body, "dateline"));
    // Emptied first, as the likers are below, so that the reply replaces the old entries and does
    // not add to them. A picture entry that yields no text is skipped.
    s.messageContentPics.clear();
    for (const auto& p : platform::json::array(body, "messageContentPic")) {
        if (auto address = platform::json::textOf(p)) s.messageContentPics.push_back(*address);
    }
    s.commentList = TSRCommentElement::listFromArray(platform::json::array(body, "commentList"));
    s.likeUserList.clear();
    for (const auto& entry : platform::json::array(body, "likeUserList")) {
        auto u = std::make_shared<TSRUserElement>();
        u->userId = text(entry, "uid");
        u->userNickName = text(entry, "username");
        s.likeUserList.push_back(u);
    }
    // A status known only by its id (an about-me entry) learns its author from the reply: the
    // user, whose statuses those are, when the reply does not say.
    if (!s.userId) s.userId = text(body, "uid").value_or(TSRSystemInfoTool::getUserId());
    // An about-me entry opened without its text, so the labels get it now, ahead of the layout
    // that measures them. Other statuses keep the text and time they opened with.
    if (aboutMe()) {
        timeLabel_->setText(publishedText(s));
        doMsgLabel_->setEmojiText(s.messageContent.value_or(""));
    }
    // Needed for every status, since the pictures and likers may have changed even where the
    // labels did not.
    layoutHeader();
    appointStatusTableView_->reloadData();
}

void TSRAppointStatusViewController::loadCircleOfFriendsMessageDetailFailed() {
    // Only logged: the header built from the record stays on screen, without comments.
    platform::logLine("ui", "status detail failed");
}

// Deleting.

void TSRAppointStatusViewController::deleteCircleFriendEvent() {
    // Nothing is deleted yet; the answer comes to alertViewClickedButtonAtIndex.
    platform::ui::AlertView::create("", "确定要删除本条消息吗？", this, std::string("取消"), {"确定"})->show();
}

void TSRAppointStatusViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView&, int buttonIndex) {
    // Index 1 is the confirming button, after the cancel button at 0.
    if (buttonIndex != 1) return;
    // The stored copy goes once the server is known to have deleted the status.
    if (!FeedOrders::deleteStatus(messageElement_->messageId.value_or(""), kDeleteFailedText, this)) return;
    // No commenting while the deletion is under way; statusDeletionMovedOn turns the button on
    // again once the order has settled.
    commentBtn_->setUserInteractionEnabled(false);
}

// Can be called while the order is still open: the message is handed on each time, but the screen
// changes only once the order has settled.
void TSRAppointStatusViewController::statusDeletionMovedOn(const UnsettledOrder& order) {
    FeedOrders::sayStatusDeleted(order, kDeleteFailedText);
    if (!order.settled()) return;
    commentBtn_->setUserInteractionEnabled(true);
    if (FeedOrders::took(order)) {
        // The delegate is told before the pop, while this screen is still on the stack. It is held
        // weakly and may be gone, in which case the screen just closes.
        if (auto d = delegate_.lock()) d->backFromContentOfTheInterface(true);
        if (auto* nav = navigationController()) nav->popViewController(true);
    } else {
        // The deletion did not take, so the screen stays open with its rows drawn afresh.
        appointStatusTableView_->reloadData();
    }
}

// The comment rows.

int TSRAppointStatusViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, int) {
    return static_cast<int>(comments().size());
}

std::shared_ptr<platform::ui::TableViewCell> TSRAppointStatusViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& ip) {
    // The row number is part of the identifier, so a cell is reused only for the row it was made
    // for: row 3 asks for "cellName3".
    const std::string identifier = "cellName" + std::to_string(ip.row);
    auto cell = std::dynamic_pointer_cast<TSRAppointLevelOneCommentCell>(table.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) cell = std::make_shared<TSRAppointLevelOneCommentCell>(platform::ui::TableViewCellStyle::Subtitle, identifier);
    const double w = detailWidth();
    const auto& c = *comments()[static_cast<std::size_t>(ip.row)];
    RemoteImageShowing::showInImageView(*cell->userHeadImageView(), c.userAvatar, TSRSystemInfoTool::getUserAvatarImage());
    cell->userHeadImageView()->setFrame(Rect(20, 20, 40, 40));
    cell->userNickName()->setText(c.username.value_or(""));
    cell->userNickName()->setFrame(Rect(75, 10, w / 2, 30));
    cell->callBackBtn()->setFrame(Rect(w - 50, 10, 30, 20));
    cell->callBackBtn()->setTitle("回复");
    cell->callBackBtn()->setTitleColor(platform::ui::Color::lightGray());
    // Lets the receiver of the tap tell from the button which row it belongs to.
    cell->callBackBtn()->setTag(ip.row);
    cell->callBackBtn()->addTarget(this, &TSRAppointStatusViewController::clickCallBackEvent,
                                   platform::ui::ControlEvent::TouchUpInside);
    cell->publishTimeLabel()->setText(c.dateline());
    cell->publishTimeLabel()->setFrame(Rect(75, 30, w / 2, 30));
    cell->commentContentLabel()->setEmojiText(c.message.value_or(""));
    const auto textSize = wrapped(c.message.value_or(""), geeza(16), w - 85);
    cell->commentContentLabel()->setFrame(Rect(75, 55, textSize.width > 0 ? w - 85 : 0, textSize.height + 15));
    // Must come before the reload below: the nested table counts and fills its rows from this
    // array.
    cell->setSecondCommentArray(c.son);
    // Summed with the same function as the row's height, so the nested table and the row around it
    // grow by the same amount. The replies must not be null.
    double replies = 0;
    for (const auto& r : c.son) replies += TSRAppointLevelOneCommentCell::getTheSecondLevelCommentCellHeight(*r);
    cell->secondCommentTableView()->setFrame(
        Rect(75, cell->commentContentLabel()->frame().maxY() + 10, w - 95, replies));
    // Comes after the frame is set, because the reply rows are measured and placed by the nested
    // table's width.
    cell->secondCommentTableView()->reloadData();
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    return cell;
}

std::optional<double> TSRAppointStatusViewController::tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                                                      const platform::ui::IndexPath& ip) {
    // The row must lie within comments(), so the table has to be reloaded whenever that list
    // changes or statusGone_ is set.
    const auto& c = *comments()[static_cast<std::size_t>(ip.row)];
    // Measured at the width the text is laid out at, so the replies never spill out of the row.
    double height = wrapped(c.message.value_or(""), geeza(16), detailWidth() - 85).height + 95;
    // The 95 points cover the fixed parts of the cell: text 20 high gets a label from 55 to 90,
    // and one reply of 80 puts the nested table from 100 to 180. The row is 20 + 95 + 80 = 195,
    // which leaves 15 points below.
    for (const auto& r : c.son) height += TSRAppointLevelOneCommentCell::getTheSecondLevelCommentCellHeight(*r);
    return height;
}
