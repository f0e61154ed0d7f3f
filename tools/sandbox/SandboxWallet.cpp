#include "tools/sandbox/SandboxServer.h"

#include "tools/sandbox/SandboxSupport.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dates.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/services/PaymentClient.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

// The wallet of every sandbox member, kept in the state under "wallets": the commission (usable
// and frozen, whole yuan), the gold coins of an agency, the mine tickets, and the exchange and
// withdrawal records, newest first; the fruit is the orchard's usable fruit, one count for
// both. The operations of "/api/fruit.php" change it: buying VIP (for oneself after a paid
// order, or as a gift paid in fruit or an agency's gold coins; the months bought add to the
// term held), recharging (a card, or fruit bought in the payment app), exchanging fruit for
// tickets, withdrawing commission, and the wallet and its two record lists; "/api/member.php"
// "setalipay" binds the payout account, which the profile then shows. What the client sends is
// checked as a server would: prices come from the level and the pay type, never from the
// client; a paid order is booked once, by its trade number; a fruit purchase of the recharge
// screen is booked only when the payment service notifies the sandbox with an order signed by
// the merchant's key whose figures agree.

namespace sandbox {

using platform::testing::FixtureReply;

namespace {

constexpr long long kWithdrawalUnit = 600;
constexpr std::size_t kWalletPreview = 5;
constexpr std::size_t kRecordPage = 10;
constexpr long long kVipPrices[] = {88, 188, 338, 588, 5880};   // yuan; a gift costs ten times in fruit
constexpr int kVipMonths[] = {1, 3, 6, 12, 120};
// The zone of the sandbox's day, whose calendar counts a VIP term's months.
constexpr const char* kServerZone = "Asia/Shanghai";
// The most fruit one gift may carry.
constexpr long long kGiftLimit = 500;
// The recharge cards the sandbox knows, with the fruit each adds.
constexpr std::pair<const char*, long long> kCards[] = {{"888800001", 100}, {"888800002", 500}};

// A plain decimal number of 1 to 9 digits, else -1.
long long plainAmount(const std::string& text) {
    if (text.empty() || text.size() > 9) return -1;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// "1".."5" as 1..5, else 0.
int vipLevelOf(const std::string& code) {
    const long long level = plainAmount(code);
    return level >= 1 && level <= 5 ? static_cast<int>(level) : 0;
}

// The refusal code of a gift or purchase below the level held: a yearly (or ten-year) member
// "2", half a year "3", a quarter "4".
const char* lowerLevelCode(int held) { return held >= 4 ? "2" : held == 3 ? "3" : "4"; }

// `from` (Unix seconds) moved on by `months` calendar months of the sandbox's day: the same day
// of the month at the same time, or the last day of a month too short for it (a month from
// January 31 ends on the last day of February).
long long afterCalendarMonths(long long from, int months) {
    const auto moved = platform::dates::adding(platform::fromUnixSeconds(static_cast<double>(from)),
                                               platform::dates::Unit::Month, months, kServerZone);
    return std::llround(platform::unixSeconds(moved));
}

std::string tenths(long long count) { return std::to_string(count / 10) + "." + std::to_string(count % 10); }

// What another user sees of a real name (the surname and a star a character) and of a mobile
// number (the first three and last four digits).
std::string maskedName(const std::string& name) {
    const std::u16string text = platform::text::toUtf16(name);
    if (text.empty()) return {};
    std::u16string masked = text.substr(0, 1);
    masked.append(text.size() - 1, u'*');
    return platform::text::toUtf8(masked);
}

std::string maskedMobile(const std::string& mobile) {
    if (mobile.size() < 8) return std::string(mobile.size(), '*');
    return mobile.substr(0, 3) + std::string(mobile.size() - 7, '*') + mobile.substr(mobile.size() - 4);
}

// The first `count` records of a list from `first` on, as the replies list them.
nlohmann::json walletSlice(const std::vector<WalletRecord>& list, std::size_t first, std::size_t count) {
    nlohmann::json out = nlohmann::json::array();
    for (std::size_t i = first; i < list.size() && i < first + count; ++i) {
        const auto& r = list[i];
        nlohmann::json entry = {{"amount", r.amount}, {"dateline", r.dateline}};
        if (!r.status.empty()) {
            entry["status"] = r.status;
            entry["message"] = r.message;
        }
        out.push_back(std::move(entry));
    }
    return out;
}

// The key="value" fields of an order text (the quotes decide where a value ends); empty when it
// does not read.
std::vector<std::pair<std::string, std::string>> orderFields(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> fields;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto eq = text.find("=\"", i);
        if (eq == std::string::npos) return {};
        const auto close = text.find('"', eq + 2);
        if (close == std::string::npos) return {};
        fields.emplace_back(text.substr(i, eq - i), text.substr(eq + 2, close - eq - 2));
        i = close + 1;
        if (i < text.size() && text[i++] != '&') return {};
    }
    return fields;
}

std::string fieldOf(const std::vector<std::pair<std::string, std::string>>& fields, const std::string& key) {
    for (const auto& [k, v] : fields) {
        if (k == key) return v;
    }
    return {};
}

// The value of `key` in a query ("a=1&b=2"), as written.
std::string queryValue(const std::string& query, const std::string& key) {
    std::size_t i = 0;
    while (i <= query.size()) {
        const auto amp = query.find('&', i);
        const std::string pair = query.substr(i, amp == std::string::npos ? std::string::npos : amp - i);
        if (pair.rfind(key + "=", 0) == 0) return pair.substr(key.size() + 1);
        if (amp == std::string::npos) break;
        i = amp + 1;
    }
    return {};
}

// Whether `signature` (Base64, escaped for a URL) is the merchant's RSA-SHA1 signature of `text`,
// the merchant's key being the Base64 body of its PKCS#8 PEM text.
bool merchantSigned(const std::string& keyBody, const std::string& text, const std::string& signature) {
    std::string pem = "-----BEGIN PRIVATE KEY-----\n";
    for (std::size_t i = 0; i < keyBody.size(); i += 64) pem += keyBody.substr(i, 64) + "\n";
    pem += "-----END PRIVATE KEY-----\n";
    const auto unescaped = platform::text::percentDecode(signature);
    const auto raw = unescaped ? platform::digest::base64Decode(*unescaped) : std::nullopt;
    if (!raw) return false;
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr, EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> md(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!key || !md || EVP_DigestVerifyInit(md.get(), nullptr, EVP_sha1(), nullptr, key.get()) != 1) return false;
    return EVP_DigestVerify(md.get(), reinterpret_cast<const unsigned char*>(raw->data()), raw->size(),
                            reinterpret_cast<const unsigned char*>(text.data()), text.size()) == 1;
}

}  // namespace

Wallet demoWallet(long long now) {
    Wallet w;
    w.tickets = 150;
    w.exchanges = {{"100", "", "", std::to_string(now - 2 * 3600)}, {"50", "", "", std::to_string(now - 5 * 86400)}};
    w.deposits = {{"600", "1", "", std::to_string(now - 86400)},
                  {"1200", "2", "支付宝账号与真实姓名不一致", std::to_string(now - 40 * 86400)}};
    return w;
}

// A trade number already booked stays booked: the second booking of one order changes nothing.
bool SandboxServer::firstBookingLocked(const std::string& tradeNo) {
    if (isBookedLocked(tradeNo)) return false;
    state_.bookedTrades.push_back(tradeNo);
    return true;
}

bool SandboxServer::isBookedLocked(const std::string& tradeNo) const {
    const auto& booked = state_.bookedTrades;
    return std::find(booked.begin(), booked.end(), tradeNo) != booked.end();
}

// The level `userId` holds now (0 none): a member's profile, else what was given to a person of
// the fixtures here, else what their entry says.
int SandboxServer::vipLevelLocked(const std::string& userId) {
    if (const Member* m = findMember(userId)) {
        const auto state = m->profile.find("userVIPState");
        return state == m->profile.end() ? 0 : vipLevelOf(state->second);
    }
    if (auto it = state_.neighbours.find(userId); it != state_.neighbours.end() && it->second.vipLevel >= 0) {
        return it->second.vipLevel;
    }
    return vipLevelOf(platform::json::text(platform::json::object(people_, userId), "userVIPState").value_or("0"));
}

nlohmann::json SandboxServer::searchEntryLocked(const std::string& userId, const nlohmann::json& card) {
    nlohmann::json entry = {{"userId", userId}, {"vipState", std::to_string(vipLevelLocked(userId))}};
    for (const char* key : {"userNickName", "userAvatar", "userIndustry", "userCompany", "userJob", "userSignature"}) {
        entry[key] = card.value(key, "");
    }
    entry["realname"] = maskedName(card.value("userRealName", ""));
    entry["mobile"] = maskedMobile(card.value("mobileNumber", ""));
    return entry;
}

SandboxServer::VipTerm SandboxServer::vipTermLocked(const std::string& userId) {
    VipTerm term{vipLevelLocked(userId), 0};
    if (const Member* m = findMember(userId)) {
        const auto expiry = m->profile.find("userVIPExpireDate");
        if (expiry != m->profile.end()) term.until = platform::text::integerValue(expiry->second);
    } else if (auto it = state_.neighbours.find(userId); it != state_.neighbours.end()) {
        term.until = it->second.vipUntil;
    }
    if (term.until > 0 && term.until <= sandboxNow()) term.level = 0;
    return term;
}

void SandboxServer::grantVipLocked(const std::string& userId, int level) {
    const long long until = afterCalendarMonths(std::max(vipTermLocked(userId).until, sandboxNow()), kVipMonths[level - 1]);
    if (Member* m = findMember(userId)) {
        m->profile["userVIPState"] = std::to_string(level);
        m->profile["userVIPExpireDate"] = std::to_string(until);
    } else {
        Neighbour& n = neighbourLocked(userId);
        n.vipLevel = level;
        n.vipUntil = until;
    }
}

void SandboxServer::configurePaymentService() {
    // The payment service's notifications reach this sandbox's "alipayrecharge" directly.
    platform::services::PaymentClient::shared().onPaidNotification = [this](const std::string& signedOrder) {
        if (down_) return false;
        std::lock_guard l(mutex_);
        bookNotifiedOrderLocked(signedOrder);
        return true;
    };
}

// A client in another process has no way in to the hook above: its payment app tells the
// sandbox here, with the whole signed order in the field "order". The order is checked as a
// notification is, so nothing but a paid order of this sandbox's merchant books anything.
void SandboxServer::addPaymentServiceRoute() {
    handlers_.addRoute(kPaymentNotifyPath, [this](const Request& r) -> std::optional<FixtureReply> {
        if (r.method != "POST") return FixtureReply::withStatus(405);
        std::lock_guard l(mutex_);
        bookNotifiedOrderLocked(r.field("order"));
        return FixtureReply::text("success");
    });
}

void SandboxServer::bookNotifiedOrderLocked(const std::string& signedOrder) {
    const auto at = signedOrder.find("&sign=\"");
    const auto all = orderFields(signedOrder);
    if (at == std::string::npos || all.empty()) return;
    const std::string text = signedOrder.substr(0, at);
    const auto fields = orderFields(text);
    const auto key = platform::files::read(options_.folder / "payment" / "merchant-key.txt");
    if (!key || !merchantSigned(*key, text, fieldOf(all, "sign"))) {
        platform::logLine("sandbox", "a payment notification not signed by the merchant was ignored");
        return;
    }
    const std::string notify = fieldOf(fields, "notify_url");
    const std::string own = url("/api/fruit.php?");
    if (notify.rfind(own, 0) != 0) return;   // booked by the client, or not a recharge at all
    const std::string query = notify.substr(own.size());
    const std::string userId = queryValue(query, "uid");
    const std::string trade = fieldOf(fields, "out_trade_no");
    const long long count = plainAmount(queryValue(query, "tessaroNumber"));
    Member* m = findMember(userId);
    // The figures of the notification address must be those of the order that was paid.
    if (queryValue(query, "mod") != "alipayrecharge" || !m || count < 1 || trade.empty() ||
        queryValue(query, "buyer") != trade || queryValue(query, "moneyAmount") != fieldOf(fields, "total_fee") ||
        fieldOf(fields, "total_fee") != tenths(count)) {
        platform::logLine("sandbox", "a payment notification whose figures disagree was ignored");
        return;
    }
    if (!firstBookingLocked(trade)) return;
    m->fruit.gain(count);
    saveLocked();
}

void SandboxServer::addWalletHandlers() {
    addOperations({
        {"fruit", "depositindex", &SandboxServer::fruitWallet},
        {"fruit", "exchangelist", &SandboxServer::fruitExchangeList},
        {"fruit", "depositlist", &SandboxServer::fruitDepositList},
        {"fruit", "exchange", &SandboxServer::fruitExchange},
        {"fruit", "deposit", &SandboxServer::fruitDeposit},
        {"member", "setalipay", &SandboxServer::memberSetAlipay},
        {"fruit", "recharge", &SandboxServer::fruitRecharge},
        {"fruit", "buyvip", &SandboxServer::fruitBuyVip},
        {"member", "conversation", &SandboxServer::memberConversation},
    });
    addPaymentServiceRoute();
}

SandboxServer::Answer SandboxServer::fruitWallet(const Request& r) {
    const Member* m = findMember(r.field("uid"));
    if (!m) return resultCode("1");
    return nlohmann::json{{"resultCode", "0"},
                          {"useable", std::to_string(m->wallet.useable)},
                          {"freeze", std::to_string(m->wallet.freeze)},
                          {"extnum", std::to_string(m->fruit.usable)},
                          {"exchangeList", walletSlice(m->wallet.exchanges, 0, kWalletPreview)},
                          {"depositList", walletSlice(m->wallet.deposits, 0, kWalletPreview)}};
}

SandboxServer::Answer SandboxServer::fruitExchangeList(const Request& r) {
    const Member* m = findMember(r.field("uid"));
    const long long page = plainAmount(r.field("page"));
    if (!m || page < 1) return resultCode("1");
    return nlohmann::json{
        {"resultCode", "0"},
        {"exchangeList", walletSlice(m->wallet.exchanges, static_cast<std::size_t>(page - 1) * kRecordPage, kRecordPage)}};
}

SandboxServer::Answer SandboxServer::fruitDepositList(const Request& r) {
    const Member* m = findMember(r.field("uid"));
    const long long page = plainAmount(r.field("page"));
    if (!m || page < 1) return resultCode("1");
    return nlohmann::json{
        {"resultCode", "0"},
        {"depositList", walletSlice(m->wallet.deposits, static_cast<std::size_t>(page - 1) * kRecordPage, kRecordPage)}};
}

// Fruit exchanged one for one for mine tickets.
SandboxServer::Answer SandboxServer::fruitExchange(const Request& r) {
    Member* m = findMember(r.field("uid"));
    const long long amount = plainAmount(r.field("amount"));
    if (!m || amount < 1) return resultCode("2");
    if (!m->fruit.spend(amount)) return resultCode("1");
    m->wallet.tickets += amount;
    m->wallet.exchanges.insert(m->wallet.exchanges.begin(), {std::to_string(amount), "", "", std::to_string(sandboxNow())});
    saveLocked();
    return resultCode("0");
}

SandboxServer::Answer SandboxServer::fruitDeposit(const Request& r) {
    Member* m = findMember(r.field("uid"));
    const long long amount = plainAmount(r.field("amount"));
    if (!m || amount < 1) return resultCode("3");
    if (amount % kWithdrawalUnit != 0) return resultCode("1");
    Wallet& w = m->wallet;
    if (amount > w.useable) return resultCode("2");
    // Under review: the amount waits, frozen, until it is paid out.
    w.useable -= amount;
    w.freeze += amount;
    w.deposits.insert(w.deposits.begin(), {std::to_string(amount), "0", "", std::to_string(sandboxNow())});
    saveLocked();
    return resultCode("0");
}

SandboxServer::Answer SandboxServer::memberSetAlipay(const Request& r) {
    Member* m = findMember(r.field("userId"));
    if (!m || r.field("alipay").empty() || r.field("alipayRealName").empty()) return resultCode("1");
    m->profile["userAlipay"] = r.field("alipay");
    m->profile["alipayRealName"] = r.field("alipayRealName");
    saveLocked();
    return resultCode("0");
}

SandboxServer::Answer SandboxServer::fruitRecharge(const Request& r) {
    Member* m = findMember(r.field("userId"));
    if (!m) return resultCode("3");
    if (r.field("rechargeType") == "1") {
        const std::string card = r.field("cardId");
        const auto known =
            std::find_if(std::begin(kCards), std::end(kCards), [&](const auto& c) { return card == c.first; });
        if (known == std::end(kCards)) return resultCode("1");
        auto& used = state_.usedCards;
        if (std::find(used.begin(), used.end(), card) != used.end()) return resultCode("2");
        used.push_back(card);
        m->fruit.gain(known->second);
        saveLocked();
        return resultCode("0");
    }
    // Fruit bought in the payment app, booked by the client: once, and only as much as paid.
    const long long count = plainAmount(r.field("tessaroNumber"));
    const std::string trade = r.field("buyer");
    if (r.field("rechargeType") != "2" || r.field("status") != "9000" || count < 1 || trade.empty() ||
        r.field("moneyAmount") != tenths(count)) {
        return resultCode("3");
    }
    if (firstBookingLocked(trade)) {
        m->fruit.gain(count);
        saveLocked();
    }
    return resultCode("0");
}

SandboxServer::Answer SandboxServer::fruitBuyVip(const Request& r) {
    const std::string user = r.field("userId");
    const std::string mode = r.field("paymentMode");
    const int level = vipLevelOf(r.field("vipType"));
    Member* m = findMember(user);
    if (!m || level == 0) return resultCode("9");
    if (mode == "2") {
        // Bought in the payment app: booked once, for the price of the level.
        const std::string trade = r.field("buyer");
        if (r.field("status") != "9000" || trade.empty() ||
            r.field("moneyAmount") != std::to_string(kVipPrices[level - 1])) {
            return resultCode("6");
        }
        // A level below the one held is refused before the order is booked, so that the same
        // order sent again (its first answer lost on the way) hears the same refusal.
        if (const int held = vipTermLocked(user).level; level < held && !isBookedLocked(trade)) {
            return resultCode(lowerLevelCode(held));
        }
        if (!firstBookingLocked(trade)) return resultCode("0");
        grantVipLocked(user, level);
        saveLocked();
        return resultCode("0");
    }
    // A gift, paid in fruit or (by an agency) in gold coins.
    const std::string target = r.field("targetUserId");
    if (!isToken(target)) return resultCode("9");
    if (target == user) return resultCode("5");
    Wallet& w = m->wallet;
    if (level == 5 && !w.agency) return resultCode("10");
    const int held = vipTermLocked(target).level;
    if (level < held) return resultCode(lowerLevelCode(held));
    const long long fruitPrice = kVipPrices[level - 1] * 10;
    if (mode == "3") {
        if (!w.agency) return resultCode("10");
        const long long coins = fruitPrice / 10;
        if (w.goldCoins < coins) return resultCode("7");
        w.goldCoins -= coins;
    } else if (mode == "1") {
        if (!m->fruit.spend(fruitPrice)) return resultCode("1");
    } else {
        return resultCode("9");
    }
    grantVipLocked(target, level);
    saveLocked();
    return resultCode("0");
}

// A record sent through the server rather than the instant-messaging service: a fruit gift
// ("messageType" 6, "messageContent" "<count>|<words>") moves the fruit from the sender to the
// receiver, less a tenth to the love account and a fifth in tax, and is refused as the
// server refuses one (a sender without a membership, a count outside 1 to 500, short fruit);
// other records take their fixture reply.
SandboxServer::Answer SandboxServer::memberConversation(const Request& r) {
    if (r.field("messageType") != "6") return std::nullopt;
    Member* from = findMember(r.field("fromUserId"));
    const std::string to = r.field("toUserId");
    if (!from || !isToken(to) || to == from->userId) return resultCode("500");
    if (!isVipLocked(from->userId)) return resultCode("1");
    const std::string content = r.field("messageContent");
    const long long count = plainAmount(content.substr(0, content.find('|')));
    if (count < 1) return resultCode("2");
    if (count > kGiftLimit) return resultCode("3");
    if (!from->fruit.spend(count)) return resultCode("5");
    const long long love = count / 10;
    const long long tax = count / 5;
    from->fruit.love += love;
    from->fruit.used -= love;
    fruitLocked(to).gain(count - love - tax);
    const long long chatId = state_.nextChatId++;
    saveLocked();
    return nlohmann::json{{"resultCode", "0"},
                          {"chatId", std::to_string(chatId)},
                          {"pubTime", std::to_string(sandboxNow())},
                          {"lovevalue", std::to_string(love)},
                          {"tax", std::to_string(tax)}};
}

}  // namespace sandbox
