#pragma once

#include "orchard/service/TSRGoodsElement.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The mall's home page as the data manager hands it out: the advertised goods and the goods
// list as the local cache holds them, and, in a reply's result, the user's usable fruit (left
// out when the reply did not say).
struct TSRHomePageAdsAndGoods {
    std::vector<std::shared_ptr<TSRGoodsElement>> adList;
    std::vector<std::shared_ptr<TSRGoodsElement>> goodsList;
    std::optional<std::string> userUsableFruitNumber;
};

// The receiver of the mall home page results of TSRSquareDataManager (the mall's home list).
// A page is delivered only when its reply brought goods. Main thread.
class TSRSquareDataManagerDelegate {
public:
    virtual ~TSRSquareDataManagerDelegate() = default;
    virtual void loadHomePageAdsAndGoodsWithResult(const TSRHomePageAdsAndGoods& result) = 0;
    virtual void loadHomePageAdsAndGoodsFailed() = 0;
    // A successful reply without goods: nothing is delivered and nothing more comes for that
    // page, so a list waiting for it may stop waiting. Optional.
    virtual void loadHomePageAdsAndGoodsAnsweredWithoutGoods() {}
};
