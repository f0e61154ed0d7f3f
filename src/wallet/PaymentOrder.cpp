#include "wallet/PaymentOrder.h"

#include "platform/foundation/Result.h"

#include <openssl/rand.h>

namespace wallet {

std::string PaymentOrder::description() const {
    const std::pair<const char*, const std::optional<std::string>*> fields[] = {
        {"partner", &partner},
        {"seller_id", &seller},
        {"out_trade_no", &tradeNO},
        {"subject", &productName},
        {"body", &productDescription},
        {"total_fee", &amount},
        {"notify_url", &notifyURL},
        {"service", &service},
        {"payment_type", &paymentType},
        {"_input_charset", &inputCharset},
        {"it_b_pay", &itBPay},
        {"show_url", &showUrl},
        {"sign_date", &signDate},
        {"app_id", &appID},
    };
    std::string text;
    auto append = [&text](const std::string& key, const std::string& value) {
        if (!text.empty()) text += '&';
        text += key + "=\"" + value + "\"";
    };
    for (const auto& [key, value] : fields) {
        if (*value) append(key, **value);
    }
    for (const auto& [key, value] : extraParams) append(key, value);
    return text;
}

std::string generateTradeNO() {
    static constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static constexpr int kLength = 15;
    // Fifteen characters drawn from the system's secure generator carry 77 bits: two orders
    // never share a number in practice, so no record of the numbers handed out is kept.
    std::string number;
    while (static_cast<int>(number.size()) < kLength) {
        unsigned char bytes[32];
        TSR_CHECK(RAND_bytes(bytes, sizeof bytes) == 1);
        for (unsigned char b : bytes) {
            // 252 = 7 x 36: the bytes above it are dropped, so every character is as likely.
            if (b < 252 && static_cast<int>(number.size()) < kLength) number += kAlphabet[b % 36];
        }
    }
    return number;
}

}  // namespace wallet
