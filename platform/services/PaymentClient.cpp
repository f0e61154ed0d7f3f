#include "platform/services/PaymentClient.h"

#include "platform/foundation/Text.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/net/HttpClient.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

namespace platform::services {

namespace {

// The order text is key="value" pairs joined by "&"; values are verbatim and may hold "&",
// "?" and "=" themselves (a notify URL), so the quotes decide where a value ends.
std::optional<std::vector<std::pair<std::string, std::string>>> parseOrder(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> fields;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t eq = text.find('=', i);
        if (eq == std::string::npos || eq == i) return std::nullopt;
        std::string key = text.substr(i, eq - i);
        if (eq + 1 >= text.size() || text[eq + 1] != '"') return std::nullopt;
        std::size_t close = text.find('"', eq + 2);
        if (close == std::string::npos) return std::nullopt;
        fields.emplace_back(std::move(key), text.substr(eq + 2, close - eq - 2));
        i = close + 1;
        if (i < text.size()) {
            if (text[i] != '&') return std::nullopt;
            ++i;
        }
    }
    if (fields.empty()) return std::nullopt;
    return fields;
}

std::string field(const std::vector<std::pair<std::string, std::string>>& fields, const std::string& key) {
    for (const auto& [k, v] : fields) {
        if (k == key) return v;
    }
    return {};
}

bool validScheme(const std::string& scheme) {
    if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme[0]))) return false;
    for (char c : scheme) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

bool validFee(const std::string& fee) {
    if (fee.empty()) return false;
    bool digit = false, dot = false, nonZero = false;
    for (char c : fee) {
        if (c == '.') {
            if (dot) return false;
            dot = true;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            digit = true;
            if (c != '0') nonZero = true;
        } else {
            return false;
        }
    }
    return digit && nonZero;
}

// A form value: "+" is a blank, a malformed escape stays as it is.
std::string formDecode(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && platform::text::hexDigitValue(s[i + 1]) >= 0 && platform::text::hexDigitValue(s[i + 2]) >= 0) {
            out.push_back(char(platform::text::hexDigitValue(s[i + 1]) * 16 + platform::text::hexDigitValue(s[i + 2])));
            i += 2;
        } else if (s[i] == '+') {
            out.push_back(' ');
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

}  // namespace

ProcessInstance<PaymentClient>& PaymentClient::instance() {
    static ProcessInstance<PaymentClient> kept(
        "services.payment", [] { return std::shared_ptr<PaymentClient>(new PaymentClient()); });
    return kept;
}

void PaymentClient::pay(const std::string& orderString, const std::string& appScheme, ResultCallback completion) {
    // Callers may be on a global queue; the confirmation step belongs to the main thread.
    (void)RunLoop::postToMain([orderString, appScheme, completion = std::move(completion)]() mutable {
        PaymentClient::shared().accept(std::move(orderString), std::move(appScheme), std::move(completion));
    });
}

std::optional<PaymentClient::PendingOrder> PaymentClient::shownOf(const std::string& signedOrder) {
    const auto at = signedOrder.find("&sign=\"");
    const auto fields = parseOrder(at == std::string::npos ? signedOrder : signedOrder.substr(0, at));
    if (!fields) return std::nullopt;
    PendingOrder shown;
    shown.subject = field(*fields, "subject");
    shown.totalFee = field(*fields, "total_fee");
    shown.tradeNo = field(*fields, "out_trade_no");
    shown.notifyUrl = field(*fields, "notify_url");
    return shown;
}

void PaymentClient::accept(std::string orderString, std::string appScheme, ResultCallback completion) {
    if (pending_) cancelPending();
    Order order;
    order.appScheme = std::move(appScheme);
    order.completion = std::move(completion);
    order.shown.id = nextId_++;

    // The payment app refuses an order it cannot read or that carries no signature.
    std::string unsignedPart = orderString;
    if (auto at = orderString.find("&sign=\""); at != std::string::npos) unsignedPart = orderString.substr(0, at);
    auto fields = parseOrder(unsignedPart);
    auto all = parseOrder(orderString);
    bool readable = fields && all && !field(*all, "sign").empty() && !field(*fields, "out_trade_no").empty() &&
                    validFee(field(*fields, "total_fee"));
    logLine("payment", "order #" + std::to_string(order.shown.id) + " handed to the payment app");
    if (!readable) {
        deliver(std::move(order), {{"resultStatus", kStatusFailed}, {"result", ""}, {"memo", "order refused"}});
        return;
    }
    order.unsignedOrder = std::move(unsignedPart);
    order.signedOrder = orderString;
    order.shown.subject = field(*fields, "subject");
    order.shown.totalFee = field(*fields, "total_fee");
    order.shown.tradeNo = field(*fields, "out_trade_no");
    order.shown.notifyUrl = field(*fields, "notify_url");
    pending_ = std::move(order);
    if (onConfirmation) onConfirmation(pending_->shown);

    std::string automatic = settings::string("payment.confirmation", "ask");
    if (automatic == "pay" || automatic == "cancel" || automatic == "fail") {
        std::uint64_t id = pending_->shown.id;
        RunLoop::main().post([id, automatic] {
            auto& client = PaymentClient::shared();
            if (!client.pending_ || client.pending_->shown.id != id) return;
            if (automatic == "pay") client.confirmPending();
            else if (automatic == "cancel") client.cancelPending();
            else client.failPending();
        });
    }
}

std::optional<PaymentClient::PendingOrder> PaymentClient::pendingOrder() const {
    if (!pending_) return std::nullopt;
    return pending_->shown;
}

void PaymentClient::confirmPending() { answer(kStatusPaid); }
void PaymentClient::cancelPending() { answer(kStatusCancelled); }
void PaymentClient::failPending() { answer(kStatusFailed); }

void PaymentClient::answer(const char* status) {
    if (!pending_) return;
    Order order = std::move(*pending_);
    pending_.reset();
    bool paid = std::string(status) == kStatusPaid;
    nlohmann::json result = {{"resultStatus", status},
                             {"result", paid ? order.unsignedOrder + "&success=\"true\"" : std::string()},
                             {"memo", paid ? "" : (std::string(status) == kStatusCancelled ? "cancelled" : "failed")}};
    if (!paid || !canNotifyService()) {
        deliver(std::move(order), std::move(result));
        return;
    }
    // The payment service tells the merchant's server of the paid order; the result goes back to
    // the application once the server has heard (or could not be reached), as it would after
    // the service's own answer. Orders owed from before are told again first, and the new one is
    // kept before it is told, so that a client killed while it is told loses nothing.
    retryOwed();
    const bool kept = keep(order);
    auto shared = std::make_shared<std::pair<Order, nlohmann::json>>(std::move(order), std::move(result));
    const std::string signedOrder = shared->first.signedOrder;
    firstOut_.push_back(signedOrder);
    notifyService(signedOrder, [shared, kept](PaymentClient& client, bool answered) {
        client.firstToldEnded(shared->first, kept, answered);
        client.deliver(std::move(shared->first), std::move(shared->second));
    });
}

bool PaymentClient::canNotifyService() const {
    return onPaidNotification || !settings::string("payment.serviceNotifyUrl", "").empty();
}

void PaymentClient::notifyService(const std::string& signedOrder, std::function<void(PaymentClient&, bool answered)> done) {
    if (onPaidNotification) {
        done(*this, onPaidNotification(signedOrder));
        return;
    }
    // A client gone meanwhile (a new start) hears nothing: the new one has read what was owed.
    std::weak_ptr<PaymentClient> weak = weak_from_this();
    auto http = net::HttpClient::create();
    http->setTimeout(kServiceNotifyTimeout);
    http->postFormRaw(
        settings::string("payment.serviceNotifyUrl", ""), {{"order", signedOrder}},
        [weak, done](const net::HttpResponse& response) {
            // The merchant has taken the order when it says so; any other answer is none.
            const bool answered = text::trim(response.body) == "success";
            if (!answered) logLine("payment", "the merchant's server did not take a paid order's notification");
            if (auto client = weak.lock()) done(*client, answered);
        },
        [weak, done](const Error&) {
            logLine("payment", "the payment service could not be told of a paid order");
            if (auto client = weak.lock()) done(*client, false);
        });
}

PaymentClient::~PaymentClient() {
    if (retryTimer_) retryTimer_->invalidate();
}

bool PaymentClient::keep(const Order& order) {
    readOwed();
    if (std::find(owed_.begin(), owed_.end(), order.signedOrder) == owed_.end()) owed_.push_back(order.signedOrder);
    auto written = writeOwed();
    if (written) return true;
    // Told all the same, while this run lasts; the person knows it goes no further.
    logLine("payment", "a paid order could not be kept before it is told: " + written.error().message);
    if (onNotificationOwed) onNotificationOwed(order.shown, false);
    scheduleRetries();
    return false;
}

void PaymentClient::firstToldEnded(const Order& order, bool kept, bool answered) {
    if (auto out = std::find(firstOut_.begin(), firstOut_.end(), order.signedOrder); out != firstOut_.end()) {
        firstOut_.erase(out);
    }
    if (answered) {
        std::erase(owed_, order.signedOrder);
        // When this cannot be written, the answered order stays in the file until a tick writes
        // it: told again at a start before that, it is booked once all the same.
        if (auto written = writeOwed(); !written) {
            logLine("payment", "the owed notifications could not be written: " + written.error().message);
        }
        scheduleRetries();
        return;
    }
    if (!kept) {
        // The person heard it was not kept; only a write that keeps it now is news to them.
        if (auto written = writeOwed(); !written) {
            logLine("payment", "a paid order owed its notification is still not kept: " + written.error().message);
            scheduleRetries();
            return;
        }
    }
    logLine("payment", "a paid order owed its notification is kept to be told again");
    if (onNotificationOwed) onNotificationOwed(order.shown, true);
    scheduleRetries();
}

void PaymentClient::resumeOwedNotifications() {
    readOwed();
    retryOwed();
}

void PaymentClient::retryOwed() {
    readOwed();
    if (owedUnsaved_ && !owedFile_->unread()) {
        if (auto written = writeOwed(); !written) {
            logLine("payment", "the owed notifications could not be written: " + written.error().message);
        }
    }
    std::vector<std::string> round;
    for (const auto& signedOrder : owed_) {
        if (std::find(firstOut_.begin(), firstOut_.end(), signedOrder) == firstOut_.end()) round.push_back(signedOrder);
    }
    if (!round.empty() && owedRoundsOut_ == 0 && canNotifyService()) {
        // A round tells each owed order once; those answered go from the file when all have ended.
        auto answered = std::make_shared<std::vector<std::string>>();
        owedRoundsOut_ = int(round.size());
        for (const auto& signedOrder : round) {
            notifyService(signedOrder, [answered, signedOrder](PaymentClient& client, bool ok) {
                if (ok) answered->push_back(signedOrder);
                if (--client.owedRoundsOut_ > 0) return;
                if (answered->empty()) return;
                std::erase_if(client.owed_, [&](const std::string& o) {
                    return std::find(answered->begin(), answered->end(), o) != answered->end();
                });
                logLine("payment", std::to_string(answered->size()) + " owed notification(s) answered, " +
                                       std::to_string(client.owed_.size()) + " still owed");
                // When this cannot be written, the answered orders stay in the file until a tick
                // writes it: told again at a start before that, they are booked once all the same.
                if (auto written = client.writeOwed(); !written) {
                    logLine("payment", "the owed notifications could not be written: " + written.error().message);
                }
                client.scheduleRetries();
                for (const auto& order : *answered) {
                    if (!client.onOwedAnswered) break;
                    if (auto shown = shownOf(order)) client.onOwedAnswered(*shown);
                }
            });
        }
    }
    scheduleRetries();
}

void PaymentClient::scheduleRetries() {
    // Ticks while an order is owed, and while the file is behind this run (unread, or a write
    // failed), so that it is read and written as soon as it can be.
    if (owed_.empty() && !owedUnsaved_ && !(owedFile_ && owedFile_->unread())) {
        if (retryTimer_) retryTimer_->invalidate();
        retryTimer_.reset();
        return;
    }
    if (retryTimer_ && retryTimer_->isValid()) return;
    retryTimer_ = Timer::scheduled(kOwedRetryInterval, true, [](Timer&) { PaymentClient::shared().retryOwed(); });
}

void PaymentClient::readOwed() {
    // Read once a run; a file that could not be read is tried again, as it may read by now.
    if (owedFile_ && !owedFile_->unread()) return;
    const bool again = owedFile_.has_value();
    if (!owedFile_) {
        owedFile_.emplace(paths::library() / "payment" / "notifications.json", "payment", KeptFile::Audience::Person);
    }
    std::vector<std::string> held;
    const auto found = owedFile_->read(
        [&held](const Json& document, std::vector<std::string>& damage) {
            const auto orders = document.find("orders");
            if (orders == document.end() || !orders->is_array()) {
                damage.push_back(orders == document.end() ? "orders is missing" : "orders is not a list");
                return;
            }
            for (std::size_t i = 0; i < orders->size(); ++i) {
                const auto& order = (*orders)[i];
                if (!order.is_string() || order.get<std::string>().empty()) {
                    damage.push_back("orders." + std::to_string(i) + " is not an order");
                } else if (std::find(held.begin(), held.end(), order.get<std::string>()) == held.end()) {
                    held.push_back(order.get<std::string>());
                }
            }
        },
        "the orders it could be read for are told again");
    if (found == KeptFile::Found::Unread) {
        // What this run owes waits for the file; the ticks read it again.
        owedUnsaved_ = owedUnsaved_ || !owed_.empty();
        return;
    }
    // The file's orders are the older ones; those this run paid while it could not be read come
    // after them, and the file is written with both at the next write (this tick's).
    const bool behind = std::any_of(owed_.begin(), owed_.end(), [&](const std::string& o) {
        return std::find(held.begin(), held.end(), o) == held.end();
    });
    for (auto& o : owed_) {
        if (std::find(held.begin(), held.end(), o) == held.end()) held.push_back(std::move(o));
    }
    owed_ = std::move(held);
    // A damaged file is set aside: the orders read from it are written into a new one.
    if (behind || (found == KeptFile::Found::Damaged && !owed_.empty())) owedUnsaved_ = true;
    if (again) {
        logLine("payment", owedFile_->path().string() + " can be read again: " + std::to_string(owed_.size()) +
                               " owed order(s), this run's included, are kept and told");
    }
}

Result<void> PaymentClient::writeOwed() {
    readOwed();
    owedUnsaved_ = true;
    TSR_TRY(files::createDirectories(owedFile_->path().parent_path()));
    // The signed orders are no secret, but they are the person's purchases: this user's alone.
    TSR_TRY(owedFile_->write(Json{{"orders", owed_}}.dump(), files::Access::OwnerOnly));
    owedUnsaved_ = false;
    return {};
}

void PaymentClient::deliver(Order order, nlohmann::json result) {
    std::uint64_t id = order.shown.id;
    if (openUrl_ && validScheme(order.appScheme)) {
        // Back to the application as the payment app does it: through its URL scheme.
        std::string url = order.appScheme + "://safepay/?order=" + std::to_string(id);
        for (const char* key : {"resultStatus", "result", "memo"}) {
            url += std::string("&") + key + "=" + net::urlEncode(result.value(key, ""));
        }
        awaitingReturn_[id] = true;
        logLine("payment", "order #" + std::to_string(id) + " answered through the application URL");
        auto hook = openUrl_;
        RunLoop::main().post([hook, url] { hook(url); });
        return;
    }
    logLine("payment", "order #" + std::to_string(id) + " answered in place");
    if (order.completion) {
        RunLoop::main().post([done = std::move(order.completion), result = std::move(result)] { done(result); });
    }
}

bool PaymentClient::processReturn(const std::string& url, const ResultCallback& standby) {
    auto schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos) return false;
    std::string rest = url.substr(schemeEnd + 3);
    auto hostEnd = rest.find_first_of("/?#");
    std::string host = rest.substr(0, hostEnd);
    if (host != "safepay") return false;
    std::string query;
    if (auto q = rest.find('?'); q != std::string::npos) {
        query = rest.substr(q + 1);
        if (auto hash = query.find('#'); hash != std::string::npos) query.resize(hash);
    }
    nlohmann::json result = nlohmann::json::object();
    std::string orderId;
    std::size_t i = 0;
    while (i <= query.size() && !query.empty()) {
        std::size_t amp = query.find('&', i);
        std::string pair = query.substr(i, amp == std::string::npos ? std::string::npos : amp - i);
        auto eq = pair.find('=');
        std::string key = formDecode(pair.substr(0, eq));
        std::string value = eq == std::string::npos ? std::string() : formDecode(pair.substr(eq + 1));
        if (key == "order") orderId = value;
        else if (key == "resultStatus" || key == "result" || key == "memo") result[key] = value;
        if (amp == std::string::npos) break;
        i = amp + 1;
    }
    std::uint64_t id = 0;
    for (char c : orderId) {
        if (!std::isdigit(static_cast<unsigned char>(c)) || id > 1'000'000'000'000ull) return false;
        id = id * 10 + std::uint64_t(c - '0');
    }
    auto it = awaitingReturn_.find(id);
    if (orderId.empty() || it == awaitingReturn_.end() || !result.contains("resultStatus")) {
        logLine("payment", "return URL for no outstanding order ignored");
        return false;
    }
    awaitingReturn_.erase(it);
    if (!result.contains("result")) result["result"] = "";
    if (!result.contains("memo")) result["memo"] = "";
    if (standby) standby(result);
    return true;
}

}  // namespace platform::services
