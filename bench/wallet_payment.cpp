// A payment order's text built and signed with a merchant key of the size orders use (RSA,
// 1024 bits, SHA-1): what every purchase does before the payment app opens.

#include "wallet/PaymentOrderSigner.h"
#include "wallet/PaymentPurchase.h"

#include "platform/foundation/Digest.h"

#include <benchmark/benchmark.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <string>

namespace {

std::string newMerchantKey() {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_RSA_gen(1024), EVP_PKEY_free);
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    return platform::digest::pemBody({data, static_cast<std::size_t>(length)});
}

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

}  // namespace
