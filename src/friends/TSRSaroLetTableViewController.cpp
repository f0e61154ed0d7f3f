// The messages tab: construction, life cycle, the conversation face and the navigation bar
// with its menu and share. The contact face is in TSRSaroLetTableViewControllerContacts.cpp.
#include "friends/TSRSaroLetTableViewController.h"

#include "core/TSRLocalizedString.h"
#include "core/TSRNavigation.h"
#include "core/TSRShareTools.h"
#include "core/TSRSystemInfoTool.h"
#include "core/TSRUIKitExtensionTools.h"
#include "friends/ChatListCell.h"
#include "friends/TSRConversationText.h"
#include "friends/TSRFriendNameCheck.h"
#include "friends/TSRSaroletDao.h"
#include "friends/TSRSaroletDataManager.h"
#include "friends/TSRSaroletRightMenuView.h"
#include "friends/TSRUserSearchInSystemViewController.h"

#include "platform/foundation/Log.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/ImChatManager.h"
#include "platform/services/ImClient.h"
#include "platform/services/ImMessageBody.h"
#include "platform/services/RemoteImageLoader.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

using platform::ui::Color;
using platform::ui::IndexPath;
using platform::ui::Rect;
using platform::ui::TableView;

namespace {

constexpr const char* kPageName = "TSRSaroLetTableViewController";
constexpr const char* kSystemAccount = TSRFriendNameCheck::kSystemAccount;
constexpr const char* kSystemAccountName = "小特萨";
const Color kSegmentOrange = Color::rgb255(253, 100, 36);

platform::im::ImChatManager& chatManager() { return platform::im::ImClient::shared().chatManager(); }

std::optional<std::string> extText(const nlohmann::json& ext, const char* key) {
    if (!ext.is_object()) return std::nullopt;
    auto it = ext.find(key);
    if (it == ext.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// What the peer's own latest message, or else the user's latest message, says about the peer.
struct ExtHint {
    std::optional<std::string> name;
    std::optional<std::string> avatar;
    bool fromPeer = false;   // the peer's own message says it
};

ExtHint extHintOf(const platform::im::ImConversation& conversation) {
    ExtHint hint;
    if (auto fromPeer = conversation.latestMessageFromOthers()) {
        hint.fromPeer = true;
        const auto& ext = fromPeer->ext();
        hint.name = extText(ext, "userNickName");
        hint.avatar = extText(ext, "userAvatar");
    } else if (auto latest = conversation.latestMessage()) {
        const auto& ext = latest->ext();
        hint.name = extText(ext, "othersUserNickName");
        hint.avatar = extText(ext, "othersUserAvatar");
    }
    // An avatar named by a peer's message is loaded only from the service's own site.
    if (hint.avatar && !TSRFriendNameCheck::isServiceAvatar(*hint.avatar)) hint.avatar.reset();
    return hint;
}

// The nickname the friend store keeps, unless it is only the stand-in for an empty one and
// the messages name the peer.
std::optional<std::string> storedNickName(const TSRUserElement& stored, const ExtHint& hint) {
    if (!stored.userNickName || stored.userNickName->empty()) return std::nullopt;
    if (*stored.userNickName == "匿名" && hint.name) return std::nullopt;
    return stored.userNickName;
}

// A friend's latest message naming or picturing the friend otherwise than the friend store: the
// server is asked which name and picture are the friend's (the store takes its answer).
void checkClaim(const std::string& userId, const ExtHint& hint) {
    if (hint.fromPeer) TSRFriendNameCheck::shared()->notice(userId, {hint.name, hint.avatar});
}

}  // namespace

TSRSaroLetTableViewController::TSRSaroLetTableViewController() = default;

TSRSaroLetTableViewController::~TSRSaroLetTableViewController() { unregisterNotifications(); }

// Construction -----------------------------------------------------------------------------------

void TSRSaroLetTableViewController::loadView() {
    ViewController::loadView();
    dataSource_.clear();
    removeEmptyConversationsFromDB();
    buildConversationFace();
    buildContactFace();

    noRecordPromptLabel_ = TSRUIKitExtensionTools::createNoResultPromptLabel();
    noRecordPromptLabel_->setText("赶紧加好友开始聊天吧");
    noRecordPromptLabel_->setHidden(true);
    noRecordPromptLabel_->setAccessibilityIdentifier("noRecordPromptLabel");
    tableView_->addSubview(noRecordPromptLabel_);
    // A friend's name or picture the server has given anew shows on the rows at once.
    friendObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        TSRFriendNameCheck::kFriendChangedNotification,
        [this](const platform::Notification&) { refreshDataSource(); });

    deleteSuccessLabel_ = std::make_shared<platform::ui::Label>(Rect(0, 0, 80, 20));
    deleteSuccessLabel_->setText("删除成功");
    deleteSuccessLabel_->setBackgroundColor(Color::gray());
    deleteSuccessLabel_->setTextColor(Color::white());
    deleteSuccessLabel_->setFont(platform::ui::Font::boldSystemFont(13));
    deleteSuccessLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
    deleteSuccessLabel_->layer()->setCornerRadius(5);
    deleteSuccessLabel_->setClipsToBounds(true);
    deleteSuccessLabel_->setHidden(true);
    view()->addSubview(deleteSuccessLabel_);
}

void TSRSaroLetTableViewController::buildConversationFace() {
    const Rect screen = platform::ui::Screen::main().bounds();
    tableView_ = std::make_shared<TableView>(Rect(0, 0, screen.width(), screen.height() - 44));
    tableView_->setDataSource(static_cast<platform::ui::TableViewDataSource*>(this));
    tableView_->setDelegate(static_cast<platform::ui::TableViewDelegate*>(this));
    tableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::SingleLine);
    tableView_->setSeparatorColor(Color::rgb(0.9098, 0.9133, 0.9098));
    tableView_->setAutoresizingMask(platform::ui::Autoresizing::FlexibleSize);
    tableView_->setBackgroundColor(Color::clear());
    tableView_->setSectionFooterHeight(22);
    tableView_->setContentInset({});
    tableView_->setSeparatorInset({});
    tableView_->setAccessibilityIdentifier("conversationTableView");
    view()->addSubview(tableView_);

    networkStateView_ = std::make_shared<platform::ui::View>(Rect(0, 0, tableView_->frame().width(), 44));
    networkStateView_->setBackgroundColor(Color::rgb(1.0, 199.0 / 255, 199.0 / 255, 0.5));
    networkStateView_->setAccessibilityIdentifier("networkStateView");
    auto icon = std::make_shared<platform::ui::ImageView>(Rect(10, (44 - 20) / 2.0, 20, 20));
    icon->setImage(platform::ui::Image::named("messageSendFail"));
    networkStateView_->addSubview(icon);
    auto text = std::make_shared<platform::ui::Label>(
        Rect(icon->frame().maxX() + 5, 0, networkStateView_->frame().width() - (icon->frame().maxX() + 5) - 10, 44));
    text->setFont(platform::ui::Font::systemFont(15));
    text->setTextColor(Color::gray());
    text->setBackgroundColor(Color::clear());
    text->setText(TSRLocalizedString::localized("network.disconnection"));
    networkStateView_->addSubview(text);
}

void TSRSaroLetTableViewController::viewDidLoad() {
    TSRBaseViewController::viewDidLoad();
    initNavigationBar();
    tableView_->setTableFooterView(std::make_shared<platform::ui::View>());
    setBanner(bannerWanted_);
}

// Appearance -------------------------------------------------------------------------------------

void TSRSaroLetTableViewController::viewWillAppear(bool animated) {
    TSRBaseViewController::viewWillAppear(animated);
    refreshDataSource();
    registerNotifications();
    TSRSaroletDataManager::shareInstance()->setDelegate(this);
    refreshNoConversionsRecordPromptLabel();
    switch (currentSelectedFriendType_) {
    case 1: loadAttentionOther(); break;
    case 2: loadMyFans(); break;
    default: loadAttentionEachOther(); break;
    }
    observeKeyboard();
    // Avatars of every screen are fetched again once the tab has been shown.
    auto& images = platform::services::RemoteImageLoader::shared();
    images.clearMemory();
    images.clearDisk();
    auto& analytics = platform::services::AnalyticsClient::shared();
    analytics.beginPage(kPageName);
    analytics.event("tsr_sarolet_main");
}

void TSRSaroLetTableViewController::viewWillDisappear(bool animated) {
    TSRBaseViewController::viewWillDisappear(animated);
    keyboardShowObserver_.reset();
    keyboardHideObserver_.reset();
    TSRSaroletDataManager::shareInstance()->setDelegate({});
    platform::services::AnalyticsClient::shared().endPage(kPageName);
}

void TSRSaroLetTableViewController::registerNotifications() {
    unregisterNotifications();
    chatManager().addDelegate(this);
    registered_ = true;
}

void TSRSaroLetTableViewController::unregisterNotifications() {
    if (!registered_) return;
    chatManager().removeDelegate(static_cast<platform::im::ImChatManagerDelegate*>(this));
    registered_ = false;
}

// The instant-messaging client's events ----------------------------------------------------------

void TSRSaroLetTableViewController::didUnreadMessagesCountChanged() { refreshDataSource(); }

void TSRSaroLetTableViewController::didUpdateGroupList(const std::vector<platform::im::ImGroup>&,
                                                       const std::optional<platform::Error>&) {
    refreshDataSource();
}

void TSRSaroLetTableViewController::willReceiveOfflineMessages() {
    platform::logLine("im", TSRLocalizedString::localized("message.beginReceiveOffine"));
}

void TSRSaroLetTableViewController::didFinishedReceiveOfflineMessages(
    const std::vector<std::shared_ptr<platform::im::ImMessage>>&) {
    platform::logLine("im", TSRLocalizedString::localized("message.endReceiveOffine"));
    refreshDataSource();
}

// Conversations ----------------------------------------------------------------------------------

TSRSaroLetTableViewController::Conversations TSRSaroLetTableViewController::loadDataSource() const {
    Conversations list = chatManager().conversations();
    auto timeOf = [](const std::shared_ptr<platform::im::ImConversation>& c) -> std::int64_t {
        auto latest = c->latestMessage();
        return latest ? latest->timestamp() : 0;
    };
    std::stable_sort(list.begin(), list.end(), [&](const auto& a, const auto& b) { return timeOf(a) > timeOf(b); });
    return list;
}

void TSRSaroLetTableViewController::refreshDataSource() {
    ++refreshes_;
    dataSource_ = loadDataSource();
    if (tableView_) tableView_->reloadData();
    refreshNoConversionsRecordPromptLabel();
}

void TSRSaroLetTableViewController::removeEmptyConversationsFromDB() {
    std::vector<std::string> empty;
    for (const auto& c : chatManager().conversations()) {
        if (!c->latestMessage()) empty.push_back(c->chatter());
    }
    if (!empty.empty()) chatManager().removeConversationsByChatters(empty, true, false);
}

void TSRSaroLetTableViewController::refreshNoConversionsRecordPromptLabel() {
    if (noRecordPromptLabel_) noRecordPromptLabel_->setHidden(!dataSource_.empty());
}

void TSRSaroLetTableViewController::hideDeleteSuccessLabel() {
    deleteSuccessLabel_->setHidden(true);
    refreshNoConversionsRecordPromptLabel();
}

std::string TSRSaroLetTableViewController::lastMessageTimeByConversation(
    const platform::im::ImConversation& conversation) const {
    auto latest = conversation.latestMessage();
    return latest ? TSRConversationText::formattedTimeFromTimeInterval(latest->timestamp()) : std::string();
}

int TSRSaroLetTableViewController::unreadMessageCountByConversation(
    const platform::im::ImConversation& conversation) const {
    return conversation.unreadMessagesCount();
}

std::string TSRSaroLetTableViewController::subTitleMessageByConversation(
    const platform::im::ImConversation& conversation) const {
    auto latest = conversation.latestMessage();
    if (!latest || latest->messageBodies().empty()) return {};
    const auto& body = latest->messageBodies().back();
    switch (body->messageBodyType()) {
    case platform::im::ImBodyType::Text: return TSRConversationText::convertToSystemEmoticons(body->text());
    case platform::im::ImBodyType::Image: return TSRLocalizedString::localized("message.image1");
    case platform::im::ImBodyType::Video: return TSRLocalizedString::localized("message.vidio1");
    case platform::im::ImBodyType::Location: return TSRLocalizedString::localized("message.location1");
    case platform::im::ImBodyType::Voice: return TSRLocalizedString::localized("message.voice1");
    default: return {};
    }
}

const platform::im::ImGroup* TSRSaroLetTableViewController::groupWithId(const std::string& id) const {
    for (const auto& g : chatManager().groupList()) {
        if (g.groupId == id) return &g;
    }
    return nullptr;
}

TSRSaroLetTableViewController::Peer TSRSaroLetTableViewController::peerOfConversation(
    const platform::im::ImConversation& conversation) const {
    Peer peer{conversation.chatter(), ""};
    if (conversation.chatter() == kSystemAccount) {
        return {kSystemAccountName, TSRSystemInfoTool::getUserDefaultAvatarUrl()};
    }
    if (conversation.isGroup()) {
        if (const auto* group = groupWithId(conversation.chatter())) peer.name = group->groupSubject;
        return peer;
    }
    const ExtHint hint = extHintOf(conversation);
    if (hint.name) peer.name = *hint.name;
    if (hint.avatar) peer.avatarUrl = *hint.avatar;
    // The friend store knows the user for certain; a message only says who it claims to be.
    if (auto stored = TSRSaroletDao::getFriendWithUserId(conversation.chatter())) {
        checkClaim(conversation.chatter(), hint);
        if (auto name = storedNickName(*stored, hint)) peer.name = *name;
        if (stored->userAvatar && !stored->userAvatar->empty()) peer.avatarUrl = *stored->userAvatar;
        if (stored->userNote && !stored->userNote->empty()) peer.name = *stored->userNote;
    }
    return peer;
}

std::shared_ptr<TSRUserElement> TSRSaroLetTableViewController::chatTargetOfConversation(
    const platform::im::ImConversation& conversation) const {
    auto target = std::make_shared<TSRUserElement>();
    std::string title = conversation.chatter();
    if (conversation.isGroup()) {
        if (const auto* group = groupWithId(conversation.chatter())) title = group->groupSubject;
    }
    target->userId = conversation.chatter();
    target->userNickName = title;
    // Not the user's own avatar: a peer without a known avatar shows the default one.
    target->userAvatar = "";
    if (!conversation.isGroup()) {
        const ExtHint hint = extHintOf(conversation);
        if (hint.name) target->userNickName = *hint.name;
        if (hint.avatar) target->userAvatar = *hint.avatar;
        if (auto stored = TSRSaroletDao::getFriendWithUserId(conversation.chatter())) {
            if (auto name = storedNickName(*stored, hint)) target->userNickName = *name;
            if (stored->userAvatar && !stored->userAvatar->empty()) target->userAvatar = stored->userAvatar;
        }
    }
    if (conversation.chatter() == kSystemAccount) {
        target->userNickName = kSystemAccountName;
        target->userAvatar = TSRSystemInfoTool::getUserDefaultAvatarUrl();
    }
    return target;
}

std::shared_ptr<platform::ui::TableViewCell> TSRSaroLetTableViewController::conversationCell(TableView& table,
                                                                                            const IndexPath& ip) {
    auto cell = std::dynamic_pointer_cast<ChatListCell>(table.dequeueReusableCellWithIdentifier("chatListCell"));
    if (!cell) cell = std::make_shared<ChatListCell>(platform::ui::TableViewCellStyle::Value1, "chatListCell");
    if (ip.row >= static_cast<int>(dataSource_.size())) return cell;
    const auto& conversation = *dataSource_[static_cast<std::size_t>(ip.row)];

    const char* placeholder = "chatListCellHead.png";
    if (conversation.isGroup()) {
        const auto* group = groupWithId(conversation.chatter());
        placeholder = group && !group->isPublic ? "groupPrivateHeader" : "groupPublicHeader";
    }
    const Peer peer = peerOfConversation(conversation);
    cell->setName(peer.name);
    cell->setPlaceholderImage(platform::ui::Image::named(placeholder));
    cell->setImageURL(peer.avatarUrl);
    cell->setDetailMsg(subTitleMessageByConversation(conversation));
    cell->setTime(lastMessageTimeByConversation(conversation));
    cell->setUnreadCount(unreadMessageCountByConversation(conversation));
    cell->contentView()->setBackgroundColor(ip.row % 2 == 1 ? Color::grey(246.0 / 255) : Color::white());
    return cell;
}

void TSRSaroLetTableViewController::setBanner(bool shown) {
    bannerWanted_ = shown;
    if (!tableView_) return;
    if (shown) {
        if (tableView_->tableHeaderView() != networkStateView_) tableView_->setTableHeaderView(networkStateView_);
    } else if (tableView_->tableHeaderView()) {
        tableView_->setTableHeaderView(nullptr);
    }
}

void TSRSaroLetTableViewController::networkChanged(unsigned connectionState) { setBanner(connectionState == 1); }

void TSRSaroLetTableViewController::isConnect(bool connected) { setBanner(!connected); }

bool TSRSaroLetTableViewController::showsDisconnectionBanner() const {
    if (!tableView_) return bannerWanted_;
    return tableView_->tableHeaderView() && tableView_->tableHeaderView() == networkStateView_;
}

// Navigation bar ---------------------------------------------------------------------------------

void TSRSaroLetTableViewController::initNavigationBar() {
    leftBarButton_ = std::make_shared<platform::ui::Button>(Rect(0, 0, 11, 20));
    leftBarButton_->setBackgroundColor(Color::clear());
    leftBarButton_->setAccessibilityIdentifier("leftBarButton");
    navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(leftBarButton_));

    saroletSegmentedControl_ = std::make_shared<platform::ui::SegmentedControl>(
        std::vector<std::string>{"萨罗信", "通讯录"});
    saroletSegmentedControl_->setSelectedSegmentIndex(0);
    saroletSegmentedControl_->addTarget(this, &TSRSaroLetTableViewController::segmentSelected,
                                        platform::ui::ControlEvent::ValueChanged);
    const auto bold = platform::ui::Font::boldSystemFont(18);
    saroletSegmentedControl_->setTitleTextAttributes(bold, Color::white(), platform::ui::ControlState::Normal);
    saroletSegmentedControl_->setTitleTextAttributes(bold, kSegmentOrange, platform::ui::ControlState::Selected);
    saroletSegmentedControl_->setTintColor(Color::white());
    saroletSegmentedControl_->setBackgroundColor(kSegmentOrange);
    saroletSegmentedControl_->layer()->setBorderColor(Color::white());
    saroletSegmentedControl_->layer()->setBorderWidth(1.0);
    saroletSegmentedControl_->sizeToFit();
    saroletSegmentedControl_->layer()->setCornerRadius(saroletSegmentedControl_->frame().height() / 2);
    saroletSegmentedControl_->setClipsToBounds(true);
    saroletSegmentedControl_->setAccessibilityIdentifier("saroletSegmentedControl");
    navigationItem().setTitleView(saroletSegmentedControl_);

    auto menu = std::make_shared<platform::ui::Button>(Rect(0, 0, 27, 27));
    menu->setBackgroundImage(platform::ui::Image::named("sarolet_namecard_navBar_rightBtn.png"));
    menu->addTarget(this, &TSRSaroLetTableViewController::displayOperationMenuAction,
                    platform::ui::ControlEvent::TouchUpInside);
    menu->setAccessibilityIdentifier("menuButton");
    auto separator = std::make_shared<platform::ui::Button>(Rect(0, 0, 1, 21));
    separator->setBackgroundImage(platform::ui::Image::named("sarolet_nameCard_navBar_separator"));
    navigationItem().setRightBarButtonItems({platform::ui::BarButtonItem::withCustomView(menu),
                                             platform::ui::BarButtonItem::withCustomView(separator)});
}

void TSRSaroLetTableViewController::segmentSelected(platform::ui::SegmentedControl& sender) {
    view()->endEditing(true);
    if (&sender != saroletSegmentedControl_.get()) return;
    if (sender.selectedSegmentIndex() != 0) {
        tableView_->setHidden(true);
        showContactFace(true);
    } else {
        tableView_->setHidden(false);
        showContactFace(false);
        refreshNoConversionsRecordPromptLabel();
    }
}

void TSRSaroLetTableViewController::displayOperationMenuAction() {
    platform::logLine("ui", "displayOperationMenuAction");
    auto menu = std::make_shared<TSRSaroletRightMenuView>(Rect());
    menu->setDelegate(static_cast<TSRSaroletRightMenuViewDelegate*>(this));
    menu->show();
}

void TSRSaroLetTableViewController::toShareTessaroVC() {
    shareAction();
    platform::services::AnalyticsClient::shared().event("tsr_sarolet_share_tessaro");
}

void TSRSaroLetTableViewController::toSearchFriendVC() {
    platform::services::AnalyticsClient::shared().event("tsr_sarolet_searchFriend");
    if (auto* nav = navigationController()) {
        nav->pushViewController(std::make_shared<TSRUserSearchInSystemViewController>(), true);
    }
}

void TSRSaroLetTableViewController::shareAction() { TSRShareTools::showInviteShare(); }
