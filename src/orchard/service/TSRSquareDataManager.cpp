#include "orchard/service/TSRSquareDataManager.h"

#include "core/ReplyCode.h"
#include "orchard/service/TSRSquareDao.h"
#include "orchard/service/TSRSquareHttpRequest.h"

#include "core/TSRBaseHttpRequest.h"

#include "platform/foundation/Json.h"

namespace {

TSRSquareDao::GoodsList goodsOf(const nlohmann::json& entries) {
    TSRSquareDao::GoodsList out;
    for (const auto& entry : entries) {
        if (entry.is_object()) out.push_back(TSRGoodsElement::initWithGoodsElementDic(entry));
    }
    return out;
}

}  // namespace

platform::ProcessInstance<TSRSquareDataManager>& TSRSquareDataManager::instance() {
    static platform::ProcessInstance<TSRSquareDataManager> kept("orchard.dataManager", [] {
        std::shared_ptr<TSRSquareDataManager> made(new TSRSquareDataManager());
        made->start();
        return made;
    });
    return kept;
}

std::shared_ptr<TSRSquareDataManager> TSRSquareDataManager::shareInstance() { return instance().shared(); }

void TSRSquareDataManager::clearInstance() { instance().reset(); }

TSRSquareDataManager::TSRSquareDataManager()
    : squareHttpRequest_(std::make_shared<TSRSquareHttpRequest>()),
      myOrchardInfo_(std::make_shared<TSRUserOrchardInfo>()),
      othersOrchardInfo_(std::make_shared<TSRUserOrchardInfo>()),
      employeeMarketInfo_(std::make_shared<TSREmployeeMarketInfo>()) {
    myOrchardInfo_->gardenBottleArray = std::make_shared<TSRGardenBottleList>();
    othersOrchardInfo_->gardenBottleArray = std::make_shared<TSRGardenBottleList>();
}

TSRSquareDataManager::~TSRSquareDataManager() = default;

void TSRSquareDataManager::start() {
    squareHttpRequest_->setDelegate(this);
    // A login or a logout means another user may come: nothing of the last one stays shown.
    std::weak_ptr<TSRSquareDataManager> weak = shared_from_this();
    loginObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        "loginStateChange", [weak](const platform::Notification&) {
            if (auto self = weak.lock()) self->resetSharedRecords();
        });
}

void TSRSquareDataManager::resetSharedRecords() {
    if (myOrchardInfo_) myOrchardInfo_->reset();
    if (othersOrchardInfo_) othersOrchardInfo_->reset();
    if (employeeMarketInfo_) employeeMarketInfo_->reset();
}

TSRHomePageAdsAndGoods TSRSquareDataManager::loadHomePageAdsAndGoodsWithLoadType(const std::string& loadType,
                                                                                 bool refreshDataFlag) {
    TSRHomePageAdsAndGoods cached{TSRSquareDao::getAllHomePageAdList(), TSRSquareDao::getAllHomePageGoodsList(), {}};
    if (refreshDataFlag) requestHomePageAdsAndGoodsWithLoadType(loadType);
    return cached;
}

void TSRSquareDataManager::requestHomePageAdsAndGoodsWithLoadType(const std::string& loadType) {
    const std::string minGoodsId = loadType == "1" ? std::string() : TSRSquareDao::getMinGoodsIdInGoodsList();
    squareHttpRequest_->loadHomePageAdsAndGoodsWithLoadType(loadType, minGoodsId);
}

bool TSRSquareDataManager::respondsTo(Method method) const {
    return method == Method::LoadHomePageAdsAndGoodsWithResultBody || method == Method::LoadHomePageAdsAndGoodsFailed;
}

void TSRSquareDataManager::loadHomePageAdsAndGoodsWithResultBody(const nlohmann::json& body,
                                                                 const std::string& loadType) {
    if (!replySucceeded(body)) {
        if (auto d = delegate()) d->loadHomePageAdsAndGoodsFailed();
        return;
    }
    // One transaction for the whole page: a refresh that fails part way leaves the cache as
    // it was, and goods already cached are replaced rather than doubled.
    const bool firstPage = loadType == "1";
    const auto goods = goodsOf(platform::json::array(body, "goodsList"));
    TSRSquareDao::refreshHomePageWithAdList(firstPage ? goodsOf(platform::json::array(body, "adList")) : TSRSquareDao::GoodsList{},
                                            goods, firstPage);
    auto d = delegate();
    if (!d) return;
    // A page without goods delivers nothing, the first page included: the list keeps what it
    // shows and only learns that it may stop waiting.
    if (goods.empty()) {
        d->loadHomePageAdsAndGoodsAnsweredWithoutGoods();
        return;
    }
    d->loadHomePageAdsAndGoodsWithResult({TSRSquareDao::getAllHomePageAdList(), TSRSquareDao::getAllHomePageGoodsList(),
                                          platform::json::text(body, "userUsableFruitNumber")});
}

void TSRSquareDataManager::loadHomePageAdsAndGoodsFailed() {
    if (auto d = delegate()) d->loadHomePageAdsAndGoodsFailed();
}
