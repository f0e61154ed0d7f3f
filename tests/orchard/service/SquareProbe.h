/*
 * Turns the callbacks of a square request into records that a test can compare afterwards. Each
 * override passes its own name to the inherited record(), followed by the body and text arguments
 * it received, if it has them. Callbacks that also carry a bottle, a list or a tree copy that
 * object into a public field first, since only text and bodies go into the record. The fields hold
 * the latest value and nothing here clears them, so a test that triggers the same callback twice
 * sees the second one's object.
 */
#pragma once

#include "orchard/service/TSRSquareHttpRequestDelegate.h"

#include "platform/testing/RecordingProbe.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

// Test support: an owner of a TSRSquareHttpRequest that records every callback it hears, by
// name and with its body and text arguments; the records a callback is handed are kept as
// they came. It answers to every callback unless told otherwise.
class SquareProbe : public platform::testing::RecordingProbe<TSRSquareHttpRequestDelegate> {
public:
    // Shares ownership with the request's element, so the object outlives the callback and a test
    // can compare it by identity.
    std::shared_ptr<TSRWishBottleElement> bottle;
    // Separates a callback that handed over a null bottle from one that was not called, since the
    // pointer is null in both cases. Once set it stays true for the life of the probe.
    bool bottleGiven = false;
    // Replaced as a whole by each hire list callback. An empty list here does not show whether the
    // callback came; the recorded name does.
    TSREmployeeList employeeList;
    // Has no value before the callback, and also after one that passed no tree. A tree that is
    // present but empty is a different outcome, and the optional keeps the two apart.
    std::optional<TSRShopsAreaTree> areaTree;
    // Follows the same rule as the area tree: no value and an empty tree are distinct, and the
    // recorded name tells whether the callback came at all.
    std::optional<TSRShopsCategoryTree> categoryTree;

    // __func__ is the bare name of the enclosing method, so the record reads
    // "loadOrchardInfoWithResultBody". It must be written in each override: inside a shared helper
    // it would give the helper's name. Renaming a callback also changes the text that tests have
    // to expect.
    void loadOrchardInfoWithResultBody(const nlohmann::json& body) override { record(__func__, body); }
    // Failure callbacks take no arguments, so the name alone is recorded and no reason for the
    // failure is available to a test.
    void loadOrchardInfoFailed() override { record(__func__); }
    void pickingFruitWithResultBody(const nlohmann::json& body) override { record(__func__, body); }
    void pickingFruitFailed() override { record(__func__); }
    void stoleFruitWithResultBody(const nlohmann::json& body) override { record(__func__, body); }
    void stoleFruitFailed() override { record(__func__); }
    void wateringWithResultBody(const nlohmann::json& body) override { record(__func__, body); }
    void wateringFailed() override { record(__func__); }
    void helpToWaterWithResultBody(const nlohmann::json& body) override { record(__func__, body); }
    void helpToWaterFailed() override { record(__func__); }
    // The two texts are recorded after the body in parameter order, type before number. Both are
    // strings, so swapping them would compile and only show in the recorded values.
    void spreadManureWithResultBody(const nlohmann::json& body, const std::string& manureType,
                                    const std::string& manureNumber) override {
        record(__func__, body, manureType, manureNumber);
    }
    void spreadManureFailed() override { record(__func__); }
    void buySupperManureWithResultBody(const nlohmann::json& body) override { record(__func__, body); }
    void buySupperManureFailed() override { record(__func__); }
    void loadFruitBasketInfoWithResultBody(const nlohmann::json& body) override { record(__func__, body); }
    void loadFruitBasketInfoFailed() override { record(__func__); }
    void hangWishBottleWithResultBody(const nlohmann::json& body) override { record(__func__, body); }
    void hangWishBottleFailed() override { record(__func__); }
    void shakeWishBottleWithResultBody(const nlohmann::json& body) override { record(__func__, body); }
    // A separate callback from the shorter one above, not an overload: the names differ, so the
    // record shows which of the two the request chose. Only this one touches the bottle fields.
    void shakeWishBottleWithResultBodyWithWishBottleElement(
        const nlohmann::json& body, const std::shared_ptr<TSRWishBottleElement>& wishBottleElement) override {
        bottle = wishBottleElement;
        bottleGiven = true;
        record(__func__, body);
    }
    void shakeWishBottleFailed() override { record(__func__); }
    void deleteWishBottleWithResultBody(const nlohmann::json& body) override { record(__func__, body); }
    void deleteWishBottleFailed() override { record(__func__); }
    void loadGardenMatureListWithResultBody(const nlohmann::json& body) override { record(__func__, body); }
    void loadGardenMatureListFailed() override { record(__func__); }
    void loadLongtermEmployeeMarketInfoWithResultBody(const nlohmann::json& body) override { record(__func__, body); }
    void loadLongtermEmployeeMarketInfoFailed() override { record(__func__); }
    // This success callback carries no body, so the record holds just the name and the list has to
    // be read from the field.
    void loadUserListToHireWithEmployeeList(const TSREmployeeList& employeeList) override {
        // The parameter hides the field of the same name. Without this-> both sides would mean the
        // const parameter and the line would not compile.
        this->employeeList = employeeList;
        record(__func__);
    }
    void loadUserListToHireFailed() override { record(__func__); }
    void hireWithResultBody(const nlohmann::json& body) override { record(__func__, body); }
    void hireFailed() override { record(__func__); }
    void fireWithResultBody(const nlohmann::json& body) override { record(__func__, body); }
    void fireFailed() override { record(__func__); }
    // The action type travels beside the body, so a test can check that the request handed back
    // the action it was asked to perform.
    void appeaseWithResultBody(const nlohmann::json& body, const std::string& actionType) override {
        record(__func__, body, actionType);
    }
    void appeaseFailed() override { record(__func__); }
    void distributeWorkWithResultBody(const nlohmann::json& body, const std::string& actionType) override {
        record(__func__, body, actionType);
    }
    void distributeWorkFailed() override { record(__func__); }
    void fawnOnBossWithResultBody(const nlohmann::json& body, const std::string& actionType) override {
        record(__func__, body, actionType);
    }
    void fawnOnBossFailed() override { record(__func__); }
    void buyFreedomWithResultBody(const nlohmann::json& body) override { record(__func__, body); }
    void buyFreedomFailed() override { record(__func__); }
    void toTakeCareOfOrchardWithResultBody(const nlohmann::json& body) override { record(__func__, body); }
    void toTakeCareOfOrchardFailed() override { record(__func__); }
    void loadHomePageAdsAndGoodsWithResultBody(const nlohmann::json& body, const std::string& loadType) override {
        record(__func__, body, loadType);
    }
    void loadHomePageAdsAndGoodsFailed() override { record(__func__); }
    void loadGoodsDetailWithResultBody(const nlohmann::json& body) override { record(__func__, body); }
    void loadGoodsDetailFailed() override { record(__func__); }
    void buyGoodsWithResultBody(const nlohmann::json& body) override { record(__func__, body); }
    void buyGoodsFailed() override { record(__func__); }
    void makeAWishToGoodsWithResultBody(const nlohmann::json& body) override { record(__func__, body); }
    void makeAWishToGoodsFailed() override { record(__func__); }
    void loadDreamListWithResultBody(const nlohmann::json& body) override { record(__func__, body); }
    void loadDreamListFailed() override { record(__func__); }
    void deleteWishWithResultBody(const nlohmann::json& body) override { record(__func__, body); }
    void deleteWishFailed() override { record(__func__); }
    void haveADreamWithResultBody(const nlohmann::json& body) override { record(__func__, body); }
    void haveADreamFailed() override { record(__func__); }
    void updateDreamListSettingWithResultBody(const nlohmann::json& body, const std::string& visibleFlag) override {
        record(__func__, body, visibleFlag);
    }
    void updateDreamListSettingFailed() override { record(__func__); }
    void loadMyconsumptionYouPayWithResultBody(const nlohmann::json& body) override { record(__func__, body); }
    // The spelling has to match the base class for override to compile, and __func__ carries it
    // into the record, so an expectation must use "loadMyconsumptionYouPayFaild" letter for
    // letter.
    void loadMyconsumptionYouPayFaild() override { record(__func__); }
    void cancelTheReimbursementInterfaceWithResultBody(const nlohmann::json& body) override { record(__func__, body); }
    void cancelTheReimbursementInterfaceFaild() override { record(__func__); }
    void applyPayWithResultBody(const nlohmann::json& body) override { record(__func__, body); }
    void applyPayFailed() override { record(__func__); }
    void loadSurroundingShopsWithResultBody(const nlohmann::json& body) override { record(__func__, body); }
    void loadSurroundingShopsFaild() override { record(__func__); }
    void storeUploadWithResultBody(const nlohmann::json& body) override { record(__func__, body); }
    void storeUploadFailed() override { record(__func__); }
    void getShopAreaListWithResultBody(const nlohmann::json& body,
                                       const std::optional<TSRShopsAreaTree>& areaList) override {
        // Copies the optional as it came, so a missing tree is not turned into an empty one. The
        // raw body is recorded as well, which lets a test check both forms of the same reply.
        areaTree = areaList;
        record(__func__, body);
    }
    void getShopAreaListFailed() override { record(__func__); }
    void getShopCategoryListWithResultBody(const nlohmann::json& body,
                                           const std::optional<TSRShopsCategoryTree>& categoryList) override {
        categoryTree = categoryList;
        record(__func__, body);
    }
    void getShopCategoryListFailed() override { record(__func__); }
};
