#pragma once

#include "core/TSRBaseViewController2.h"
#include "core/TSRUITextField.h"
#include "core/TSRUserElement.h"
#include "core/UnsettledOrder.h"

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

// Sets the logged-in user's note on another user: one field, "完成" sends it, as an order whose
// answer may be lost (NameCardOrders). Only once the server took it (answered, or found by the
// check) does the note reach the friend store and the profile store, with the text that was
// sent; then the delegate hears, and, while the screen shows, "修改备注成功" shows and the screen
// leaves. A tap outside the field leaves without saving. Main thread.
class TSRNameCardNoteViewController final : public TSRBaseViewController2, public UnsettledOrderWatcher {
public:
    void setTargetUserElement(std::shared_ptr<TSRUserElement> e) { targetUserElement_ = std::move(e); }
    const std::shared_ptr<TSRUserElement>& targetUserElement() const { return targetUserElement_; }
    void setDelegate(platform::WeakRef<TSRNameCardNoteViewControllerDelegate> d) { delegate_ = std::move(d); }
    TSRUITextField* noteTextField() const { return noteTextField_.get(); }

    void viewDidLoad() override;
    void finishAction();
    void tapAction();

    bool showsOrder(const UnsettledOrder&) const override { return isVisible(); }
    void orderMovedOn(UnsettledOrder& order) override;

private:
    std::shared_ptr<TSRUserElement> targetUserElement_;
    platform::WeakRef<TSRNameCardNoteViewControllerDelegate> delegate_;
    std::shared_ptr<TSRUITextField> noteTextField_;
};
