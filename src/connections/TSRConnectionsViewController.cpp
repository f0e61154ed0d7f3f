/*
 * Lists the user's address-book connections, uploads the phone's contacts and invites non-members
 * by text message. An upload goes from the button through the permission check and the
 * asynchronous read to uploadContacts; once the server accepts it, the list is emptied and read
 * again from its start. Paging keeps no cursor of its own but takes it from the last row held, so
 * the state of the base class's records decides which page is asked for next.
 */
#include "connections/TSRConnectionsViewController.h"

#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "core/TSRBaseHttpRequest.h"
#include "core/TSRSystemInfoTool.h"
#include "friends/TSRConnectionsTools.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/AddressBook.h"
#include "platform/services/SmsComposer.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Font.h"
#include "platform/ui/MessageBar.h"

using platform::ui::Color;
using platform::ui::MessageBarStyle;
using platform::ui::Rect;

namespace {

constexpr const char* kNoPermission = "您没有授权本应用访问通讯录，请到系统设置中打开通讯录访问权限";
// The space at the end is needed: the invite URL is appended directly to this text.
constexpr const char* kInviteText =
    "和我一起来特萨罗赚钱吧！上特萨罗，找项目，找投资，找合作伙伴，特萨罗，一款让你用指尖就能创业的APP~ ";

}  // namespace

void TSRConnectionsViewController::viewDidLoad() {
    TSRConnectionsListViewController::viewDidLoad();
    initNavigationBar();
    setTitle("通讯录联系人");
}

void TSRConnectionsViewController::initNavigationBar() {
    uploadButton_ = std::make_shared<platform::ui::Button>(Rect(0, 0, 80, 25));
    uploadButton_->layer()->setCornerRadius(1);
    uploadButton_->setTitle(std::string("读取通讯录"));
    uploadButton_->titleLabel()->setFont(platform::ui::Font::systemFont(14));
    uploadButton_->addTarget(this, &TSRConnectionsViewController::uploadContactsAction,
                             platform::ui::ControlEvent::TouchUpInside);
    uploadButton_->setAccessibilityIdentifier("uploadContactsButton");
    auto divider = std::make_shared<platform::ui::View>(Rect(0, 0, 1, 20));
    divider->setBackgroundColor(Color::white());
    navigationItem().setRightBarButtonItems({platform::ui::BarButtonItem::withCustomView(uploadButton_),
                                             platform::ui::BarButtonItem::withCustomView(divider)});
}

// Paging -----------------------------------------------------------------------------------------

std::string TSRConnectionsViewController::getMinContactIdInDataSource() const {
    // No minimum is searched for: the last row's id is taken, which is the smallest only when the
    // server sends descending ids. Rows 90, 75, 61 give "61". An empty list gives an empty string,
    // which the first page's request carries.
    return dataSource().empty() ? std::string() : dataSource().back().contactId.value_or("");
}

void TSRConnectionsViewController::footerRereshing() {
    meetHttpRequest()->loadConnectionsListWithUserId(TSRSystemInfoTool::getUserId(), getMinContactIdInDataSource());
}

bool TSRConnectionsViewController::respondsTo(TSRMeetHttpRequestDelegate::Method m) const {
    using M = TSRMeetHttpRequestDelegate::Method;
    // Everything outside these four is answered with false, so another answer method handled by
    // this class needs its entry here too.
    return m == M::UploadContactsWithResultBody || m == M::UploadContactsFailed ||
           m == M::LoadConnectionsListWithResultBody || m == M::LoadConnectionsListWithFailed;
}

void TSRConnectionsViewController::loadConnectionsListWithResultBody(const nlohmann::json& body) {
    // takePage has to stand first, since it also stops the footer and appends the records. With
    // the operands swapped, a refused answer would skip it and leave the footer running. The
    // second test keeps a refused answer, which also yields 0, from being reported as the end of
    // the list.
    if (takePage(body, "friendList") == 0 && replySucceeded(body)) {
        Prompts::bar("系统消息", "没有更多数据", MessageBarStyle::Success);
    }
}

void TSRConnectionsViewController::loadConnectionsListWithFailed() { pageFailed(); }

// Upload -----------------------------------------------------------------------------------------

void TSRConnectionsViewController::uploadContactsAction() {
    // A second press while the address book is still being read is ignored; otherwise two reads
    // would run and both would upload.
    if (readingAddressBook_) return;
    using platform::services::AddressBookAuthorization;
    const auto status = platform::services::AddressBook::create()->authorizationStatus();
    // Only a refusal already on record stops here. An undecided permission goes on to the read,
    // and a refusal given then comes back as PermissionDenied in the callback below.
    if (status == AddressBookAuthorization::Restricted || status == AddressBookAuthorization::Denied) {
        Prompts::bar("系统消息", kNoPermission, platform::ui::MessageBarStyle::Error);
        return;
    }
    readingAddressBook_ = true;
    // The read can finish after the screen has been closed. The weak reference lets the callback
    // drop the result then, where a captured this would dangle.
    auto weak = platform::WeakRef<TSRConnectionsViewController>(this);
    TSRSystemInfoTool::loadAllContactsInAddressBook(
        [weak](platform::Result<std::vector<TSRConnectionsElement>> contacts) {
            auto self = weak.lock();
            if (!self) return;
            // Cleared before the result is examined, so the button works again after a failure as
            // well as after a success.
            self->readingAddressBook_ = false;
            if (contacts) {
                self->uploadContacts(std::move(*contacts));
            } else if (contacts.error().code == platform::ErrorCode::PermissionDenied) {
                // Refused at the prompt: as refused before it, nothing goes to the server.
                Prompts::bar("系统消息", kNoPermission, platform::ui::MessageBarStyle::Error);
            } else {
                Prompts::bar("系统消息", "读取通讯录失败", platform::ui::MessageBarStyle::Error);
            }
        });
}

void TSRConnectionsViewController::uploadContacts(std::vector<TSRConnectionsElement> contacts) {
    // The list is sent as it was read, even when it holds no contacts.
    meetHttpRequest()->uploadContactsWithUserId(TSRSystemInfoTool::getUserId(), contacts);
}

void TSRConnectionsViewController::uploadContactsWithResultBody(const nlohmann::json& body) {
    // On a refused upload the rows shown and the stored flag stay as they were.
    if (!replySucceeded(body)) {
        Prompts::bar("系统消息", "读取通讯录失败", platform::ui::MessageBarStyle::Error);
        return;
    }
    platform::UserDefaults::standard().setBool("addressBook_connections_has_uploaded", true);
    Prompts::bar("系统消息", "读取通讯录成功", MessageBarStyle::Success);
    // Emptying must come before the request, because the cursor is taken from the last row. With a
    // last id of "61" still held, the server would be asked to continue after it, and newly
    // uploaded contacts belonging further up would not appear.
    emptyDataSource();
    footerRereshing();
}

void TSRConnectionsViewController::uploadContactsFailed() {
    Prompts::bar("系统消息", "上传通讯录失败", platform::ui::MessageBarStyle::Error);
}

// Invitation -------------------------------------------------------------------------------------

void TSRConnectionsViewController::inviteUser(const TSRConnectionsElement& element) {
    // Without a number there is nobody to address, so the tap ends without a message.
    if (!element.mobileNumber) return;
    if (!platform::services::SmsComposer::canSendText()) {
        Prompts::bar("设备没有短信功能");
        return;
    }
    auto composer = platform::services::SmsComposer::create();
    composer->setBody(kInviteText + TSRSystemInfoTool::getUserInviteUrl());
    composer->setRecipients({*element.mobileNumber});
    // The callback captures nothing from this screen and can therefore run after it is gone.
    // Results other than Sent and Failed, such as the user cancelling, are passed over in silence.
    composer->onFinish = [](platform::services::SmsComposer&, platform::services::SmsComposeResult result) {
        using platform::services::SmsComposeResult;
        if (result == SmsComposeResult::Sent) {
            Prompts::bar("邀请短信已发出", MessageBarStyle::Success);
        } else if (result == SmsComposeResult::Failed) {
            Prompts::bar("邀请短信发送失败");
        }
    };
    // Presented last, when text, recipient and callback are all in place.
    composer->present();
}
