// ChatViewController: set-up, life cycle, the table and its rows (paging, time rows, appending,
// refreshing a row, attachments, scrolling, clearing) and the way into the settings.

#include "chat/ChatViewController.h"
#include "core/TSRUIKitExtensionTools.h"

#include "chat/ChatHistoryClearing.h"
#include "chat/DXChatBarMoreView.h"
#include "chat/DXMessageToolBar.h"
#include "chat/DateCategory.h"
#include "chat/MessageModelManager.h"
#include "chat/MessageReadManager.h"
#include "chat/TSRChatOptionViewController.h"
#include "chat/VXChatTimeCell.h"
#include "chat/VXChatViewCell.h"
#include "chat/ViewControllerHUD.h"
#include "core/TSRLocalizedString.h"
#include "core/TSRSystemInfoTool.h"
#include "friends/TSRFriendNameCheck.h"
#include "friends/TSRSaroletDao.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ImChatManager.h"
#include "platform/services/ImClient.h"
#include "platform/services/ImConversation.h"
#include "platform/services/ImDeviceManager.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NotificationNames.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>
#include <any>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <variant>

using platform::DispatchQueue;
using platform::ui::Color;
using platform::ui::IndexPath;
using platform::ui::Rect;

namespace {

// Shared by the screen's view and the table, so both have one colour behind the rows.
const Color kChatBackgroundColor = Color::lightGray();

}  // namespace

// The target user starts as a record holding just the id, so targetUser_ can be dereferenced
// before setTargetUser() supplies the full one.
ChatViewController::ChatViewController(std::string chatter, bool isGroup)
    : chatter_(std::move(chatter)), isChatGroup_(isGroup), targetUser_(std::make_shared<TSRUserElement>()) {
    targetUser_->userId = chatter_;
    // Blocks on this queue run one at a time, in the order they were queued. Loads, appends and
    // row refreshes all start here and then hop to the main queue before they touch the rows,
    // which keeps an append ahead of a refresh asked for after it.
    messageQueue_ = DispatchQueue::serial("chat.messageQueue", platform::SerialTarget::MainLoop);
    auto& client = platform::im::ImClient::shared();
    // Held weakly, so the chat does not keep the client alive and the destructor can tell whether
    // this very client still exists.
    client_ = client.weak_from_this();
    // The result may be null, and each later use of conversation_ in this class's code here tests
    // for that.
    conversation_ = client.chatManager().conversationForChatter(chatter_, isChatGroup_);
    if (conversation_) conversation_->markAllMessagesAsRead(true);
}

ChatViewController::~ChatViewController() {
    // The table exists only once viewDidLoad() has run. It holds plain pointers to this object and
    // is itself shared, so both are cleared in case something else keeps the table longer than the
    // screen.
    if (tableView_) {
        tableView_->setDataSource(nullptr);
        tableView_->setDelegate(nullptr);
    }
    // The client this chat registered with; a client made again since has never heard of it.
    if (auto client = client_.lock()) {
        client->chatManager().stopPlayingAudio();
        // The managers were given plain pointers to this object. Both registrations have to go
        // before it does, or a later callback would reach a destroyed screen.
        client->chatManager().removeDelegate(this);
        client->deviceManager().removeDelegate(this);
    }
}

void ChatViewController::setTargetUser(std::shared_ptr<TSRUserElement> user) {
    // A null user is ignored, because the title, the friend update and the row building
    // dereference targetUser_ without a test.
    if (user) targetUser_ = std::move(user);
}

platform::im::ImChatManager& ChatViewController::chatManager() { return platform::im::ImClient::shared().chatManager(); }

platform::im::ImDeviceManager& ChatViewController::deviceManager() {
    return platform::im::ImClient::shared().deviceManager();
}

bool ChatViewController::playsOnLoudspeaker() {
    return platform::UserDefaults::standard().boolean("sarolet_voice_playBack_mode");
}

// shared_from_this() needs an object already owned by a shared_ptr, so this must not be called
// from the constructor or the destructor. Queued blocks capture the weak result and lock it when
// they run, so pending work does not keep a closed chat alive.
std::weak_ptr<ChatViewController> ChatViewController::weakSelf() {
    return std::static_pointer_cast<ChatViewController>(shared_from_this());
}

MessageReadManager& ChatViewController::messageReadManager() const { return MessageReadManager::defaultManager(); }

// --- life cycle ------------------------------------------------------------------------------

void ChatViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    auto& client = platform::im::ImClient::shared();
    client.deviceManager().switchAudioOutputDevice(playsOnLoudspeaker()
                                                       ? platform::im::ImAudioOutputDevice::Speaker
                                                       : platform::im::ImAudioOutputDevice::Earpiece);
    registerBecomeActive();
    view()->setBackgroundColor(kChatBackgroundColor);
    setEdgesForExtendedLayout(platform::ui::RectEdge::None);

    client.deviceManager().addDelegate(this);
    // Removed before being added, so that a registration already made does not stand beside the
    // new one.
    client.chatManager().removeDelegate(this);
    client.chatManager().addDelegate(this);
    observeNotifications();

    isScrollToBottom_ = true;

    setupBarButtonItem();
    setupTableView();
    // The system account's chat has no input bar, so chatToolBar_ stays null there and code that
    // uses it has to test it first.
    if (!isSystemAccountChat()) setupToolBar();

    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    tap->addTarget(this, &ChatViewController::keyBoardHidden);
    // As the recognizer's delegate, this screen can refuse touches that fall in the input bar; see
    // gestureRecognizerShouldReceiveTouch().
    tap->setDelegate(this);
    view()->addGestureRecognizer(tap);

    // Comes after setupTableView() because applyPage() uses tableView_ without a test. The call
    // itself only queues the load, so the rows arrive on a later turn.
    loadMoreMessages();
}

void ChatViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // A false flag holds for one appearance: it skips the scroll this once and is set back to
    // true, so the next appearance goes to the end again.
    if (isScrollToBottom_) scrollViewToBottom(true);
    else isScrollToBottom_ = true;
    // The picture is asked for again on each appearance, so one chosen while another screen was on
    // top shows on return.
    auto background = std::make_shared<platform::ui::ImageView>(TSRSystemInfoTool::getChatBackgroundImage());
    background->setAccessibilityIdentifier("chatBackgroundView");
    tableView_->setBackgroundView(background);
    showNavigationTitle();
    keyBoardHidden();
}

// The person's own note for the friend wins over the nickname. An empty note counts as none, and
// with neither the title is empty. The label is missing until setupBarButtonItem() has run, hence
// the first test.
void ChatViewController::showNavigationTitle() {
    if (!navigationBarTitleLabel_) return;
    const auto note = TSRSaroletDao::getUserNoteWithTargetUserId(targetUser_->userId);
    TSRUIKitExtensionTools::setNavigationTitle(*navigationBarTitleLabel_, note && !note->empty() ? *note : targetUser_->userNickName.value_or(""));
}

void ChatViewController::friendChanged() {
    // In a group chatter_ is the group's id, not a friend's, so there is nothing to look up in the
    // friend store.
    if (isChatGroup_) return;
    const auto name = TSRSaroletDao::getUserNickNameWithTargetUserId(chatter_);
    // A missing or empty stored name leaves the former nickname and title in place.
    if (name && !name->empty()) {
        targetUser_->userNickName = *name;
        showNavigationTitle();
    }
    // The friend's rows show the picture the store now keeps.
    const auto stored = TSRSaroletDao::getFriendWithUserId(chatter_);
    // The rows are built again only for a picture that is present, not empty and different from
    // the one in use. Other friend changes stop here and spare the table a full reload.
    if (!stored || !stored->userAvatar || stored->userAvatar->empty() || stored->userAvatar == targetUser_->userAvatar) return;
    // Has to be set before reloadData(), since the models are built from *targetUser_.
    targetUser_->userAvatar = stored->userAvatar;
    reloadData();
}

void ChatViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // Covers the messages that came in while the chat was open; the constructor marked those that
    // were there before.
    if (conversation_) conversation_->markAllMessagesAsRead(true);
    platform::im::ImClient::shared().deviceManager().disableProximitySensor();
}

void ChatViewController::registerBecomeActive() {
    observers_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
        platform::ui::kApplicationDidBecomeActiveNotification, [this](const platform::Notification&) { didBecomeActive(); }));
}

// All rows are built again from messages_, so the time texts are formatted anew for the current
// moment and the friend is shown as now known.
void ChatViewController::didBecomeActive() { reloadData(); }

void ChatViewController::observeNotifications() {
    auto& center = platform::NotificationCenter::defaultCenter();
    // The tokens go with the screen, so `this` is alive whenever a handler runs.
    observers_.push_back(center.addObserver("RemoveAllMessages", [this](const platform::Notification& n) {
        removeAllMessages(&n);
    }));
    observers_.push_back(center.addObserver("ExitGroup", [this](const platform::Notification&) {
        auto* nav = navigationController();
        if (!nav) return;
        // First whatever lies on top of the chat goes, without animation, so that the next pop
        // removes the chat itself and is the one the person sees.
        nav->popToViewController(this, false);
        nav->popViewController(true);
    }));
    // The cast is unchecked: a poster of "insertCallMessage" must put an ImMessage in the
    // notification's object. A notification without an object is ignored.
    observers_.push_back(center.addObserver("insertCallMessage", [this](const platform::Notification& n) {
        // The call screen posts the call record it stored.
        if (n.object) didReceiveMessage(std::static_pointer_cast<platform::im::ImMessage>(n.object));
    }));
    observers_.push_back(center.addObserver(TSRFriendNameCheck::kFriendChangedNotification,
                                            [this](const platform::Notification& n) {
                                                // The pointer form of any_cast gives null for
                                                // another type instead of throwing. The value must
                                                // be exactly a std::string; a character pointer
                                                // would not match and the notification would be
                                                // ignored.
                                                const auto* userId = std::any_cast<std::string>(&n.value);
                                                if (userId && *userId == chatter_) friendChanged();
                                            }));
    observers_.push_back(center.addObserver("applicationDidEnterBackground", [this](const platform::Notification&) {
        // A recording under way is cancelled when the app goes to the background. The system
        // account's chat has no bar to ask.
        if (chatToolBar_) chatToolBar_->cancelTouchRecord();
        if (conversation_) conversation_->markAllMessagesAsRead(true);
    }));
}

void ChatViewController::setupBarButtonItem() {
    navigationBarTitleLabel_ = std::make_shared<platform::ui::Label>(Rect(0, 0, 54, 30));
    navigationBarTitleLabel_->setFont(platform::ui::Font::boldSystemFont(18));
    navigationBarTitleLabel_->setTextColor(Color::white());
    navigationBarTitleLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
    navigationBarTitleLabel_->setBackgroundColor(Color::clear());
    // A first title from the nickname alone; viewWillAppear() goes through showNavigationTitle(),
    // which puts the note there if there is one.
    TSRUIKitExtensionTools::setNavigationTitle(*navigationBarTitleLabel_, targetUser_->userNickName.value_or(""));
    navigationItem().setTitleView(navigationBarTitleLabel_);
    // The system account's chat gets a title but no way into the settings.
    if (isSystemAccountChat()) return;

    auto optionButton = std::make_shared<platform::ui::Button>(Rect(0, 0, 20, 20), platform::ui::ButtonType::Custom);
    optionButton->setImage(platform::ui::Image::named("35-35_33@2x.png"));
    optionButton->setBackgroundColor(Color::clear());
    optionButton->setAccessibilityIdentifier("chatOptionButton");
    optionButton->addTarget(this, &ChatViewController::displayChatOptionVCAction,
                            platform::ui::ControlEvent::TouchUpInside);
    auto separator = std::make_shared<platform::ui::View>(Rect(0, 0, 1, 21));
    separator->setBackgroundColor(Color::pattern(platform::ui::Image::named("sarolet_nameCard_navBar_separator")));
    navigationItem().setRightBarButtonItems({platform::ui::BarButtonItem::withCustomView(optionButton),
                                             platform::ui::BarButtonItem::withCustomView(separator)});
}

void ChatViewController::setupTableView() {
    const Rect bounds = view()->bounds();
    // The table stops where the input bar begins; without a bar it takes the full height.
    const double height = isSystemAccountChat() ? bounds.height() : bounds.height() - DXMessageToolBar::defaultHeight();
    tableView_ = std::make_shared<platform::ui::TableView>(Rect(0, 0, bounds.width(), height),
                                                           platform::ui::TableViewStyle::Plain);
    tableView_->setAccessibilityIdentifier("tableView");
    tableView_->setAutoresizingMask(platform::ui::Autoresizing::FlexibleSize);
    // A message's text is measured only when its row comes on screen.
    tableView_->setEstimatedRowHeight(kTimeRowHeight);
    tableView_->setDataSource(static_cast<platform::ui::TableViewDataSource*>(this));
    tableView_->setDelegate(static_cast<platform::ui::TableViewDelegate*>(this));
    tableView_->setBackgroundColor(kChatBackgroundColor);
    tableView_->setTableFooterView(std::make_shared<platform::ui::View>());
    tableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
    auto longPress = std::make_shared<platform::ui::LongPressGestureRecognizer>();
    longPress->setMinimumPressDuration(0.5);
    longPress->addTarget(this, &ChatViewController::handleLongPress);
    tableView_->addGestureRecognizer(longPress);
    view()->addSubview(tableView_);

    // The pull-down view lies inside the table and scrolls with it. It learns of the drag only
    // through the scroll callbacks below, which this screen passes on as the table's delegate.
    slimeView_ = std::make_shared<platform::ui::PullDownRefreshView>();
    slimeView_->setDelegate(this);
    slimeView_->setUpInset(0);
    slimeView_->setHidesWhenDragBack(true);
    slimeView_->setBodyColor(Color::gray());
    slimeView_->setSkinColor(Color::gray());
    slimeView_->setShadowColor(Color::gray());
    slimeView_->setLineWidth(1);
    slimeView_->setShadowBlur(4);
    tableView_->addSubview(slimeView_);
}

void ChatViewController::setupToolBar() {
    const Rect bounds = view()->bounds();
    const double barHeight = DXMessageToolBar::defaultHeight();
    chatToolBar_ = std::make_shared<DXMessageToolBar>(Rect(0, bounds.height() - barHeight, bounds.width(), barHeight));
    chatToolBar_->setAccessibilityIdentifier("chatToolBar");
    // The flexible top margin keeps the bar at the bottom edge when the view's height changes.
    chatToolBar_->setAutoresizingMask(platform::ui::Autoresizing::FlexibleTopMargin);
    chatToolBar_->setDelegate(this);
    // The panel starts at y = barHeight, directly below the bar's own strip, in the bar's
    // coordinates.
    auto moreView = std::make_shared<DXChatBarMoreView>(
        Rect(0, barHeight, chatToolBar_->frame().width(), DXMessageToolBar::kMoreViewHeight),
        isChatGroup_ ? DXChatBarMoreViewType::Group : DXChatBarMoreViewType::Chat);
    moreView->setBackgroundColor(Color::white());
    moreView->setAutoresizingMask(platform::ui::Autoresizing::FlexibleTopMargin);
    chatToolBar_->setMoreView(moreView);
    view()->addSubview(chatToolBar_);
    // The panel is taken back from the bar, so the delegate is set on the one the bar really
    // holds. The cast is needed because moreView() is not typed as this panel; any other view is
    // left alone.
    if (auto* panel = dynamic_cast<DXChatBarMoreView*>(chatToolBar_->moreView().get())) panel->setDelegate(this);
}

bool ChatViewController::gestureRecognizerShouldReceiveTouch(platform::ui::GestureRecognizer&,
                                                             const platform::ui::Touch& touch) {
    // The input bar's own touches (its text view takes a tap to start editing) are not a tap
    // on the chat.
    return !(chatToolBar_ && touch.view && (touch.view == chatToolBar_.get() || touch.view->isDescendantOf(chatToolBar_.get())));
}

void ChatViewController::keyBoardHidden() {
    if (chatToolBar_) chatToolBar_->endEditing(true);
}

// --- table -----------------------------------------------------------------------------------

int ChatViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, int) {
    // The table's row count is the size of dataSource_. Whoever changes dataSource_ must tell the
    // table in the same turn, by a reload or by matching inserts and deletes, or the two disagree.
    return static_cast<int>(dataSource_.size());
}

std::shared_ptr<platform::ui::TableViewCell> ChatViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const IndexPath& path) {
    // A row is either a string, the text of a time row, or a shared message model. at() throws for
    // a row outside the list instead of reading past it.
    const auto& row = dataSource_.at(static_cast<std::size_t>(path.row));
    if (const auto* time = std::get_if<std::string>(&row)) {
        auto cell = table.dequeueReusableCellWithIdentifier(kTimeCellIdentifier);
        if (!cell) {
            cell = std::make_shared<VXChatTimeCell>(platform::ui::TableViewCellStyle::Default, kTimeCellIdentifier);
            cell->setBackgroundColor(Color::clear());
            cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
        }
        cell->textLabel()->setText(*time);
        return cell;
    }
    const auto& model = std::get<std::shared_ptr<MessageModel>>(row);
    // The identifier is derived from the model, so a reused cell was made for a message with the
    // same identifier, and a cell built for another layout is not handed back.
    const std::string identifier = VXChatViewCell::cellIdentifierForMessageModel(*model);
    auto cell = std::dynamic_pointer_cast<VXChatViewCell>(table.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) {
        cell = std::make_shared<VXChatViewCell>(*model, identifier);
        cell->setBackgroundColor(Color::clear());
        cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    }
    // Done for new and reused cells alike; without it a reused cell would go on showing its former
    // message.
    cell->setMessageModel(model);
    return cell;
}

std::optional<double> ChatViewController::tableViewHeightForRowAtIndexPath(platform::ui::TableView& table,
                                                                           const IndexPath& path) {
    // modelAt() gives null for a time row, and also for a row past the end, so both get the fixed
    // height.
    if (auto model = modelAt(static_cast<std::size_t>(path.row)))
        return VXChatViewCell::tableViewHeightForRowAtIndexPathWithObject(&table, path, *model);
    return kTimeRowHeight;
}

std::optional<double> ChatViewController::tableViewEstimatedHeightForRowAtIndexPath(platform::ui::TableView&,
                                                                                    const IndexPath& path) {
    if (auto model = modelAt(static_cast<std::size_t>(path.row))) return VXChatViewCell::estimatedHeightForRowWithObject(*model);
    return kTimeRowHeight;
}

void ChatViewController::scrollViewDidScroll(platform::ui::ScrollView& scrollView) {
    // The table gets its delegate before slimeView_ is made, so a scroll callback may find it
    // still null.
    if (slimeView_) slimeView_->scrollViewDidScroll(scrollView);
}

void ChatViewController::scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool) {
    if (slimeView_) slimeView_->scrollViewDidEndDragging(scrollView);
}

void ChatViewController::pullDownRefreshViewDidStartRefresh(platform::ui::PullDownRefreshView& refreshView) {
    loadMoreMessages();
    // The load above has only been queued, so the refresh view closes before the new page is in
    // the table.
    refreshView.endRefresh();
}

// Null means a time row or a position past the end. Rows are stored with non-null models, so
// inside the list a null result can be read as "this is a time row", which placeByTime() relies
// on.
std::shared_ptr<MessageModel> ChatViewController::modelAt(std::size_t row) const {
    if (row >= dataSource_.size()) return nullptr;
    const auto* model = std::get_if<std::shared_ptr<MessageModel>>(&dataSource_[row]);
    return model ? *model : nullptr;
}

// Searches from the top and skips time rows. No result means the message is not on screen, which
// addMessage() uses to avoid showing one twice and refreshRow() to drop a refresh.
std::optional<std::size_t> ChatViewController::rowOfMessage(const std::string& messageId) const {
    for (std::size_t i = 0; i < dataSource_.size(); ++i)
        if (auto model = modelAt(i); model && model->messageId == messageId) return i;
    return std::nullopt;
}

// --- paging and time rows --------------------------------------------------------------------

void ChatViewController::loadMoreMessages() {
    messageQueue_->async([weak = weakSelf()] {
        auto self = weak.lock();
        if (!self) return;
        // Everything shown so far and a page more, up to now: the whole list is built again.
        // A message's time is the service's, not this device's: the newest stored one is in the
        // page whatever the device's clock says (set back, or behind the service's).
        const auto now = platform::RunLoop::main().clock().wallNow();
        // The bound is in milliseconds. With the device at 1,000,000 it starts as 1,000,001; if
        // the newest stored message is stamped 1,060,000, the later value is used.
        auto before = static_cast<std::int64_t>(platform::unixSeconds(now) * 1000 + 1);
        if (auto newest = self->conversation_ ? self->conversation_->latestMessage() : nullptr)
            before = std::max(before, newest->timestamp());
        // Counted from messages_, not from dataSource_, whose time rows would inflate the number.
        // With 40 messages held and a page size of 20, 60 are asked for.
        const int count = static_cast<int>(self->messages_.size()) + kPageSize;
        auto page = self->conversation_ ? self->conversation_->loadNumbersOfMessages(count, before)
                                        : std::vector<std::shared_ptr<platform::im::ImMessage>>{};
        // An empty result leaves the rows on screen as they are, so a failed or missing
        // conversation does not blank the chat.
        if (page.empty()) return;
        // The page is applied on a later turn of the main queue, so the weak pointer is locked
        // again there: the screen may have closed in between.
        DispatchQueue::main()->async([weak, page = std::move(page)]() mutable {
            if (auto self = weak.lock()) self->applyPage(std::move(page));
        });
    });
}

void ChatViewController::applyPage(std::vector<std::shared_ptr<platform::im::ImMessage>> page) {
    // Built now, with the friend as now stored. chatTagDate stays: the page is read against the
    // last time row already emitted.
    auto rows = formatMessages(page);
    // What the person reads before the page: the messages shown, and where.
    std::unordered_set<std::string> shown;
    for (const auto& row : dataSource_)
        if (const auto* model = std::get_if<std::shared_ptr<MessageModel>>(&row)) shown.insert((*model)->messageId);
    // Taken while the table and dataSource_ still hold the old rows, because it measures the rows
    // now visible.
    const auto reading = readingPlace();

    const std::size_t oldRowCount = dataSource_.size();
    messages_ = std::move(page);
    dataSource_ = std::move(rows);
    // The table must know the new rows before any of the scrolling below, which addresses them by
    // their new positions.
    tableView_->reloadData();

    // The page brings older messages above those shown before, and may bring messages handed
    // over late, put in their places by time below the first of those: both are new rows, whose
    // attachments were never asked for.
    bool late = false, pastShown = false;
    // Collects the messages not shown before. With C and D on screen and a page of A, B, C, X, D,
    // the list becomes A, B and X; X follows a message already shown, so it sets late. On the
    // first page nothing was shown, so all are collected and late stays false.
    std::vector<std::shared_ptr<MessageModel>> fetch;
    for (std::size_t i = 0; i < dataSource_.size(); ++i) {
        auto model = modelAt(i);
        if (!model) continue;
        if (shown.count(model->messageId) != 0) {
            pastShown = true;
            continue;
        }
        late = late || pastShown;
        fetch.push_back(std::move(model));
    }
    const auto rowPath = [](std::size_t row) { return IndexPath{0, static_cast<int>(row)}; };
    if (!late) {
        // Older messages only: the row just above those shown before stays at the top (on the
        // first page, the last row); a page that added no row leaves the table where it is.
        const std::size_t added = dataSource_.size() > oldRowCount ? dataSource_.size() - oldRowCount : 0;
        // Time rows count too. With 22 rows before and 45 now, 23 were added, and row 22, counted
        // from 0, goes to the top.
        if (added > 0) tableView_->scrollToRowAtIndexPath(rowPath(added - 1), platform::ui::TableViewScrollPosition::Top, false);
    } else {
        keepReadingPlace(reading);
    }
    if (fetch.empty()) return;
    // Queued rather than run here, so the page is in the table before the fetches start. A fetched
    // thumbnail later replaces its row through refreshRow().
    messageQueue_->async([weak = weakSelf(), fetch = std::move(fetch)] {
        if (auto self = weak.lock())
            for (const auto& model : fetch) self->downloadMessageAttachments(model);
    });
}

ChatViewController::ReadingPlace ChatViewController::readingPlace() {
    ReadingPlace place;
    // Half a point of tolerance absorbs rounding: with a largest offset of 600, an offset of 599.7
    // still counts as the end.
    place.atEnd = tableView_->contentOffset().y >= tableView_->maximumContentOffset().y - 0.5;
    for (const auto& path : tableView_->indexPathsForVisibleRows()) {
        if (auto model = modelAt(static_cast<std::size_t>(path.row))) {
            // Stores the distance from the top edge of the visible area to the row. A row at y 480
            // under an offset of 500 gives -20, meaning it is partly scrolled out. Time rows are
            // passed over, since they have no id by which to find them again.
            place.top.emplace(model->messageId, tableView_->rectForRowAtIndexPath(path).y() - tableView_->contentOffset().y);
            break;
        }
    }
    return place;
}

// Call it after the table has been told of the new rows. A person who was at the end is kept at
// the end; otherwise the remembered message is put back at its old height. If that message is
// gone, the offset is left alone.
void ChatViewController::keepReadingPlace(const ReadingPlace& place) {
    const auto rowPath = [](std::size_t row) { return IndexPath{0, static_cast<int>(row)}; };
    if (place.atEnd) {
        if (!dataSource_.empty())
            tableView_->scrollToRowAtIndexPath(rowPath(dataSource_.size() - 1), platform::ui::TableViewScrollPosition::Bottom, false);
        return;
    }
    auto row = place.top ? rowOfMessage(place.top->first) : std::nullopt;
    if (!row) return;
    // The message read at the top stays where it was on the screen.
    tableView_->scrollToRowAtIndexPath(rowPath(*row), platform::ui::TableViewScrollPosition::Top, false);
    // The scroll just before brings the row on screen, where its neighbours are measured instead
    // of estimated, so its position can be read. With the row now at y 900 and a stored distance
    // of -20, the offset becomes 920 and the row again starts 20 points above the edge.
    const double y = tableView_->rectForRowAtIndexPath(rowPath(*row)).y() - place.top->second;
    tableView_->setContentOffset({tableView_->contentOffset().x, y}, false);
}

std::vector<ChatRow> ChatViewController::formatMessages(const std::vector<std::shared_ptr<platform::im::ImMessage>>& messages) {
    std::vector<ChatRow> rows;
    // Room for one time row to every four messages, just to save reallocations: 40 messages
    // reserve 51 rows. More rows than that still fit.
    rows.reserve(messages.size() + messages.size() / 4 + 1);
    // One builder serves the whole list, with the friend as targetUser_ holds it at this moment.
    MessageModelManager::Builder models(*targetUser_);
    for (const auto& message : messages) {
        if (!message) continue;
        // Runs before the model is added, so a time row stands above the message it belongs to.
        // Messages are taken in the order given; nothing is sorted here.
        addTimeRowIfDue(rows, message->timestamp());
        if (auto model = models.modelWithMessage(message)) rows.emplace_back(std::move(model));
    }
    return rows;
}

// The gap is measured from the last time row, not from the previous message. Were the interval 60
// seconds, with a time row at 0, a message at 50 would get none, while one at 100 would, and later
// messages would then be measured from 100.
void ChatViewController::addTimeRowIfDue(std::vector<ChatRow>& rows, std::int64_t timestamp) {
    const auto date = DateCategory::dateWithTimeIntervalInMilliSecondSince1970(static_cast<double>(timestamp));
    const double interval = platform::toSeconds(date - chatTagDate());
    // Both directions count, because a page of older messages is compared with a later time row. A
    // gap of exactly the interval adds nothing.
    if (interval > kTimeRowInterval || interval < -kTimeRowInterval) {
        rows.emplace_back(DateCategory::formattedTime(date));
        chatTagDate_ = date;
    }
}

std::vector<ChatRow> ChatViewController::formatMessage(const std::shared_ptr<platform::im::ImMessage>& message) {
    // Goes through the same path as a page, so chatTagDate_ is shared: one message gives its own
    // row, preceded by a time row when one is due.
    return formatMessages({message});
}

// --- appending and refreshing ----------------------------------------------------------------

// Rows are built on the turn they are shown, from what the screen knows then: the list may be
// built again in between (the friend's new picture, the app becoming active), with the message in
// it already and the friend as now stored.
void ChatViewController::addMessage(const std::shared_ptr<platform::im::ImMessage>& message) {
    if (!message) return;
    // Recorded at once, while the row follows on a later turn. A reloadData() in between therefore
    // builds the row already, and the rowOfMessage() test below then stops a second one.
    messages_.push_back(message);
    messageQueue_->async([weak = weakSelf(), message] {
        if (!weak.lock()) return;
        DispatchQueue::main()->async([weak, message] {
            auto self = weak.lock();
            if (!self || self->rowOfMessage(message->messageId())) return;
            self->appendRows(self->formatMessage(message));
        });
    });
}

void ChatViewController::appendRows(std::vector<ChatRow> rows) {
    if (rows.empty()) return;
    // The positions the rows take now, so that messages appended one after another stay in order.
    std::vector<IndexPath> paths;
    tableView_->beginUpdates();
    for (auto& row : rows) {
        // The position is the size before the push: with 10 rows, a time row and its message take
        // 10 and 11.
        paths.push_back(IndexPath{0, static_cast<int>(dataSource_.size())});
        dataSource_.push_back(std::move(row));
    }
    // The number of paths must equal the number of rows just added to dataSource_, since the
    // table's count is read from there.
    tableView_->insertRowsAtIndexPaths(paths, platform::ui::TableViewRowAnimation::None);
    tableView_->endUpdates();
    // The last path is the message itself, as a time row precedes its message. The test for a
    // fetch below looks at that same row.
    tableView_->scrollToRowAtIndexPath(paths.back(), platform::ui::TableViewScrollPosition::Bottom, true);
    // What arrives while the chat is open needs its thumbnail or voice file as a paged-in
    // message does: the client fetches nothing by itself.
    if (auto model = modelAt(static_cast<std::size_t>(paths.back().row)); model && !model->isSender)
        downloadMessageAttachments(model);
}

void ChatViewController::reloadTableViewDataWithMessage(const std::shared_ptr<platform::im::ImMessage>& message) {
    refreshRow(message, false);
}

// Takes the same two hops as addMessage(), so a refresh asked for after an append finds the row in
// place. With byTime the row may move to where its timestamp belongs; without it the row is
// replaced where it stands.
void ChatViewController::refreshRow(const std::shared_ptr<platform::im::ImMessage>& message, bool byTime) {
    if (!message) return;
    messageQueue_->async([weak = weakSelf(), message, byTime] {
        auto self = weak.lock();
        // The managers report on messages of other conversations as well; those are dropped here.
        if (!self || message->conversationChatter() != self->chatter_) return;
        DispatchQueue::main()->async([weak, message, byTime] {
            auto self = weak.lock();
            if (!self || !self->rowOfMessage(message->messageId())) return;
            // Built only now, so the row shows the message's state and the friend as they are on
            // this turn, not as they were when the refresh was queued.
            auto model = MessageModelManager::modelWithMessage(message, *self->targetUser_);
            if (byTime) self->placeByTime(model);
            else self->replaceRow(model);
        });
    });
}

// Swaps the model without changing the number or order of rows, so a reload of that single row is
// enough. messages_ is not touched.
void ChatViewController::replaceRow(const std::shared_ptr<MessageModel>& model) {
    if (!model) return;
    auto row = rowOfMessage(model->messageId);
    if (!row) return;
    tableView_->beginUpdates();
    dataSource_[*row] = model;
    tableView_->reloadRowsAtIndexPaths({IndexPath{0, static_cast<int>(*row)}}, platform::ui::TableViewRowAnimation::None);
    tableView_->endUpdates();
}

// Moves a message to the place its timestamp gives it. It finds the place, builds the rows again
// from the first one affected, puts messages_ in the same order, then compares old and new rows so
// that the table is told only of the stretch that differs.
void ChatViewController::placeByTime(const std::shared_ptr<MessageModel>& model) {
    if (!model || !model->message) return;
    const auto row = rowOfMessage(model->messageId);
    if (!row) return;
    const std::int64_t time = model->message->timestamp();
    const auto timed = [this](std::size_t i) {
        auto m = modelAt(i);
        return m && m->message ? m : nullptr;
    };
    const auto dateOf = [](const MessageModel& m) {
        return DateCategory::dateWithTimeIntervalInMilliSecondSince1970(static_cast<double>(m.message->timestamp()));
    };

    // Its place: after the last other message not later than it (equal times keep the order they
    // came in, as the conversation's pages have them), else first.
    std::size_t place = 0;
    // Positions refer to the list with the old row still in it. For a time row, A at 10, B at 20
    // and C at 30, with A now stamped 25, the scan passes C, stops at B and gives place 3. The old
    // row is skipped because its model may still stand for the former time.
    for (std::size_t i = dataSource_.size(); i-- > 0;) {
        if (auto other = timed(i); other && i != *row && other->message->timestamp() <= time) {
            place = i + 1;
            break;
        }
    }
    // The rows from the first message that may move, with the time rows heading it, are built
    // again from the last time row above them, as a page is. A time row bears the time of the
    // message it heads; a list that begins with messages began within a minute of a time row no
    // longer shown, for which its first message stands.
    std::size_t from = std::min(*row, place);
    while (from > 0 && !modelAt(from - 1)) --from;
    // Stays empty when the rebuild starts at the top of the list, which then begins as
    // reloadData() does, with no earlier time row to measure from.
    std::optional<platform::SystemTime> tag;
    if (from > 0) {
        // Walks back to the first message after the last time row above the rebuilt part. For a
        // time row, A, B, C and from = 3, headed goes from 3 to 1 and A's date becomes the tag.
        std::size_t headed = from;
        while (headed > 0 && modelAt(headed - 1)) --headed;
        for (; headed < from && !tag; ++headed)
            if (auto m = timed(headed)) tag = dateOf(*m);
    }
    std::vector<std::shared_ptr<MessageModel>> models;
    // Runs one step past the last row because place may equal the size, when the message goes to
    // the end. In the example of A at 25 the result is B, A, C: the time row and the old A are
    // left out and the new A enters at 3.
    for (std::size_t i = from; i <= dataSource_.size(); ++i) {
        if (i == place) models.push_back(model);
        if (i == dataSource_.size()) break;
        // The other messages keep their existing model objects. The comparison further down
        // depends on that, since shared pointers are equal only when they point to the same
        // object.
        if (auto other = modelAt(i); other && i != *row) models.push_back(std::move(other));
    }
    // Set before the loop, which moves it on with each time row it adds. Afterwards it holds the
    // date of the last time row in the list, as the next appended message needs.
    chatTagDate_ = tag;
    std::vector<ChatRow> rows;
    for (auto& m : models) {
        if (m->message) addTimeRowIfDue(rows, m->message->timestamp());
        rows.emplace_back(std::move(m));
    }

    // The messages in the same order.
    const auto same = [&](const auto& m) { return m && m->messageId() == model->messageId; };
    // reloadData() builds the rows in the order of messages_, so the message must move there by
    // the same rule, or the next rebuild would put it back. Equal times again go after those
    // already there, and with nothing earlier it goes first.
    if (auto it = std::find_if(messages_.begin(), messages_.end(), same); it != messages_.end()) {
        auto message = std::move(*it);
        messages_.erase(it);
        auto at = messages_.begin();
        for (auto i = messages_.size(); i-- > 0;) {
            if (messages_[i] && messages_[i]->timestamp() <= time) {
                at = messages_.begin() + static_cast<std::ptrdiff_t>(i + 1);
                break;
            }
        }
        messages_.insert(at, std::move(message));
    }

    // The rows that come out the same stay as they are; those between change in one update.
    const auto begin = dataSource_.begin() + static_cast<std::ptrdiff_t>(from);
    const auto tail = static_cast<std::size_t>(dataSource_.end() - begin);
    // kept counts equal rows from the start, keptAtEnd from the end. Time rows compare by text and
    // messages by model object, so the new model differs from the one it replaces.
    std::size_t kept = 0, keptAtEnd = 0;
    while (kept < tail && kept < rows.size() && begin[static_cast<std::ptrdiff_t>(kept)] == rows[kept]) ++kept;
    // The limits subtract kept, so a row counted at the start is not counted again at the end, and
    // the unsigned differences below cannot go under zero.
    while (keptAtEnd < tail - kept && keptAtEnd < rows.size() - kept &&
           dataSource_[dataSource_.size() - 1 - keptAtEnd] == rows[rows.size() - 1 - keptAtEnd])
        ++keptAtEnd;
    // For a time row, A and B where only A's model is new and the time text comes out alike, kept
    // is 1 and keptAtEnd is 1. That leaves 3 - 1 - 1 = 1 row removed and 1 added, at first = 1
    // when from is 0.
    const std::size_t first = from + kept, removed = tail - kept - keptAtEnd, added = rows.size() - kept - keptAtEnd;
    // Read before dataSource_ changes, because it matches the visible rows with their models.
    const auto reading = readingPlace();
    dataSource_.erase(begin, dataSource_.end());
    dataSource_.insert(dataSource_.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    // Gives consecutive positions starting at first. It serves for old and new rows alike, since
    // the rows above first are unchanged.
    const auto paths = [first](std::size_t count) {
        std::vector<IndexPath> out;
        for (std::size_t i = 0; i < count; ++i) out.push_back(IndexPath{0, static_cast<int>(first + i)});
        return out;
    };
    tableView_->beginUpdates();
    // With equal counts the rows are reloaded in place. Otherwise the old stretch is deleted and
    // the new one inserted, deletions counted in the old list and insertions in the new.
    if (removed == added) {
        tableView_->reloadRowsAtIndexPaths(paths(removed), platform::ui::TableViewRowAnimation::None);
    } else {
        tableView_->deleteRowsAtIndexPaths(paths(removed), platform::ui::TableViewRowAnimation::None);
        tableView_->insertRowsAtIndexPaths(paths(added), platform::ui::TableViewRowAnimation::None);
    }
    tableView_->endUpdates();
    // Its own row alone changed: nothing else moves.
    if (removed != 1 || added != 1) keepReadingPlace(reading);
}

void ChatViewController::downloadMessageAttachments(const std::shared_ptr<MessageModel>& model) {
    if (!model || !model->message) return;
    auto body = model->message->firstBody();
    if (!body) return;
    using platform::im::ImDownloadStatus;
    switch (model->type) {
    case MessageModel::Image:
    case MessageModel::Video:
        // A thumbnail already on the device needs no request; the row shows it from the message.
        if (body->thumbnailDownloadStatus() == ImDownloadStatus::Downloaded) return;
        // On success the row is built again through refreshRow(), which does not come back here,
        // so a result does not start another fetch. The weak pointer lets the chat close while the
        // request is running.
        chatManager().asyncFetchMessageThumbnail(model->message, [weak = weakSelf()](const auto& message, const auto& error) {
            auto self = weak.lock();
            if (!self) return;
            if (error) ViewControllerHUD::showHint(*self, TSRLocalizedString::localized("message.thumImageFail"));
            else self->reloadTableViewDataWithMessage(message);
        });
        return;
    case MessageModel::Voice:
        // The row follows when the client reports the file (didMessageAttachmentsStatusChanged).
        if (body->attachmentDownloadStatus() != ImDownloadStatus::Downloaded) chatManager().asyncFetchMessage(model->message);
        return;
    default: return;
    }
}

void ChatViewController::scrollViewToBottom(bool animated) {
    const double contentHeight = tableView_->contentSize().height;
    const double frameHeight = tableView_->frame().height();
    // With content 900 high in a frame of 500 the offset becomes 400. Content that fits is left at
    // the top, as the difference would be zero or negative.
    if (contentHeight > frameHeight) tableView_->setContentOffset({0, contentHeight - frameHeight}, animated);
}

void ChatViewController::reloadData() {
    // The notification for the app becoming active is observed before the table is made, so a call
    // may come without one.
    if (!tableView_) return;
    // The whole list starts afresh, so the old tag has to go first: measured against it, the first
    // messages could lose their time row.
    chatTagDate_.reset();
    dataSource_ = formatMessages(messages_);
    tableView_->reloadData();
}

// --- clearing and the settings ---------------------------------------------------------------

void ChatViewController::emptyRows() {
    messages_.clear();
    // The tag is cleared with the rows, or a message arriving soon after could be left without a
    // time row in an empty list.
    chatTagDate_.reset();
    dataSource_.clear();
    tableView_->reloadData();
}

void ChatViewController::removeAllMessages(const platform::Notification* notification) {
    // Without a notification the request comes from the settings screen for this very chat.
    // ChatHistoryClearing is told whether there are rows to clear, and the rows go when it calls
    // back, not before.
    if (!notification) {
        ChatHistoryClearing::removeAllMessageInConversion(*this, chatter_, isChatGroup_, !dataSource_.empty(),
                                                          [weak = weakSelf()] {
                                                              if (auto self = weak.lock()) self->emptyRows();
                                                          });
        return;
    }
    if (dataSource_.empty()) {
        ViewControllerHUD::showHint(*this, TSRLocalizedString::localized("message.noMessage"));
        return;
    }
    const auto* groupId = std::any_cast<std::string>(&notification->value);
    // A notification clears a group chat only, and only when its value is a string equal to this
    // chat's id; others are ignored.
    if (!isChatGroup_ || !groupId || *groupId != chatter_) return;
    // The stored messages are removed along with the rows; clearing the rows alone would let the
    // next page load bring them back.
    if (conversation_) conversation_->removeAllMessages();
    emptyRows();
    ViewControllerHUD::showHint(*this, TSRLocalizedString::localized("message.noMessage"));
}

// The null pointer selects the branch that goes through ChatHistoryClearing.
void ChatViewController::removeAllMessageInConversion() { removeAllMessages(nullptr); }

bool ChatViewController::respondsTo(TSRChatOptionViewControllerDelegate::Method method) const {
    // This is the one delegate method the chat answers; a query for another gets false.
    return method == TSRChatOptionViewControllerDelegate::Method::RemoveAllMessageInConversion;
}

void ChatViewController::back() {
    // An empty conversation leaves the client's list with the chat.
    if (conversation_ && !conversation_->latestMessage())
        chatManager().removeConversationByChatter(chatter_, false, true);
    if (auto* nav = navigationController()) nav->popViewController(true);
}

void ChatViewController::displayChatOptionVCAction() {
    platform::logLine("chat", "displayChatOptionVCAction");
    auto* nav = navigationController();
    // With no navigation controller there is nowhere to push, so the settings screen is not even
    // made.
    if (!nav) return;
    auto settings = std::make_shared<TSRChatOptionViewController>();
    settings->setTargetUser(targetUser_);
    // This is what leads the settings screen's request to clear the history back to
    // removeAllMessageInConversion().
    settings->setDelegate(this);
    nav->pushViewController(settings, true);
}
