#pragma once

#include "orchard/service/TSREmployeeMarketInfo.h"
#include "orchard/service/TSRSquareDataManagerDelegate.h"
#include "orchard/service/TSRSquareHttpRequestDelegate.h"
#include "orchard/service/TSRUserOrchardInfo.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/WeakRef.h"
#include "platform/foundation/ProcessState.h"

#include <memory>
#include <string>

class TSRSquareHttpRequest;

// The process-wide holder of the orchard's shared state: the logged-in user's own orchard,
// the orchard last visited and the employee market, which the replies of TSRSquareHttpRequest
// change in place and every orchard and employee screen reads. When the logged-in user
// changes ("loginStateChange") the three records are emptied in place, so the next user never
// sees or acts on the previous user's orchard or employees. It also loads the mall's home
// page: at once from the local cache, then from the server through its own request object.
// Main thread only.
class TSRSquareDataManager final : public TSRSquareHttpRequestDelegate,
                                   public std::enable_shared_from_this<TSRSquareDataManager> {
public:
    // The single instance, made on first use and dropped by ProcessState::resetAll().
    static std::shared_ptr<TSRSquareDataManager> shareInstance();
    // Drops the single instance; the next shareInstance() makes a new one with new records.
    static void clearInstance();

    ~TSRSquareDataManager() override;
    TSRSquareDataManager(const TSRSquareDataManager&) = delete;
    TSRSquareDataManager& operator=(const TSRSquareDataManager&) = delete;

    // The receiver of the home page results, held weakly.
    void setDelegate(platform::WeakRef<TSRSquareDataManagerDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<TSRSquareDataManagerDelegate> delegate() const { return delegate_.lock(); }

    const std::shared_ptr<TSRUserOrchardInfo>& myOrchardInfo() const { return myOrchardInfo_; }
    void setMyOrchardInfo(std::shared_ptr<TSRUserOrchardInfo> info) { myOrchardInfo_ = std::move(info); }
    const std::shared_ptr<TSRUserOrchardInfo>& othersOrchardInfo() const { return othersOrchardInfo_; }
    void setOthersOrchardInfo(std::shared_ptr<TSRUserOrchardInfo> info) { othersOrchardInfo_ = std::move(info); }
    const std::shared_ptr<TSREmployeeMarketInfo>& employeeMarketInfo() const { return employeeMarketInfo_; }
    void setEmployeeMarketInfo(std::shared_ptr<TSREmployeeMarketInfo> info) { employeeMarketInfo_ = std::move(info); }
    const std::shared_ptr<TSRSquareHttpRequest>& squareHttpRequest() const { return squareHttpRequest_; }

    // What the mall cache holds now. With the flag set it also asks the server for a page:
    // load type "1" the first page, anything else the page after the smallest cached goods id;
    // the result then reaches the delegate.
    TSRHomePageAdsAndGoods loadHomePageAdsAndGoodsWithLoadType(const std::string& loadType, bool refreshDataFlag);
    // Only the asking, for a caller that does not show what the cache holds now.
    void requestHomePageAdsAndGoodsWithLoadType(const std::string& loadType);

    // Empties the three records in place (the objects and their lists stay).
    void resetSharedRecords();

    // The home page replies of the manager's own request object.
    bool respondsTo(Method method) const override;
    void loadHomePageAdsAndGoodsWithResultBody(const nlohmann::json& body, const std::string& loadType) override;
    void loadHomePageAdsAndGoodsFailed() override;

private:
    static platform::ProcessInstance<TSRSquareDataManager>& instance();
    TSRSquareDataManager();
    void start();

    std::shared_ptr<TSRSquareHttpRequest> squareHttpRequest_;
    platform::WeakRef<TSRSquareDataManagerDelegate> delegate_;
    std::shared_ptr<TSRUserOrchardInfo> myOrchardInfo_;
    std::shared_ptr<TSRUserOrchardInfo> othersOrchardInfo_;
    std::shared_ptr<TSREmployeeMarketInfo> employeeMarketInfo_;
    platform::ObserverToken loginObserver_;
};
