// A payment order's text built and signed with a merchant key of the size orders use (RSA,
// 1024 bits, SHA-1): what every purchase does before the payment app opens; and a thousand
// signed orders checked with the public key, as the side that receives them does.

#include "wallet/PaymentOrderSigner.h"
#include "wallet/PaymentPurchase.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/Text.h"

#include <benchmark/benchmark.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// The Base64 body of the key's PKCS#8 PEM text, as the merchant's key file holds it.
std::string privateKeyBody(EVP_PKEY* key) {
    // The memory BIO owns the PEM text, so it has to outlive the pointer taken from it below.
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    // The null cipher and passphrase arguments leave the key unencrypted, which lets its body be
    // read back without a password.
    PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    // BIO_get_mem_data lends a pointer into the BIO's own buffer with no terminating zero, so the
    // length must travel with it.
    const long length = BIO_get_mem_data(bio.get(), &data);
    return platform::digest::pemBody({data, static_cast<std::size_t>(length)});
}

std::string newMerchantKey() {
    KeyPtr key(EVP_RSA_gen(1024), EVP_PKEY_free);
    return privateKeyBody(key.get());
}

// The key is generated before the loop and stays out of the timing. The signer is built inside it,
// so each iteration also pays for constructing one from the key text.
void BM_BuildAndSignAnOrder(benchmark::State& state) {
    wallet::MerchantSettings merchant;
    merchant.partner = "8800000000000001";
    merchant.sellerId = "pay@sandbox.tessaro.example";
    merchant.privateKey = newMerchantKey();
    merchant.showUrl = "m.pay.example";
    merchant.siteUrl = "https://api.tessaro.example/";
    const wallet::PurchaseOrder purchase{"超级肥料购买", "超级肥料购买", "15.0", std::nullopt};
    for (auto _ : state) {
        const auto order = wallet::makeOrder(merchant, purchase);
        const std::string text = order.description();
        auto signature = wallet::PaymentOrderSigner(merchant.privateKey).signString(text);
        benchmark::DoNotOptimize(wallet::signedOrderString(text, signature.value_or("")));
    }
}

BENCHMARK(BM_BuildAndSignAnOrder)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_VerifyAThousandSignedOrders(benchmark::State& state) {
    KeyPtr key(EVP_RSA_gen(1024), EVP_PKEY_free);
    // Unlike the signing benchmark, one signer serves all the orders, since signing is only
    // preparation here.
    const wallet::PaymentOrderSigner signer(privateKeyBody(key.get()));
    std::vector<std::pair<std::string, std::string>> orders;
    for (int i = 0; i < 1000; ++i) {
        // For i = 7 the text ends in &total_fee="7.0", so the amounts differ from order to order.
        const std::string text = "out_trade_no=\"" + wallet::generateTradeNO() + "\"&total_fee=\"" +
                                 std::to_string(i) + ".0\"";
        const auto escaped = signer.signString(text).value_or("");
        // The signature comes back percent-escaped over Base64. Both layers are undone here,
        // outside the timed loop, because EVP_DigestVerify takes the raw bytes.
        orders.emplace_back(text, *platform::digest::base64Decode(*platform::text::percentDecode(escaped)));
    }
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> md(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    for (auto _ : state) {
        int good = 0;
        for (const auto& [text, raw] : orders) {
            // One context is reused for all orders, and each verification finishes it, so it must
            // be initialised again before the next.
            EVP_DigestVerifyInit(md.get(), nullptr, EVP_sha1(), nullptr, key.get());
            // EVP_DigestVerify gives 1 for a match, 0 for a mismatch and possibly a negative value
            // for an error, so only a result of exactly 1 is counted.
            good += EVP_DigestVerify(md.get(), reinterpret_cast<const unsigned char*>(raw.data()), raw.size(),
                                     reinterpret_cast<const unsigned char*>(text.data()), text.size()) == 1;
        }
        if (good != 1000) state.SkipWithError("a signature did not verify");
        benchmark::DoNotOptimize(good);
    }
}

BENCHMARK(BM_VerifyAThousandSignedOrders)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
