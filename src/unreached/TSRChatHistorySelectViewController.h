#pragma once

#include "core/TSRBaseViewController2.h"

#include "platform/foundation/WeakRef.h"

#include <optional>
#include <string>
#include <vector>

// Told which chat records were picked (their ids).
class TSRChatHistorySelectViewControllerDelegate {
public:
    virtual ~TSRChatHistorySelectViewControllerDelegate() = default;
    virtual void finishPickingChatHistory(const std::vector<std::string>& chatIds) = 0;
};

// Picking chat records for a report: so far an empty white page titled "聊天记录选择界面" that
// picks nothing and tells its delegate nothing. Main thread.
class TSRChatHistorySelectViewController : public TSRBaseViewController2 {
public:
    TSRChatHistorySelectViewControllerDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(platform::WeakRef<TSRChatHistorySelectViewControllerDelegate> d) { delegate_ = std::move(d); }
    const std::optional<std::string>& targetUserId() const { return targetUserId_; }
    void setTargetUserId(std::optional<std::string> id) { targetUserId_ = std::move(id); }

    void loadView() override;

private:
    platform::WeakRef<TSRChatHistorySelectViewControllerDelegate> delegate_;
    std::optional<std::string> targetUserId_;
};
