// ChatViewController: the input bar's height, recording, the more panel, picked pictures and
// movies, and the long-press menu (copy, delete).

#include "chat/ChatViewController.h"

#include "chat/DXMessageToolBar.h"
#include "chat/LocationViewController.h"
#include "chat/VXChatViewCell.h"
#include "chat/ViewControllerHUD.h"
#include "core/TSRLocalizedString.h"
#include "core/TSRNavigation.h"

#include "platform/foundation/Log.h"
#include "platform/media/AudioSession.h"
#include "platform/media/Movie.h"
#include "platform/services/ImChatManager.h"
#include "platform/services/ImClient.h"
#include "platform/services/ImConversation.h"
#include "platform/services/ImError.h"
#include "platform/ui/Image.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Pasteboard.h"

#include <algorithm>

using platform::services::PhotoLibraryPicker;
using platform::services::PickerSourceType;
using platform::ui::IndexPath;

namespace {

// Used as the hint's vertical offset in place of 0; the negative value moves it up the screen.
constexpr double kHigherHintOffset = -40;

}  // namespace

// --- the input bar ---------------------------------------------------------------------------

bool ChatViewController::respondsTo(DXMessageToolBarDelegate::Method method) const {
    using M = DXMessageToolBarDelegate::Method;
    // An optional callback added to the bar's delegate needs its own case here, or the default
    // answers false for it even when the method is overridden.
    switch (method) {
    case M::InputTextViewWillBeginEditing:
    case M::DidSendText:
    case M::DidStartRecordingVoiceAction:
    case M::DidCancelRecordingVoiceAction:
    case M::DidFinishRecoingVoiceAction: return true;
    default: return false;
    }
}

// The table is pinned to the top and gets the height the bar leaves. With a view 600 high and
// toHeight 250, the table becomes 350 high.
void ChatViewController::didChangeFrameToHeight(double toHeight) {
    platform::ui::View::animate(0.3, [this, toHeight] {
        auto frame = tableView_->frame();
        tableView_->setFrame(platform::ui::Rect(frame.x(), 0, frame.width(), view()->bounds().height() - toHeight));
    });
    // A shorter table would hide its last rows below the new edge, so the end is scrolled back
    // into view.
    scrollViewToBottom(true);
}

void ChatViewController::inputTextViewWillBeginEditing(RvMessageTextView&) {
    // A menu left open over a row must not show its items over the text being typed.
    platform::ui::MenuController::shared().setMenuItems({});
}

// --- recording -------------------------------------------------------------------------------

bool ChatViewController::canRecord() {
    // The answer as it stands when the request returns; one that comes later counts next time.
    auto granted = std::make_shared<bool>(true);
    // The flag is shared with the callback because the answer may come after this method has
    // returned, when a plain local would be gone. It starts as true, so a request still waiting
    // for its answer counts as permission.
    platform::media::AudioSession::shared().requestRecordPermission([granted](bool answer) { *granted = answer; });
    return *granted;
}

void ChatViewController::didStartRecordingVoiceAction(const std::shared_ptr<platform::ui::View>& recordView) {
    // A refused microphone stops before anything is shown or started, so no recording is running
    // when the finger lifts; didFinishRecoingVoiceAction deals with that case.
    if (!canRecord() || !recordView) return;
    recordView->setCenter(view()->center());
    view()->addSubview(recordView);
    view()->bringSubviewToFront(recordView.get());
    // A failed start is written to the log and nothing is shown to the person at this point.
    if (auto started = chatManager().startRecordingAudio(); !started)
        platform::logLine("chat", TSRLocalizedString::localized("message.startRecordFail"));
}

void ChatViewController::didCancelRecordingVoiceAction(const std::shared_ptr<platform::ui::View>&) {
    // Cancelling takes no completion, so no voice body comes back and nothing is sent.
    chatManager().asyncCancelRecordingAudio();
}

void ChatViewController::didFinishRecoingVoiceAction(const std::shared_ptr<platform::ui::View>&) {
    // The stop completes later, possibly after the person has left the chat. The weak reference is
    // then empty, and the voice is dropped without being sent.
    chatManager().asyncStopRecordingAudio([weak = weakSelf()](const std::shared_ptr<platform::im::ImMessageBody>& voice,
                                                             const std::optional<platform::Error>& error) {
        auto self = weak.lock();
        if (!self) return;
        if (!error) {
            self->sendAudioMessage(voice);
            return;
        }
        // Stopping with nothing recorded (a refused microphone) shows higher than other failures.
        const bool notBegun = error->status == platform::im::kImErrorRecordingNotBegun;
        ViewControllerHUD::showHint(*self, error->message, notBegun ? kHigherHintOffset : 0);
    });
}

void ChatViewController::didInterruptionRecordAudio() {
    // An interruption ends voice in both directions: the hold-to-talk touch in the bar is
    // cancelled first, and playback is stopped last.
    if (chatToolBar_) chatToolBar_->cancelTouchRecord();
    if (conversation_) conversation_->markAllMessagesAsRead(true);
    stopAudioPlaying();
}

// --- the more panel and the picker -----------------------------------------------------------

bool ChatViewController::cameraAvailable() {
    // Asked before both camera entries, picture and movie. On false the alert is already up, so
    // the caller just returns.
    if (PhotoLibraryPicker::isSourceTypeAvailable(PickerSourceType::Camera)) return true;
    platform::ui::AlertView::create("", "Camera is not working", nullptr, std::string("ok"))->show();
    return false;
}

void ChatViewController::presentPicker(PickerSourceType source, const char* mediaType) {
    keyBoardHidden();
    // The picker is made on first use and kept for later ones.
    if (!imagePicker_) {
        imagePicker_ = PhotoLibraryPicker::create();
        imagePicker_->setDelegate(this);
    }
    // Source and media type are set on every call because the picker is reused. Without this,
    // opening the album after filming a movie would still carry the camera and the movie type.
    imagePicker_->setSourceType(source);
    imagePicker_->setMediaTypes({mediaType});
    imagePicker_->present();
}

void ChatViewController::moreViewPhotoAction(DXChatBarMoreView&) {
    presentPicker(PickerSourceType::PhotoLibrary, platform::services::kPickerMediaTypeImage);
}

void ChatViewController::moreViewTakePicAction(DXChatBarMoreView&) {
    if (!cameraAvailable()) return;
    presentPicker(PickerSourceType::Camera, platform::services::kPickerMediaTypeImage);
}

void ChatViewController::enterSecretGardenAction(DXChatBarMoreView&) {
    keyBoardHidden();
    TSRNavigation::pushUserScreen(*this, TSRNavigation::UserScreen::FriendsGarden, targetUser_);
}

void ChatViewController::moreViewLocationAction() {
    auto* nav = navigationController();
    if (!nav) return;
    auto picking = std::make_shared<LocationViewController>();
    // The chosen place comes back through the delegate call
    // sendLocationLatitudeLongitudeAndAddress, which sends it as a message.
    picking->setDelegate(this);
    nav->pushViewController(picking, true);
}

void ChatViewController::moreViewVideoAction() {
    if (!cameraAvailable()) return;
    presentPicker(PickerSourceType::Camera, platform::services::kPickerMediaTypeMovie);
}

void ChatViewController::moreViewAudioCallAction() {
    // The call is not placed here: the chatter is posted as the notification's value, and an
    // observer has to act on it.
    platform::NotificationCenter::defaultCenter().postValue("callOutWithChatter", chatter_);
}

void ChatViewController::imagePickerDidFinishPickingMediaWithInfo(PhotoLibraryPicker&,
                                                                  const platform::services::PickedMedia& info) {
    // A movie is converted and sent without asking, while a picture waits for the person to
    // confirm it in the alert below.
    if (info.mediaType == platform::services::kPickerMediaTypeMovie) {
        pickedMovie(info.mediaUrl);
        return;
    }
    if (!info.originalImage) return;
    // The alert's answer carries just a button index, so the picture is held in orgImage_ until
    // the person decides.
    orgImage_ = platform::ui::Image::fromBitmap(*info.originalImage);
    platform::ui::AlertView::create("", "确认发送", this, TSRLocalizedString::localized("cancel"),
                                    {TSRLocalizedString::localized("ok")})
        ->show();
}

void ChatViewController::imagePickerDidCancel(PhotoLibraryPicker&) {}

void ChatViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alertView, int buttonIndex) {
    // Cancel drops the held picture; any other button sends it.
    if (buttonIndex == alertView.cancelButtonIndex()) {
        orgImage_.reset();
        return;
    }
    // The picture stays until the next pick replaces it.
    sendImageMessage(orgImage_);
}

void ChatViewController::pickedMovie(const std::filesystem::path& movie) {
    // Conversion must come before the removal below, since it reads the picked file. That file is
    // then removed whether or not the conversion worked.
    auto converted = convert2Mp4(movie);
    std::error_code ec;
    // The error_code overloads report trouble through ec and do not throw. A source that is
    // already gone skips the removal and logs nothing.
    if (std::filesystem::exists(movie, ec) && !std::filesystem::remove(movie, ec))
        platform::logLine("chat", "failed to remove file, error:" + ec.message() + ".");
    if (!converted) return;   // nothing to send: the movie could not be converted
    sendVideoMessage(platform::im::ImMessageBody::video(*converted, "video.mp4"));
}

std::optional<std::filesystem::path> ChatViewController::convert2Mp4(const std::filesystem::path& movie) {
    // Beside the source, its extension replaced; the export runs to its end before this returns.
    std::filesystem::path target = movie;
    target.replace_extension("mp4");
    // "clip.mov" gives "clip.mp4", but a source already named "clip.mp4" would be its own target.
    // It becomes "clip-export.mp4" instead; otherwise the export would write onto its input, and
    // pickedMovie would then remove the result.
    if (target == movie) target.replace_filename(movie.stem().string() + "-export.mp4");
    if (auto exported = platform::media::exportMpeg4(movie, target); !exported) {
        platform::logLine("chat", "failed, error:" + exported.error().message + ".");
        return std::nullopt;
    }
    platform::logLine("chat", "completed.");
    return target;
}

// --- the long-press menu ---------------------------------------------------------------------

void ChatViewController::handleLongPress(platform::ui::GestureRecognizer& recognizer) {
    // A long press reports several states as the finger stays, moves and lifts; acting on Began
    // alone opens the menu once per press.
    if (recognizer.state() != platform::ui::GestureState::Began || dataSource_.empty()) return;
    auto path = tableView_->indexPathForRowAtPoint(recognizer.locationInView(tableView_.get()));
    if (!path) return;
    // A time row has no model, so pressing one opens no menu.
    auto model = modelAt(static_cast<std::size_t>(path->row));
    if (!model) return;
    auto* cell = dynamic_cast<VXChatViewCell*>(tableView_->cellForRowAtIndexPath(*path));
    if (!cell) return;
    cell->becomeFirstResponder();
    // The menu's actions take no arguments, so copyMenuAction and deleteMenuAction find their row
    // through this field. It must be set before the menu is shown.
    longPressIndexPath_ = *path;
    showMenuViewController(cell->bubbleView(), *path, model->type);
}

void ChatViewController::showMenuViewController(platform::ui::View* showInView, const IndexPath&, std::int32_t messageType) {
    auto& menu = platform::ui::MenuController::shared();
    std::vector<platform::ui::MenuItem> items;
    // The menu is shared by the whole application and keeps its items after this call, so they
    // hold the chat weakly and do nothing once it is gone.
    auto weak = weakSelf();
    // Copy is offered for text alone, while delete is offered for every type. A long press on a
    // picture therefore shows a single item.
    if (messageType == MessageModel::Text)
        items.push_back({TSRLocalizedString::localized("copy"), [weak] {
                             if (auto self = weak.lock()) self->copyMenuAction();
                         }});
    items.push_back({TSRLocalizedString::localized("delete"), [weak] {
                         if (auto self = weak.lock()) self->deleteMenuAction();
                     }});
    menu.setMenuItems(std::move(items));
    // The bubble's frame is expressed in its superview's coordinates, which is why the superview
    // is passed along with it.
    if (showInView) menu.setTargetRect(showInView->frame(), showInView->superview());
    menu.setMenuVisible(true, true);
}

void ChatViewController::copyMenuAction() {
    // Row 0 holds a message when a page began within a minute of the last time row.
    if (longPressIndexPath_ && longPressIndexPath_->row >= 0)
        if (auto model = modelAt(static_cast<std::size_t>(longPressIndexPath_->row)))
            platform::ui::Pasteboard::general().setString(model->content);
    // Cleared even when nothing was copied, so a later action cannot reuse an old row.
    longPressIndexPath_.reset();
}

void ChatViewController::deleteMenuAction() {
    // Taking the row and clearing the field in one step makes a second delete without a new long
    // press do nothing.
    const auto remembered = std::exchange(longPressIndexPath_, std::nullopt);
    if (!remembered || remembered->row < 0) return;
    const auto r = static_cast<std::size_t>(remembered->row);
    auto model = modelAt(r);
    if (!model) return;
    if (conversation_ && model->message) (void)conversation_->removeMessage(model->message);
    // Gone from the messages too, or the next rebuild (the application becoming active) would
    // show it again.
    std::erase_if(messages_, [&](const auto& m) { return m && m->messageId() == model->messageId; });

    std::vector<std::size_t> rows{r};
    auto isTimeRow = [&](std::size_t i) { return i < dataSource_.size() && std::holds_alternative<std::string>(dataSource_[i]); };
    // A time row directly below, or the end of the list, means this message was the last one under
    // its heading. In [time, A, time, B], deleting A at row 1 also takes the time at row 0; in
    // [time, A, B] that time stays, because it still heads B.
    const bool nothingBelow = r + 1 >= dataSource_.size() || isTimeRow(r + 1);
    // A time row left heading nothing goes with the message.
    if (r > 0 && nothingBelow && isTimeRow(r - 1)) rows.push_back(r - 1);
    // The paths hold the row numbers as they were before any removal, so they are collected before
    // dataSource_ changes.
    std::vector<IndexPath> paths;
    for (auto i : rows) paths.push_back(IndexPath{0, static_cast<int>(i)});
    // Erasing runs from the highest index down, so that no removal shifts a row still to be
    // erased. With rows 1 and 0, erasing 0 first would move the message to 0, and erasing 1 would
    // then hit its neighbour.
    std::sort(rows.rbegin(), rows.rend());
    for (auto i : rows) dataSource_.erase(dataSource_.begin() + static_cast<std::ptrdiff_t>(i));
    // The row list has already shrunk by now, so the count the table reads from its data source
    // agrees with the rows deleted in this update.
    tableView_->beginUpdates();
    tableView_->deleteRowsAtIndexPaths(paths, platform::ui::TableViewRowAnimation::Fade);
    tableView_->endUpdates();
}
