#pragma once

#include "core/TSRBaseViewController2.h"

#include "platform/foundation/WeakRef.h"

// Told by the recommend-to-a-contact screen; it declares nothing yet.
class TSRRecommendToTargetUserVCDelegate {
public:
    virtual ~TSRRecommendToTargetUserVCDelegate() = default;
};

// Recommending a user to a recent contact: so far an empty white page titled "推荐给好友".
// Main thread.
class TSRRecommendToRecentTargetUserVC : public TSRBaseViewController2 {
public:
    TSRRecommendToTargetUserVCDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(platform::WeakRef<TSRRecommendToTargetUserVCDelegate> d) { delegate_ = std::move(d); }

    void loadView() override;

private:
    platform::WeakRef<TSRRecommendToTargetUserVCDelegate> delegate_;
};
