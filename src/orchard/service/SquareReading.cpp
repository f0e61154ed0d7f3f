#include "orchard/service/SquareReading.h"

#include "orchard/service/TSRSquareHttpRequest.h"
#include "orchard/service/TSRSquareHttpRequestDelegate.h"

#include "core/ReplyCode.h"

#include <memory>
#include <utility>

namespace {

// One read. It holds itself until its request has answered, since the request holds its delegate
// weakly and nobody else waits for it.
class Read final : public TSRSquareHttpRequestDelegate, public std::enable_shared_from_this<Read> {
public:
    explicit Read(SquareReading::Done done) : done_(std::move(done)) {}

    std::shared_ptr<TSRSquareHttpRequest> start() {
        self_ = shared_from_this();
        request_->setDelegate(self_);
        return request_;
    }
    bool respondsTo(Method method) const override {
        switch (method) {
        case Method::LoadFruitBasketInfoWithResultBody:
        case Method::LoadFruitBasketInfoFailed:
        case Method::LoadOrchardInfoWithResultBody:
        case Method::LoadOrchardInfoFailed: return true;
        default: return false;
        }
    }
    void loadFruitBasketInfoWithResultBody(const nlohmann::json& body) override { answered(body); }
    void loadFruitBasketInfoFailed() override { finish(std::nullopt); }
    void loadOrchardInfoWithResultBody(const nlohmann::json& body) override { answered(body); }
    void loadOrchardInfoFailed() override { finish(std::nullopt); }

private:
    void answered(const nlohmann::json& body) {
        finish(replySucceeded(body) ? std::optional<nlohmann::json>(body) : std::nullopt);
    }
    void finish(std::optional<nlohmann::json> body) {
        auto keep = std::move(self_);
        if (auto done = std::exchange(done_, nullptr)) done(std::move(body));
    }

    SquareReading::Done done_;
    std::shared_ptr<TSRSquareHttpRequest> request_ = std::make_shared<TSRSquareHttpRequest>();
    std::shared_ptr<Read> self_;
};

}  // namespace

namespace SquareReading {

void fruitBasket(const std::string& memberId, Done done) {
    std::make_shared<Read>(std::move(done))->start()->loadFruitBasketInfoWithUserId(memberId);
}

void ownOrchard(const std::string& memberId, Done done) {
    std::make_shared<Read>(std::move(done))->start()->loadOrchardInfoWithUserId(memberId, memberId);
}

}  // namespace SquareReading
