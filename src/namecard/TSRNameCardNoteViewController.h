#pragma once

#include "core/TSRBaseViewController2.h"
#include "core/TSRUITextField.h"
#include "core/TSRUserElement.h"
#include "core/TSRUserProfileHttpRequest.h"

#include "platform/foundation/WeakRef.h"

#include <memory>
#include <optional>
#include <string>

// Told that the note screen saved a note.
class TSRNameCardNoteViewControllerDelegate {
public:
    virtual ~TSRNameCardNoteViewControllerDelegate() = default;
    virtual void finishAddingUserNote() = 0;
};

// Sets the logged-in user's note on another user: one field, "完成" sends it. Only once the
// server took it does the note reach the friend store and the profile store, with the text
// that was sent; then the delegate hears, "修改备注成功" shows and the screen leaves. A tap
// outside the field leaves without saving. Main thread.
class TSRNameCardNoteViewController final : public TSRBaseViewController2, public TSRUserProfileHttpRequestDelegate {
public:
    void setTargetUserElement(std::shared_ptr<TSRUserElement> e) { targetUserElement_ = std::move(e); }
    const std::shared_ptr<TSRUserElement>& targetUserElement() const { return targetUserElement_; }
    void setDelegate(platform::WeakRef<TSRNameCardNoteViewControllerDelegate> d) { delegate_ = std::move(d); }
    TSRUITextField* noteTextField() const { return noteTextField_.get(); }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void finishAction();
    void tapAction();

    bool respondsTo(Method m) const override {
        return m == Method::AddNoteWithResultBody || m == Method::AddNoteFailed;
    }
    void addNoteWithResultBody(const nlohmann::json& body) override;
    void addNoteFailed() override;

private:
    std::shared_ptr<TSRUserElement> targetUserElement_;
    platform::WeakRef<TSRNameCardNoteViewControllerDelegate> delegate_;
    std::shared_ptr<TSRUITextField> noteTextField_;
    std::shared_ptr<TSRUserProfileHttpRequest> userProfileHttpElement_;
    // The note as sent, which the stores get when the server has taken it.
    std::optional<std::string> sentNote_;
};
