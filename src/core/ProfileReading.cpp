/*
 * Runs one profile request per call and folds its two possible endings, a reply body or a failure,
 * into one optional body. The free function creates a Read around the caller's callback, and the
 * Read starts the request and finishes from whichever delegate method is called.
 */
#include "core/ProfileReading.h"

#include "core/ReplyCode.h"
#include "core/ReplyReading.h"
#include "core/TSRUserProfileHttpRequest.h"
#include "core/TSRUserProfileHttpRequestDelegate.h"

#include <memory>
#include <utility>

namespace {

class Read final : public ReplyReading<TSRUserProfileHttpRequestDelegate> {
public:
    using ReplyReading::ReplyReading;
    void read(const std::string& memberId, const std::string& targetUserId) {
        start(std::make_shared<TSRUserProfileHttpRequest>(), [&](TSRUserProfileHttpRequest& request) {
            // The last argument is "1" when members read their own profile, so ids "7" and "7"
            // give "1", "7" and "8" give "0".
            request.loadUserProfileWithUserId(memberId, targetUserId, memberId == targetUserId ? "1" : "0");
        });
    }
    bool respondsTo(Method m) const override {
        return m == Method::LoadUserProfileWithResultBody || m == Method::LoadUserProfileFailed;
    }
    void loadUserProfileWithResultBody(const nlohmann::json& body) override {
        // A reply that arrives but reports no success ends like a failed request, so the caller
        // can't tell the two apart.
        finish(replySucceeded(body) ? std::optional<nlohmann::json>(body) : std::nullopt);
    }
    void loadUserProfileFailed() override { finish(std::nullopt); }
};

}  // namespace

namespace ProfileReading {

void read(const std::string& memberId, const std::string& targetUserId,
          std::function<void(std::optional<nlohmann::json> body)> done) {
    std::make_shared<Read>(std::move(done))->read(memberId, targetUserId);
}

}  // namespace ProfileReading
