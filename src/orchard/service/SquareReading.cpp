/*
 * Makes single reads of a member's data and hands each result to a callback. Each read gets its
 * own Read object, which gives start() a fresh TSRSquareHttpRequest and a lambda that posts one
 * load. The matching delegate method then finishes the read, with the body on success and nullopt
 * otherwise.
 */
#include "orchard/service/SquareReading.h"

#include "orchard/service/TSRSquareHttpRequest.h"
#include "orchard/service/TSRSquareHttpRequestDelegate.h"

#include "core/ReplyCode.h"
#include "core/ReplyReading.h"

#include <memory>
#include <utility>

namespace {

// One read of the member's fruit basket, an orchard, or a list of the member's.
class Read final : public ReplyReading<TSRSquareHttpRequestDelegate> {
public:
    using ReplyReading::ReplyReading;
    // `send` is what tells one kind of read from another: it takes the request and posts one load
    // on it. The functions below keep no pointer to the Read, so its life until the reply rests on
    // ReplyReading.
    template <class Send>
    void read(Send send) {
        start(std::make_shared<TSRSquareHttpRequest>(), std::move(send));
    }
    // Lists the success and the failure method of each of the six loads. A new load needs both
    // cases here and both overrides below; with a case left out, this answers false although the
    // override exists.
    bool respondsTo(Method method) const override {
        switch (method) {
        case Method::LoadFruitBasketInfoWithResultBody:
        case Method::LoadFruitBasketInfoFailed:
        case Method::LoadOrchardInfoWithResultBody:
        case Method::LoadOrchardInfoFailed:
        case Method::LoadMyconsumptionYouPayWithResultBody:
        case Method::LoadMyconsumptionYouPayFaild:
        case Method::LoadSurroundingShopsWithResultBody:
        case Method::LoadSurroundingShopsFaild:
        case Method::LoadLongtermEmployeeMarketInfoWithResultBody:
        case Method::LoadLongtermEmployeeMarketInfoFailed:
        case Method::LoadDreamListWithResultBody:
        case Method::LoadDreamListFailed: return true;
        default: return false;
        }
    }
    // Successes go through answered(), as a delivered body can still carry a refusal; failures
    // finish with nullopt at once. The caller cannot tell a refusal from a failure.
    void loadFruitBasketInfoWithResultBody(const nlohmann::json& body) override { answered(body); }
    void loadFruitBasketInfoFailed() override { finish(std::nullopt); }
    void loadOrchardInfoWithResultBody(const nlohmann::json& body) override { answered(body); }
    void loadOrchardInfoFailed() override { finish(std::nullopt); }
    void loadMyconsumptionYouPayWithResultBody(const nlohmann::json& body) override { answered(body); }
    void loadMyconsumptionYouPayFaild() override { finish(std::nullopt); }
    void loadSurroundingShopsWithResultBody(const nlohmann::json& body) override { answered(body); }
    void loadSurroundingShopsFaild() override { finish(std::nullopt); }
    void loadLongtermEmployeeMarketInfoWithResultBody(const nlohmann::json& body) override { answered(body); }
    void loadLongtermEmployeeMarketInfoFailed() override { finish(std::nullopt); }
    void loadDreamListWithResultBody(const nlohmann::json& body) override { answered(body); }
    void loadDreamListFailed() override { finish(std::nullopt); }

private:
    void answered(const nlohmann::json& body) {
        finish(replySucceeded(body) ? std::optional<nlohmann::json>(body) : std::nullopt);
    }
};

}  // namespace

namespace SquareReading {

void fruitBasket(const std::string& memberId, Done done) {
    // The lambda holds `memberId` by reference, so it has to run before this call returns; a send
    // put off until later would need a copy. The same holds for the reads below.
    std::make_shared<Read>(std::move(done))->read(
        [&memberId](TSRSquareHttpRequest& request) { request.loadFruitBasketInfoWithUserId(memberId); });
}

void ownOrchard(const std::string& memberId, Done done) { orchardOf(memberId, memberId, std::move(done)); }

void orchardOf(const std::string& memberId, const std::string& targetUserId, Done done) {
    // The asking member goes first and the orchard's owner second; ownOrchard() passes the same id
    // for both.
    std::make_shared<Read>(std::move(done))->read(
        [&](TSRSquareHttpRequest& request) { request.loadOrchardInfoWithUserId(memberId, targetUserId); });
}

void ownApplications(const std::string& memberId, Done done) {
    std::make_shared<Read>(std::move(done))->read(
        [&memberId](TSRSquareHttpRequest& request) { request.loadMyconsumptionYouPayWithUserId(memberId, "", "1"); });
}

void ownMerchants(const std::string& memberId, Done done) {
    std::make_shared<Read>(std::move(done))->read(
        [&memberId](TSRSquareHttpRequest& request) { request.loadSurroundingShopsWithUid(memberId, "", "1"); });
}

void employees(const std::string& memberId, Done done) {
    std::make_shared<Read>(std::move(done))->read(
        [&memberId](TSRSquareHttpRequest& request) { request.loadLongtermEmployeeMarketInfoWithUserId(memberId); });
}

void wishList(const std::string& memberId, Done done) {
    // The member is both the one who asks and the one whose list is read.
    std::make_shared<Read>(std::move(done))->read(
        [&memberId](TSRSquareHttpRequest& request) { request.loadDreamListWithUserId(memberId, memberId); });
}

}  // namespace SquareReading
