#include "namecard/TSRNameCardNoteViewController.h"

#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "core/TSRBaseHttpRequest.h"
#include "core/TSRFriendStore.h"
#include "core/TSRSystemInfoTool.h"
#include "core/TSRUserProfileDao.h"
#include "namecard/TSRNameCardDoneButton.h"

#include "platform/foundation/Json.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/NavigationController.h"

using platform::ui::Rect;

namespace {

}  // namespace

void TSRNameCardNoteViewController::viewDidLoad() {
    TSRBaseViewController2::viewDidLoad();
    setTitle("备注信息");
    const double w = view()->bounds().width();
    auto caption = std::make_shared<platform::ui::Label>(Rect(12, 16, w - 24, 24));
    caption->setText("备注名");
    caption->setFont(platform::ui::Font::systemFont(15));
    caption->setBackgroundColor(platform::ui::Color::clear());
    view()->addSubview(caption);

    noteTextField_ = TSRUITextField::initWithFrame(Rect(12, 44, w - 24, 24), std::nullopt, std::nullopt);
    noteTextField_->setPlaceholder("请在此处输入");
    noteTextField_->setText(targetUserElement_ ? targetUserElement_->userNote.value_or("") : "");
    noteTextField_->setAccessibilityIdentifier("noteTextField");
    view()->addSubview(noteTextField_);

    // A tap on the field edits it; anywhere else it leaves the screen.
    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    tap->setDelaysTouchesBegan(true);
    tap->addAction([this](platform::ui::GestureRecognizer& g) {
        if (noteTextField_->frame().contains(g.locationInView(view().get()))) {
            noteTextField_->becomeFirstResponder();
            return;
        }
        tapAction();
    });
    view()->addGestureRecognizer(tap);

    userProfileHttpElement_ = std::make_shared<TSRUserProfileHttpRequest>();
    userProfileHttpElement_->setDelegate(this);
    TSRNameCardDoneButton::install(*this, "完成", [this] { finishAction(); });
}

void TSRNameCardNoteViewController::viewWillDisappear(bool animated) {
    TSRBaseViewController2::viewWillDisappear(animated);
    userProfileHttpElement_->setDelegate(nullptr);
}

void TSRNameCardNoteViewController::finishAction() {
    const std::string note = noteTextField_->text();
    if (note.empty()) return;
    sentNote_ = note;
    userProfileHttpElement_->addNoteWithUserId(TSRSystemInfoTool::getUserId(),
                                               targetUserElement_ ? targetUserElement_->userId.value_or("") : "", note);
}

void TSRNameCardNoteViewController::addNoteWithResultBody(const nlohmann::json& body) {
    const std::string code = replyCode(body).value_or("");
    if (code == "1") {
        Prompts::bar("您没有关注该用户，不能为其设置备注");
        return;
    }
    if (code != "0" || !sentNote_) {
        Prompts::bar("修改备注失败");
        return;
    }
    // The stores get the note that was sent (the request already put it in the friend list).
    const auto userId = targetUserElement_ ? targetUserElement_->userId : std::nullopt;
    if (auto* friends = TSRFriendStore::sharedIfAny()) friends->updateNoteForTargetUserId(userId.value_or(""), *sentNote_);
    TSRUserProfileDao::updateUserNoteForUserWithUserId(userId, *sentNote_);
    if (auto d = delegate_.lock()) d->finishAddingUserNote();
    Prompts::bar("修改备注成功", platform::ui::MessageBarStyle::Success);
    if (auto* nav = navigationController()) nav->popViewController(true);
}

void TSRNameCardNoteViewController::addNoteFailed() { Prompts::bar("修改备注失败，请检查网络"); }

void TSRNameCardNoteViewController::tapAction() {
    view()->endEditing(true);
    if (auto* nav = navigationController()) nav->popViewController(true);
}
