#pragma once

#include "orchard/service/TSREmployeeElement.h"
#include "orchard/service/TSRSquareHttpRequestDelegate.h"
#include "orchard/service/TSRWishBottleElement.h"

#include "core/DelegatingHttpRequest.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The server operations of the orchard, wish bottles, gardens by ripeness, employee market,
// mall and dream list, reimbursements and merchants: one method per operation, posted to
// "fruit.php", "mall.php" or "employ.php". Each call returns at once; its outcome reaches the
// delegate (held weakly) through the operation's optional callbacks on the main thread. Before
// the owner hears of a successful orchard or market operation, the reply is written into the
// shared records of TSRSquareDataManager, also when no owner listens any more; one that carries
// the member's usable fruit (a fruit basket, an exchange) tells it (UsableFruit). A wish-bottle
// reply also keeps the local wish-bottle table and the bottle's voice file. An operation in
// flight keeps its request object alive; several may be in flight on one object, and none can
// be cancelled. Make with std::make_shared. Main thread only.
class TSRSquareHttpRequest final
    : public DelegatingHttpRequest<TSRSquareHttpRequest, TSRSquareHttpRequestDelegate> {
public:
    using Delegate = TSRSquareHttpRequestDelegate;

    // Orchard ("fruit.php"). Loading with userId equal to targetUserId loads the own orchard.
    void loadOrchardInfoWithUserId(const std::string& userId, const std::string& targetUserId);
    void pickingFruitWithUserId(const std::string& userId);
    void stoleFruitWithUserId(const std::string& userId, const std::string& targetUserId);
    void wateringWithUserId(const std::string& userId, const std::string& bottleType,
                            const std::string& bottleQuantity);
    void helpToWaterWithUserId(const std::string& userId, const std::string& userNickName,
                               const std::string& targetUserId);
    void spreadManureWithUserId(const std::string& userId, const std::string& manureType,
                                const std::string& manureNumber);
    void buySupperManureWithUserId(const std::string& userId, const std::string& manureNumber,
                                   const std::string& paymentMode, const std::string& buyer,
                                   const std::string& moneyAmount, const std::string& status);
    void loadFruitBasketInfoWithUserId(const std::string& userId);

    // Wish bottles ("mall.php"). A voice bottle (type "3") carries the recorded WAV data in
    // `wishFile` and its AMR conversion, which is what goes up, in `wishAmrFile`; an image
    // bottle (type "2") carries PNG data in `wishFile`.
    void hangWishBottleWithUserId(const std::string& userId, const std::string& targetUserId,
                                  const std::string& contentType, const std::string& wishContent,
                                  const std::optional<std::string>& wishFile,
                                  const std::optional<std::string>& wishAmrFile);
    void shakeWishBottleWithUserId(const std::string& userId, const std::string& targetId);
    // Removes the local row first, whatever the server then answers.
    void deleteWishBottleWithUserId(const std::string& userId, const std::string& wishBottleId);

    // Gardens ordered by ripeness ("fruit.php"), one page.
    void loadGardenMatureListWithPage(const std::string& page);

    // Employee market ("employ.php").
    void loadLongtermEmployeeMarketInfoWithUserId(const std::string& userId);
    void loadUserListToHireWithUserId(const std::string& userId);
    // The "purchaseAmount" a hire of `candidate` sends: its worth plus the market's mark-up, each
    // read as an integer.
    static std::int64_t purchaseAmount(const TSREmployeeElement& candidate);
    // On success the very `employeeElement` passed in joins the market's employee list.
    void hireWithUserId(const std::string& userId, const std::string& userNickName,
                        const std::shared_ptr<TSREmployeeElement>& employeeElement);
    void fireWithUserId(const std::string& userId, const std::string& userNickName,
                        const std::string& employeeUserId);
    void appeaseWithUserId(const std::string& userId, const std::string& userNickName,
                           const std::string& employeeUserId, const std::string& actionType);
    void distributeWorkWithUserId(const std::string& userId, const std::string& userNickName,
                                  const std::string& employeeUserId, const std::string& actionType);
    void fawnOnBossWithUserId(const std::string& userId, const std::string& employeeUserId,
                              const std::string& employeeUserNickName, const std::string& actionType);
    void buyFreedomWithUserId(const std::string& userId, const std::string& employeeUserId,
                              const std::string& employeeUserNickName);
    void toTakeCareOfOrchardWithUserId(const std::string& userId, const std::string& userNickName,
                                       const std::string& employeeUserId);

    // Mall and dream list ("mall.php"). The load type is not sent; it comes back with the reply.
    void loadHomePageAdsAndGoodsWithLoadType(const std::string& loadType, const std::string& minGoodsId);
    void loadGoodsDetailWithGoodsId(const std::string& goodsId);
    // "message" is sent only for a remark that is not empty.
    void buyGoodsWithUserId(const std::string& userId, const std::string& userNickName, const std::string& goodsId,
                            const std::string& paymentMode, const std::string& goodsNumber,
                            const std::string& totalPrice, const std::string& receiveName,
                            const std::string& receiveAddress, const std::string& postCode,
                            const std::string& remarkMessage);
    void makeAWishToGoodsWithUserId(const std::string& userId, const std::string& goodsId);
    void loadDreamListWithUserId(const std::string& userId, const std::string& targetUserId);
    void deleteWishWithUserId(const std::string& userId, const std::string& wishId);
    void haveADreamWithUserId(const std::string& userId, const std::string& dreamContent);
    void updateDreamListSettingWithUserId(const std::string& userId, const std::string& visibleFlag);
    // Entry points the mall keeps without a server operation: they send nothing.
    void loadAllGoodsCategoriesAndRecommendedGoodsAds() {}
    void loadGoodsInCategory(const std::string&, const std::string&) {}

    // Reimbursements and merchants. Pictures are JPEG data, sent in order as parts
    // "imageContent1", "imageContent2", ...
    void loadMyconsumptionYouPayWithUserId(const std::string& userId, const std::string& verify,
                                           const std::string& page);
    void cancelTheReimbursementInterfaceWithApplyId(const std::string& applyId);
    void applyPayWithUserId(const std::string& userId, const std::string& userNickName, const std::string& name,
                            const std::string& area, const std::string& industry, const std::string& price,
                            const std::string& applyprice, const std::vector<std::string>& picArray);
    void loadSurroundingShopsWithUid(const std::string& uid, const std::string& verify, const std::string& page);
    void storeUploadWithUserId(const std::string& userId, const std::string& userNickName, const std::string& areaId,
                               const std::string& cate, const std::string& name, const std::string& address,
                               const std::string& telePhone, const std::string& intro,
                               const std::vector<std::string>& picArray);
    void getShopAreaList();
    void getShopCategoryList();

private:
    // The server scripts the operations post to.
    static constexpr const char* kFruit = "fruit.php";
    static constexpr const char* kMall = "mall.php";
    static constexpr const char* kEmploy = "employ.php";

    // As send(), for the reimbursement lists: an owner without the result callback hears of a
    // body through the failure callback.
    void sendOrFail(const std::string& script, const std::string& mod, platform::net::Form fields, Reply reply,
                    Failure failed);

    // Wish-bottle reply handling (TSRSquareHttpRequestWishes.cpp).
    void hangReplied(const nlohmann::json& body, const std::string& userId, const std::string& targetUserId,
                     const std::string& contentType, const std::string& wishContent,
                     const std::optional<std::string>& wishFile);
    void shakeReplied(const nlohmann::json& body);
    void finishVoiceBottle(const nlohmann::json& body, const std::shared_ptr<TSRWishBottleElement>& bottle,
                           const std::string& amrPath, const std::string& wavPath);
    void deliverShaken(const nlohmann::json& body, const std::shared_ptr<TSRWishBottleElement>& bottle);
};
