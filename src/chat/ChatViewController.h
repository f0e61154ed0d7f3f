#pragma once

#include "chat/DXChatBarMoreViewDelegate.h"
#include "chat/DXMessageToolBarDelegate.h"
#include "chat/LocationViewDelegate.h"
#include "chat/MessageModel.h"
#include "chat/TSRChatOptionViewControllerDelegate.h"
#include "core/TSRUserElement.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/ImChatManagerDelegate.h"
#include "platform/services/ImDeviceManagerDelegate.h"
#include "platform/services/PhotoLibraryPicker.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/PullDownRefreshView.h"
#include "platform/ui/Router.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

class DXMessageToolBar;
class MessageReadManager;
namespace platform::im {
class ImChatManager;
class ImClient;
class ImConversation;
class ImDeviceManager;
}  // namespace platform::im
namespace platform::ui {
class Image;
class Label;
}  // namespace platform::ui

// One row of the chat table: a time row's text, or a message row's model.
using ChatRow = std::variant<std::string, std::shared_ptr<MessageModel>>;

// The one-to-one chat with one peer: the conversation as a table of message rows with a time row
// wherever a message lies more than a minute from the last time row, older messages paged in by
// pulling the table down, the input bar (text, emoji, hold-to-talk voice, pictures from the
// album or the camera, the peer's orchard), bubble taps (resend, name cards, voice playback with
// the earpiece and the proximity sensor, pictures in the browser, locations on the map), the
// long-press menu (copy, delete), and the settings (background, clearing the history). The
// system account's chat ("admin") is read-only: no input bar, no settings.
//
// Made for a peer's instant-messaging name (for a user, the user id) through TSRNavigation; the
// caller hands over the peer's record before the view loads. The rows follow the messaging
// client: its events arrive on the main loop, and the rows of a page, an appended message and a
// refreshed row are built on the screen's own serial queue, which runs on the main loop too (the
// client is main-thread only), in the order the work was started; the row list and the table
// change only in main-queue blocks posted from that work, in the same order. Main thread.
class ChatViewController final : public platform::ui::ViewController,
                                 public platform::ui::TableViewDataSource,
                                 public platform::ui::TableViewDelegate,
                                 public platform::ui::PullDownRefreshViewDelegate,
                                 public platform::ui::GestureRecognizerDelegate,
                                 public platform::ui::AlertViewDelegate,
                                 public platform::ui::RouterEventHandler,
                                 public platform::im::ImChatManagerDelegate,
                                 public platform::im::ImDeviceManagerDelegate,
                                 public platform::services::PhotoLibraryPickerDelegate,
                                 public DXChatBarMoreViewDelegate,
                                 public DXMessageToolBarDelegate,
                                 public LocationViewDelegate,
                                 public TSRChatOptionViewControllerDelegate {
public:
    static constexpr int kPageSize = 20;
    static constexpr double kTimeRowInterval = 60;   // seconds either way within one time row
    static constexpr double kTimeRowHeight = 40;
    static constexpr const char* kSystemAccount = "admin";
    static constexpr const char* kTimeCellIdentifier = "MessageCellTime";

    // The chat with `chatter`: its conversation opened (made when missing) and every message in
    // it marked read.
    ChatViewController(std::string chatter, bool isGroup);
    ~ChatViewController() override;

    // The peer's record (userId, userNickName, userAvatar), before the view loads; without one
    // the chat shows the chatter alone.
    void setTargetUser(std::shared_ptr<TSRUserElement> user);
    const std::shared_ptr<TSRUserElement>& targetUser() const { return targetUser_; }
    const std::string& chatter() const { return chatter_; }
    bool isChatGroup() const { return isChatGroup_; }
    bool isSystemAccountChat() const { return chatter_ == kSystemAccount; }

    // --- state ---
    const std::vector<std::shared_ptr<platform::im::ImMessage>>& messages() const { return messages_; }
    const std::vector<ChatRow>& dataSource() const { return dataSource_; }
    const std::shared_ptr<platform::im::ImConversation>& conversation() const { return conversation_; }
    platform::ui::TableView* tableView() const { return tableView_.get(); }
    DXMessageToolBar* chatToolBar() const { return chatToolBar_.get(); }
    platform::ui::PullDownRefreshView* slimeView() const { return slimeView_.get(); }
    platform::ui::Label* navigationBarTitleLabel() const { return navigationBarTitleLabel_.get(); }
    MessageReadManager& messageReadManager() const;
    bool isScrollToBottom() const { return isScrollToBottom_; }
    void setIsScrollToBottom(bool b) { isScrollToBottom_ = b; }
    bool isPlayingAudio() const { return isPlayingAudio_; }
    const std::shared_ptr<platform::ui::Image>& orgImage() const { return orgImage_; }
    const std::optional<platform::ui::IndexPath>& longPressIndexPath() const { return longPressIndexPath_; }
    // The date of the last time row emitted; 1970-01-01 00:00 UTC while there is none.
    platform::SystemTime chatTagDate() const { return chatTagDate_.value_or(platform::SystemTime{}); }

    // --- life cycle ---
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // --- the message list (ChatViewController.cpp) ---
    // Every stored message shown so far plus up to kPageSize older ones, on the serial queue.
    void loadMoreMessages();
    // The rows of the messages in order: a time row before each message more than a minute
    // from the last time row (chatTagDate), then its message row.
    std::vector<ChatRow> formatMessages(const std::vector<std::shared_ptr<platform::im::ImMessage>>& messages);
    std::vector<ChatRow> formatMessage(const std::shared_ptr<platform::im::ImMessage>& message);
    // Appends one message and its rows at the end, scrolled into view.
    void addMessage(const std::shared_ptr<platform::im::ImMessage>& message);
    // Rebuilds the row of that message of this conversation (its delivery state, its files).
    void reloadTableViewDataWithMessage(const std::shared_ptr<platform::im::ImMessage>& message);
    // Fetches a picture's or video's missing thumbnail, or a voice's missing file.
    void downloadMessageAttachments(const std::shared_ptr<MessageModel>& model);
    void scrollViewToBottom(bool animated);
    // Every row again from `messages` (the time rows counted afresh).
    void reloadData();
    // Clearing the history: from the settings (with a confirmation), or the notification of a
    // group's clearing (`notification` set).
    void removeAllMessages(const platform::Notification* notification);
    void displayChatOptionVCAction();
    // Leaves the chat, dropping its conversation from the client's list when it holds nothing.
    // The navigation bar's back button pops the chat itself, so an empty conversation stays.
    void back();
    void keyBoardHidden();
    void didBecomeActive();

    // --- sending (ChatViewControllerEvents.cpp) ---
    void sendTextMessage(const std::string& text);
    void sendImageMessage(const std::shared_ptr<platform::ui::Image>& image);
    void sendAudioMessage(const std::shared_ptr<platform::im::ImMessageBody>& voice);
    void sendVideoMessage(const std::shared_ptr<platform::im::ImMessageBody>& video);

    // --- taps and playback (ChatViewControllerTaps.cpp) ---
    void routerEventWithName(const std::string& name, const platform::ui::RouterUserInfo& userInfo) override;
    void chatTextCellUrlPressed(const std::string& url);
    void chatAudioCellBubblePressed(const std::shared_ptr<MessageModel>& model);
    void chatImageCellBubblePressed(const std::shared_ptr<MessageModel>& model);
    void chatVideoCellPressed(const std::shared_ptr<MessageModel>& model);
    void chatLocationCellBubblePressed(const std::shared_ptr<MessageModel>& model);
    void playVideoWithVideoPath(const std::string& path);
    void stopAudioPlaying();

    // --- input (ChatViewControllerInput.cpp) ---
    // Whether the microphone may be used, as the permission stands when asked.
    bool canRecord();
    void handleLongPress(platform::ui::GestureRecognizer& recognizer);
    void showMenuViewController(platform::ui::View* showInView, const platform::ui::IndexPath& indexPath,
                                std::int32_t messageType);
    void copyMenuAction();
    void deleteMenuAction();
    // A picked movie as an MPEG-4 file beside it; nothing when it cannot be converted.
    std::optional<std::filesystem::path> convert2Mp4(const std::filesystem::path& movie);
    // Entries of the more panel that the panel does not show.
    void moreViewLocationAction();
    void moreViewVideoAction();
    void moreViewAudioCallAction();

    // --- table ---
    int tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                                const platform::ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView& table,
                                                           const platform::ui::IndexPath& path) override;
    std::optional<double> tableViewEstimatedHeightForRowAtIndexPath(platform::ui::TableView& table,
                                                                    const platform::ui::IndexPath& path) override;
    void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool willDecelerate) override;
    void pullDownRefreshViewDidStartRefresh(platform::ui::PullDownRefreshView& refreshView) override;
    bool gestureRecognizerShouldReceiveTouch(platform::ui::GestureRecognizer& recognizer,
                                             const platform::ui::Touch& touch) override;

    // --- the input bar, the more panel, the settings, the map, the picker, alerts ---
    void didChangeFrameToHeight(double toHeight) override;
    void inputTextViewWillBeginEditing(RvMessageTextView& messageInputTextView) override;
    void didSendText(const std::string& text) override;
    void didStartRecordingVoiceAction(const std::shared_ptr<platform::ui::View>& recordView) override;
    void didCancelRecordingVoiceAction(const std::shared_ptr<platform::ui::View>& recordView) override;
    void didFinishRecoingVoiceAction(const std::shared_ptr<platform::ui::View>& recordView) override;
    bool respondsTo(DXMessageToolBarDelegate::Method method) const override;

    void moreViewPhotoAction(DXChatBarMoreView& moreView) override;
    void moreViewTakePicAction(DXChatBarMoreView& moreView) override;
    void enterSecretGardenAction(DXChatBarMoreView& moreView) override;

    void removeAllMessageInConversion() override;
    bool respondsTo(TSRChatOptionViewControllerDelegate::Method method) const override;

    void sendLocationLatitudeLongitudeAndAddress(double latitude, double longitude, const std::string& address) override;

    void imagePickerDidFinishPickingMediaWithInfo(platform::services::PhotoLibraryPicker& picker,
                                                  const platform::services::PickedMedia& info) override;
    void imagePickerDidCancel(platform::services::PhotoLibraryPicker& picker) override;
    void alertViewClickedButtonAtIndex(platform::ui::AlertView& alertView, int buttonIndex) override;

    // --- the messaging client's events (ChatViewControllerEvents.cpp) ---
    void didSendMessage(const std::shared_ptr<platform::im::ImMessage>& message,
                        const std::optional<platform::Error>& error) override;
    void didReceiveMessage(const std::shared_ptr<platform::im::ImMessage>& message) override;
    void didReceiveCmdMessage(const std::shared_ptr<platform::im::ImMessage>& cmdMessage) override;
    void didReceiveMessageId(const std::string& messageId, const std::string& chatter,
                             const std::optional<platform::Error>& error) override;
    void didMessageAttachmentsStatusChanged(const std::shared_ptr<platform::im::ImMessage>& message,
                                            const std::optional<platform::Error>& error) override;
    void didFetchingMessageAttachments(const std::shared_ptr<platform::im::ImMessage>& message, float progress) override;
    void didFinishedReceiveOfflineMessages(const std::vector<std::shared_ptr<platform::im::ImMessage>>& offlineMessages) override;
    void group(const platform::im::ImGroup& group, int reason, const std::optional<platform::Error>& error) override;
    void groupDidUpdateInfo(const platform::im::ImGroup& group, const std::optional<platform::Error>& error) override;
    void proximitySensorChanged(bool isCloseToUser) override;
    void didInterruptionRecordAudio() override;

private:
    static platform::im::ImChatManager& chatManager();
    static platform::im::ImDeviceManager& deviceManager();
    // The installation's switch: voice on the loudspeaker (else the earpiece).
    static bool playsOnLoudspeaker();
    std::weak_ptr<ChatViewController> weakSelf();
    // The model of the row, or null for a time row or a row out of range.
    std::shared_ptr<MessageModel> modelAt(std::size_t row) const;
    // The row whose model shows the message with that id, or nothing.
    std::optional<std::size_t> rowOfMessage(const std::string& messageId) const;
    // The row of that message of this conversation built again on the serial queue; with
    // `byTime`, put in its place by the message's time too (placeByTime).
    void refreshRow(const std::shared_ptr<platform::im::ImMessage>& message, bool byTime);
    // In one table update, `model` takes the place of the row showing its message.
    void replaceRow(const std::shared_ptr<MessageModel>& model);
    // As replaceRow, and the message moves to its place by its time (the service's, once the
    // service took it: a sent message's time changes then), the time rows from there on counted
    // again from the last one above as a page counts them. Rows that come out the same stay.
    void placeByTime(const std::shared_ptr<MessageModel>& model);
    // A time row before a message of that time when it lies more than a minute either way from
    // the last time row (chatTagDate), which it becomes.
    void addTimeRowIfDue(std::vector<ChatRow>& rows, std::int64_t timestamp);
    // Where the person reads the list: at its end, or the first message on screen and how far
    // below the list's top it starts.
    struct ReadingPlace {
        bool atEnd = false;
        std::optional<std::pair<std::string, double>> top;
    };
    ReadingPlace readingPlace();
    // The list shows its end again, or the message read at the top where it was on the screen.
    void keepReadingPlace(const ReadingPlace& place);
    // A page in place of the rows shown: the older messages above them, and those handed over
    // late in their places by time; the list keeps the place read (its end, when it showed it).
    void applyPage(std::vector<std::shared_ptr<platform::im::ImMessage>> page);
    void appendRows(std::vector<ChatRow> rows);
    void emptyRows();
    // Sending: the message goes to the conversation's chatter with the chat's extension; its
    // row shows at once. A message the client could not keep (a full disk) is not sent and
    // shows no row: the person is told why, and false is answered.
    bool showSent(const std::shared_ptr<platform::im::ImMessage>& message);
    void setupBarButtonItem();
    void setupTableView();
    void setupToolBar();
    void observeNotifications();
    void registerBecomeActive();
    // The title: the note the friend store keeps for the peer, else the target user's nickname.
    void showNavigationTitle();
    // The server has given the peer another nickname or picture, now in the friend store: the
    // title, the peer's rows and what the next message records for the peer follow it.
    void friendChanged();
    // A failed delivery reported by the service: the row shows its resend button.
    void markDeliveryFailed(const std::string& messageId);
    void resendMessageOfCell(const platform::ui::RouterUserInfo& userInfo);
    void openNameCard(const std::shared_ptr<MessageModel>& model);
    void playbackEnded();
    void showImage(const std::string& path);
    void presentPicker(platform::services::PickerSourceType source, const char* mediaType);
    // The camera when the device has one; the alert the background screen shows otherwise.
    bool cameraAvailable();
    void pickedMovie(const std::filesystem::path& movie);

    std::string chatter_;
    bool isChatGroup_;
    std::shared_ptr<TSRUserElement> targetUser_;
    std::weak_ptr<platform::im::ImClient> client_;
    std::shared_ptr<platform::im::ImConversation> conversation_;
    std::shared_ptr<platform::DispatchQueue> messageQueue_;
    std::vector<std::shared_ptr<platform::im::ImMessage>> messages_;
    std::vector<ChatRow> dataSource_;
    std::optional<platform::SystemTime> chatTagDate_;
    bool isScrollToBottom_ = false;
    bool isPlayingAudio_ = false;
    std::shared_ptr<platform::ui::Image> orgImage_;
    std::optional<platform::ui::IndexPath> longPressIndexPath_;

    std::shared_ptr<platform::ui::TableView> tableView_;
    std::shared_ptr<platform::ui::PullDownRefreshView> slimeView_;
    std::shared_ptr<DXMessageToolBar> chatToolBar_;
    std::shared_ptr<platform::ui::Label> navigationBarTitleLabel_;
    std::shared_ptr<platform::services::PhotoLibraryPicker> imagePicker_;
    std::vector<platform::ObserverToken> observers_;
};
