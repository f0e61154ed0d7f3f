#pragma once

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "orchard/service/TSRSquareHttpRequestDelegate.h"

// Test support: an owner of a TSRSquareHttpRequest that records every callback it hears, by
// name and with its extra arguments. It answers to every callback unless told otherwise.
class SquareProbe : public TSRSquareHttpRequestDelegate {
public:
    struct Call {
        std::string name;
        nlohmann::json body;            // null for failure callbacks
        std::vector<std::string> args;  // extra text arguments in order
    };
    std::vector<Call> calls;
    std::shared_ptr<TSRWishBottleElement> bottle;
    bool bottleGiven = false;
    TSREmployeeList employeeList;
    std::optional<TSRShopsAreaTree> areaTree;
    std::optional<TSRShopsCategoryTree> categoryTree;

    // Callbacks this owner does not implement.
    std::set<Method> unanswered;
    // When not empty: the only callbacks this owner implements.
    std::set<Method> answered;

    bool respondsTo(Method m) const override {
        if (!answered.empty()) return answered.count(m) > 0;
        return unanswered.count(m) == 0;
    }
    bool done() const { return !calls.empty(); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& c : calls) out.push_back(c.name);
        return out;
    }
    void loadOrchardInfoWithResultBody(const nlohmann::json& body) override {
        calls.push_back({"loadOrchardInfoWithResultBody", body, {}});
    }
    void loadOrchardInfoFailed() override { calls.push_back({"loadOrchardInfoFailed", nullptr, {}}); }
    void pickingFruitWithResultBody(const nlohmann::json& body) override {
        calls.push_back({"pickingFruitWithResultBody", body, {}});
    }
    void pickingFruitFailed() override { calls.push_back({"pickingFruitFailed", nullptr, {}}); }
    void stoleFruitWithResultBody(const nlohmann::json& body) override {
        calls.push_back({"stoleFruitWithResultBody", body, {}});
    }
    void stoleFruitFailed() override { calls.push_back({"stoleFruitFailed", nullptr, {}}); }
    void wateringWithResultBody(const nlohmann::json& body) override {
        calls.push_back({"wateringWithResultBody", body, {}});
    }
    void wateringFailed() override { calls.push_back({"wateringFailed", nullptr, {}}); }
    void helpToWaterWithResultBody(const nlohmann::json& body) override {
        calls.push_back({"helpToWaterWithResultBody", body, {}});
    }
    void helpToWaterFailed() override { calls.push_back({"helpToWaterFailed", nullptr, {}}); }
    void spreadManureWithResultBody(const nlohmann::json& body, const std::string& manureType,
                                    const std::string& manureNumber) override {
        calls.push_back({"spreadManureWithResultBody", body, {manureType, manureNumber}});
    }
    void spreadManureFailed() override { calls.push_back({"spreadManureFailed", nullptr, {}}); }
    void buySupperManureWithResultBody(const nlohmann::json& body) override {
        calls.push_back({"buySupperManureWithResultBody", body, {}});
    }
    void buySupperManureFailed() override { calls.push_back({"buySupperManureFailed", nullptr, {}}); }
    void loadFruitBasketInfoWithResultBody(const nlohmann::json& body) override {
        calls.push_back({"loadFruitBasketInfoWithResultBody", body, {}});
    }
    void loadFruitBasketInfoFailed() override { calls.push_back({"loadFruitBasketInfoFailed", nullptr, {}}); }
    void hangWishBottleWithResultBody(const nlohmann::json& body) override {
        calls.push_back({"hangWishBottleWithResultBody", body, {}});
    }
    void hangWishBottleFailed() override { calls.push_back({"hangWishBottleFailed", nullptr, {}}); }
    void shakeWishBottleWithResultBody(const nlohmann::json& body) override {
        calls.push_back({"shakeWishBottleWithResultBody", body, {}});
    }
    void shakeWishBottleWithResultBodyWithWishBottleElement(
        const nlohmann::json& body, const std::shared_ptr<TSRWishBottleElement>& wishBottleElement) override {
        bottle = wishBottleElement;
        bottleGiven = true;
        calls.push_back({"shakeWishBottleWithResultBodyWithWishBottleElement", body, {}});
    }
    void shakeWishBottleFailed() override { calls.push_back({"shakeWishBottleFailed", nullptr, {}}); }
    void deleteWishBottleWithResultBody(const nlohmann::json& body) override {
        calls.push_back({"deleteWishBottleWithResultBody", body, {}});
    }
    void deleteWishBottleFailed() override { calls.push_back({"deleteWishBottleFailed", nullptr, {}}); }
    void loadGardenMatureListWithResultBody(const nlohmann::json& body) override {
        calls.push_back({"loadGardenMatureListWithResultBody", body, {}});
    }
    void loadGardenMatureListFailed() override { calls.push_back({"loadGardenMatureListFailed", nullptr, {}}); }
    void loadLongtermEmployeeMarketInfoWithResultBody(const nlohmann::json& body) override {
        calls.push_back({"loadLongtermEmployeeMarketInfoWithResultBody", body, {}});
    }
    void loadLongtermEmployeeMarketInfoFailed() override {
        calls.push_back({"loadLongtermEmployeeMarketInfoFailed", nullptr, {}});
    }
    void loadUserListToHireWithEmployeeList(const TSREmployeeList& employeeList) override {
        this->employeeList = employeeList;
        calls.push_back({"loadUserListToHireWithEmployeeList", nullptr, {}});
    }
    void loadUserListToHireFailed() override { calls.push_back({"loadUserListToHireFailed", nullptr, {}}); }
    void hireWithResultBody(const nlohmann::json& body) override { calls.push_back({"hireWithResultBody", body, {}}); }
    void hireFailed() override { calls.push_back({"hireFailed", nullptr, {}}); }
    void fireWithResultBody(const nlohmann::json& body) override { calls.push_back({"fireWithResultBody", body, {}}); }
    void fireFailed() override { calls.push_back({"fireFailed", nullptr, {}}); }
    void appeaseWithResultBody(const nlohmann::json& body, const std::string& actionType) override {
        calls.push_back({"appeaseWithResultBody", body, {actionType}});
    }
    void appeaseFailed() override { calls.push_back({"appeaseFailed", nullptr, {}}); }
    void distributeWorkWithResultBody(const nlohmann::json& body, const std::string& actionType) override {
        calls.push_back({"distributeWorkWithResultBody", body, {actionType}});
    }
    void distributeWorkFailed() override { calls.push_back({"distributeWorkFailed", nullptr, {}}); }
    void fawnOnBossWithResultBody(const nlohmann::json& body, const std::string& actionType) override {
        calls.push_back({"fawnOnBossWithResultBody", body, {actionType}});
    }
    void fawnOnBossFailed() override { calls.push_back({"fawnOnBossFailed", nullptr, {}}); }
    void buyFreedomWithResultBody(const nlohmann::json& body) override {
        calls.push_back({"buyFreedomWithResultBody", body, {}});
    }
    void buyFreedomFailed() override { calls.push_back({"buyFreedomFailed", nullptr, {}}); }
    void toTakeCareOfOrchardWithResultBody(const nlohmann::json& body) override {
        calls.push_back({"toTakeCareOfOrchardWithResultBody", body, {}});
    }
    void toTakeCareOfOrchardFailed() override { calls.push_back({"toTakeCareOfOrchardFailed", nullptr, {}}); }
    void loadHomePageAdsAndGoodsWithResultBody(const nlohmann::json& body, const std::string& loadType) override {
        calls.push_back({"loadHomePageAdsAndGoodsWithResultBody", body, {loadType}});
    }
    void loadHomePageAdsAndGoodsFailed() override { calls.push_back({"loadHomePageAdsAndGoodsFailed", nullptr, {}}); }
    void loadGoodsDetailWithResultBody(const nlohmann::json& body) override {
        calls.push_back({"loadGoodsDetailWithResultBody", body, {}});
    }
    void loadGoodsDetailFailed() override { calls.push_back({"loadGoodsDetailFailed", nullptr, {}}); }
    void buyGoodsWithResultBody(const nlohmann::json& body) override {
        calls.push_back({"buyGoodsWithResultBody", body, {}});
    }
    void buyGoodsFailed() override { calls.push_back({"buyGoodsFailed", nullptr, {}}); }
    void makeAWishToGoodsWithResultBody(const nlohmann::json& body) override {
        calls.push_back({"makeAWishToGoodsWithResultBody", body, {}});
    }
    void makeAWishToGoodsFailed() override { calls.push_back({"makeAWishToGoodsFailed", nullptr, {}}); }
    void loadDreamListWithResultBody(const nlohmann::json& body) override {
        calls.push_back({"loadDreamListWithResultBody", body, {}});
    }
    void loadDreamListFailed() override { calls.push_back({"loadDreamListFailed", nullptr, {}}); }
    void deleteWishWithResultBody(const nlohmann::json& body) override {
        calls.push_back({"deleteWishWithResultBody", body, {}});
    }
    void deleteWishFailed() override { calls.push_back({"deleteWishFailed", nullptr, {}}); }
    void haveADreamWithResultBody(const nlohmann::json& body) override {
        calls.push_back({"haveADreamWithResultBody", body, {}});
    }
    void haveADreamFailed() override { calls.push_back({"haveADreamFailed", nullptr, {}}); }
    void updateDreamListSettingWithResultBody(const nlohmann::json& body, const std::string& visibleFlag) override {
        calls.push_back({"updateDreamListSettingWithResultBody", body, {visibleFlag}});
    }
    void updateDreamListSettingFailed() override { calls.push_back({"updateDreamListSettingFailed", nullptr, {}}); }
    void loadMyconsumptionYouPayWithResultBody(const nlohmann::json& body) override {
        calls.push_back({"loadMyconsumptionYouPayWithResultBody", body, {}});
    }
    void loadMyconsumptionYouPayFaild() override { calls.push_back({"loadMyconsumptionYouPayFaild", nullptr, {}}); }
    void cancelTheReimbursementInterfaceWithResultBody(const nlohmann::json& body) override {
        calls.push_back({"cancelTheReimbursementInterfaceWithResultBody", body, {}});
    }
    void cancelTheReimbursementInterfaceFaild() override {
        calls.push_back({"cancelTheReimbursementInterfaceFaild", nullptr, {}});
    }
    void applyPayWithResultBody(const nlohmann::json& body) override {
        calls.push_back({"applyPayWithResultBody", body, {}});
    }
    void applyPayFailed() override { calls.push_back({"applyPayFailed", nullptr, {}}); }
    void loadSurroundingShopsWithResultBody(const nlohmann::json& body) override {
        calls.push_back({"loadSurroundingShopsWithResultBody", body, {}});
    }
    void loadSurroundingShopsFaild() override { calls.push_back({"loadSurroundingShopsFaild", nullptr, {}}); }
    void storeUploadWithResultBody(const nlohmann::json& body) override {
        calls.push_back({"storeUploadWithResultBody", body, {}});
    }
    void storeUploadFailed() override { calls.push_back({"storeUploadFailed", nullptr, {}}); }
    void getShopAreaListWithResultBody(const nlohmann::json& body,
                                       const std::optional<TSRShopsAreaTree>& areaList) override {
        areaTree = areaList;
        calls.push_back({"getShopAreaListWithResultBody", body, {}});
    }
    void getShopAreaListFailed() override { calls.push_back({"getShopAreaListFailed", nullptr, {}}); }
    void getShopCategoryListWithResultBody(const nlohmann::json& body,
                                           const std::optional<TSRShopsCategoryTree>& categoryList) override {
        categoryTree = categoryList;
        calls.push_back({"getShopCategoryListWithResultBody", body, {}});
    }
    void getShopCategoryListFailed() override { calls.push_back({"getShopCategoryListFailed", nullptr, {}}); }
};
