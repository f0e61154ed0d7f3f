#pragma once

#include "orchard/service/TSREmployeeElement.h"
#include "orchard/service/TSRShopsAreaElement.h"
#include "orchard/service/TSRShopsCategoryElement.h"
#include "orchard/service/TSRWishBottleElement.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using TSRShopsAreaTree = std::vector<std::shared_ptr<TSRShopsAreaElement>>;
using TSRShopsCategoryTree = std::vector<std::shared_ptr<TSRShopsCategoryElement>>;

// What an owner of a TSRSquareHttpRequest hears back: per operation a result callback (given
// the reply's "resultBody", whatever its "resultCode"; the owner tests the code) and a failure
// callback (no body, or the transfer failed). Every callback is optional: the request calls one
// only when respondsTo() names it, so an owner overrides the callbacks it wants and lists
// exactly those in respondsTo(). Callbacks run on the main thread. The names follow the
// server's operations, spellings included ("Faild" in three of them).
class TSRSquareHttpRequestDelegate {
public:
    // One member per callback, named as the callback with a capital first letter.
    enum class Method {
        // Orchard
        LoadOrchardInfoWithResultBody,
        LoadOrchardInfoFailed,
        PickingFruitWithResultBody,
        PickingFruitFailed,
        StoleFruitWithResultBody,
        StoleFruitFailed,
        WateringWithResultBody,
        WateringFailed,
        HelpToWaterWithResultBody,
        HelpToWaterFailed,
        SpreadManureWithResultBody,
        SpreadManureFailed,
        BuySupperManureWithResultBody,
        BuySupperManureFailed,
        LoadFruitBasketInfoWithResultBody,
        LoadFruitBasketInfoFailed,
        // Wish bottles
        HangWishBottleWithResultBody,
        HangWishBottleFailed,
        ShakeWishBottleWithResultBody,
        ShakeWishBottleWithResultBodyWithWishBottleElement,
        ShakeWishBottleFailed,
        DeleteWishBottleWithResultBody,
        DeleteWishBottleFailed,
        // Gardens by ripeness
        LoadGardenMatureListWithResultBody,
        LoadGardenMatureListFailed,
        // Employee market
        LoadLongtermEmployeeMarketInfoWithResultBody,
        LoadLongtermEmployeeMarketInfoFailed,
        LoadUserListToHireWithEmployeeList,
        LoadUserListToHireFailed,
        HireWithResultBody,
        HireFailed,
        FireWithResultBody,
        FireFailed,
        AppeaseWithResultBody,
        AppeaseFailed,
        DistributeWorkWithResultBody,
        DistributeWorkFailed,
        FawnOnBossWithResultBody,
        FawnOnBossFailed,
        BuyFreedomWithResultBody,
        BuyFreedomFailed,
        ToTakeCareOfOrchardWithResultBody,
        ToTakeCareOfOrchardFailed,
        // Mall and dream list
        LoadHomePageAdsAndGoodsWithResultBody,
        LoadHomePageAdsAndGoodsFailed,
        LoadGoodsDetailWithResultBody,
        LoadGoodsDetailFailed,
        BuyGoodsWithResultBody,
        BuyGoodsFailed,
        MakeAWishToGoodsWithResultBody,
        MakeAWishToGoodsFailed,
        LoadDreamListWithResultBody,
        LoadDreamListFailed,
        DeleteWishWithResultBody,
        DeleteWishFailed,
        HaveADreamWithResultBody,
        HaveADreamFailed,
        UpdateDreamListSettingWithResultBody,
        UpdateDreamListSettingFailed,
        // Reimbursement and merchants
        LoadMyconsumptionYouPayWithResultBody,
        LoadMyconsumptionYouPayFaild,
        CancelTheReimbursementInterfaceWithResultBody,
        CancelTheReimbursementInterfaceFaild,
        ApplyPayWithResultBody,
        ApplyPayFailed,
        LoadSurroundingShopsWithResultBody,
        LoadSurroundingShopsFaild,
        StoreUploadWithResultBody,
        StoreUploadFailed,
        GetShopAreaListWithResultBody,
        GetShopAreaListFailed,
        GetShopCategoryListWithResultBody,
        GetShopCategoryListFailed,
    };

    virtual ~TSRSquareHttpRequestDelegate() = default;
    virtual bool respondsTo(Method) const { return false; }

    // Orchard
    virtual void loadOrchardInfoWithResultBody(const nlohmann::json& body) {}
    virtual void loadOrchardInfoFailed() {}
    virtual void pickingFruitWithResultBody(const nlohmann::json& body) {}
    virtual void pickingFruitFailed() {}
    virtual void stoleFruitWithResultBody(const nlohmann::json& body) {}
    virtual void stoleFruitFailed() {}
    virtual void wateringWithResultBody(const nlohmann::json& body) {}
    virtual void wateringFailed() {}
    virtual void helpToWaterWithResultBody(const nlohmann::json& body) {}
    virtual void helpToWaterFailed() {}
    virtual void spreadManureWithResultBody(const nlohmann::json& body, const std::string& manureType, const std::string& manureNumber) {}
    virtual void spreadManureFailed() {}
    virtual void buySupperManureWithResultBody(const nlohmann::json& body) {}
    virtual void buySupperManureFailed() {}
    virtual void loadFruitBasketInfoWithResultBody(const nlohmann::json& body) {}
    virtual void loadFruitBasketInfoFailed() {}

    // Wish bottles
    virtual void hangWishBottleWithResultBody(const nlohmann::json& body) {}
    virtual void hangWishBottleFailed() {}
    // Declared for a shake result without the bottle; the request never calls it.
    virtual void shakeWishBottleWithResultBody(const nlohmann::json& body) {}
    // The bottle shaken down, or null when none came down (a code other than "0").
    virtual void shakeWishBottleWithResultBodyWithWishBottleElement(const nlohmann::json& body, const std::shared_ptr<TSRWishBottleElement>& wishBottleElement) {}
    virtual void shakeWishBottleFailed() {}
    virtual void deleteWishBottleWithResultBody(const nlohmann::json& body) {}
    virtual void deleteWishBottleFailed() {}

    // Gardens by ripeness
    virtual void loadGardenMatureListWithResultBody(const nlohmann::json& body) {}
    virtual void loadGardenMatureListFailed() {}

    // Employee market
    virtual void loadLongtermEmployeeMarketInfoWithResultBody(const nlohmann::json& body) {}
    virtual void loadLongtermEmployeeMarketInfoFailed() {}
    // Only for a result code "0"; any other code reaches loadUserListToHireFailed.
    virtual void loadUserListToHireWithEmployeeList(const TSREmployeeList& employeeList) {}
    virtual void loadUserListToHireFailed() {}
    virtual void hireWithResultBody(const nlohmann::json& body) {}
    virtual void hireFailed() {}
    virtual void fireWithResultBody(const nlohmann::json& body) {}
    virtual void fireFailed() {}
    virtual void appeaseWithResultBody(const nlohmann::json& body, const std::string& actionType) {}
    virtual void appeaseFailed() {}
    virtual void distributeWorkWithResultBody(const nlohmann::json& body, const std::string& actionType) {}
    virtual void distributeWorkFailed() {}
    virtual void fawnOnBossWithResultBody(const nlohmann::json& body, const std::string& actionType) {}
    virtual void fawnOnBossFailed() {}
    virtual void buyFreedomWithResultBody(const nlohmann::json& body) {}
    virtual void buyFreedomFailed() {}
    virtual void toTakeCareOfOrchardWithResultBody(const nlohmann::json& body) {}
    virtual void toTakeCareOfOrchardFailed() {}

    // Mall and dream list
    virtual void loadHomePageAdsAndGoodsWithResultBody(const nlohmann::json& body, const std::string& loadType) {}
    virtual void loadHomePageAdsAndGoodsFailed() {}
    virtual void loadGoodsDetailWithResultBody(const nlohmann::json& body) {}
    virtual void loadGoodsDetailFailed() {}
    virtual void buyGoodsWithResultBody(const nlohmann::json& body) {}
    virtual void buyGoodsFailed() {}
    virtual void makeAWishToGoodsWithResultBody(const nlohmann::json& body) {}
    virtual void makeAWishToGoodsFailed() {}
    virtual void loadDreamListWithResultBody(const nlohmann::json& body) {}
    virtual void loadDreamListFailed() {}
    virtual void deleteWishWithResultBody(const nlohmann::json& body) {}
    virtual void deleteWishFailed() {}
    virtual void haveADreamWithResultBody(const nlohmann::json& body) {}
    virtual void haveADreamFailed() {}
    virtual void updateDreamListSettingWithResultBody(const nlohmann::json& body, const std::string& visibleFlag) {}
    virtual void updateDreamListSettingFailed() {}

    // Reimbursement and merchants
    virtual void loadMyconsumptionYouPayWithResultBody(const nlohmann::json& body) {}
    virtual void loadMyconsumptionYouPayFaild() {}
    virtual void cancelTheReimbursementInterfaceWithResultBody(const nlohmann::json& body) {}
    virtual void cancelTheReimbursementInterfaceFaild() {}
    virtual void applyPayWithResultBody(const nlohmann::json& body) {}
    virtual void applyPayFailed() {}
    virtual void loadSurroundingShopsWithResultBody(const nlohmann::json& body) {}
    virtual void loadSurroundingShopsFaild() {}
    virtual void storeUploadWithResultBody(const nlohmann::json& body) {}
    virtual void storeUploadFailed() {}
    // The tree for a result code "0" (empty when the reply lists none); none otherwise.
    virtual void getShopAreaListWithResultBody(const nlohmann::json& body, const std::optional<TSRShopsAreaTree>& areaList) {}
    virtual void getShopAreaListFailed() {}
    virtual void getShopCategoryListWithResultBody(const nlohmann::json& body, const std::optional<TSRShopsCategoryTree>& categoryList) {}
    virtual void getShopCategoryListFailed() {}
};
