#include "tools/sandbox/SandboxServer.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <memory>

// The merchant the sandbox's client pays as: made-up partner and seller values, and an RSA key
// of the merchant's size (1024 bits) made for this sandbox alone and kept in its folder, as the
// Base64 text of its PKCS#8 form. The payment app stands in on the client's side and takes any
// signed order; nothing real is signed with it.

namespace sandbox {

namespace {

constexpr const char* kPartner = "8800000000000001";
constexpr const char* kSeller = "pay@sandbox.tessaro.example";

// The Base64 body of a new key's unencrypted PKCS#8 PEM text (no marker lines, no line
// breaks), or "" when none could be made.
std::string newKeyText() {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_RSA_gen(1024), EVP_PKEY_free);
    if (!key) return {};
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) return {};
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    return platform::digest::pemBody({data, static_cast<std::size_t>(length)});
}

}  // namespace

std::vector<SandboxServer::ClientSetting> SandboxServer::merchantSettings() const {
    const auto keyFile = options_.folder / "payment" / "merchant-key.txt";
    if (!platform::files::exists(keyFile)) {
        const std::string key = newKeyText();
        if (key.empty() || !platform::files::createDirectories(keyFile.parent_path()) ||
            !platform::files::writeAtomically(keyFile, key)) {
            platform::logLine("sandbox", "no merchant key could be made: purchases will not be signed");
            return {};
        }
    }
    return {{"payment.partner", kPartner},
            {"payment.sellerId", kSeller},
            {"payment.privateKeyFile", keyFile.string()},
            {"payment.showUrl", url("/pay/")},
            {"payment.serviceNotifyUrl", url(kPaymentNotifyPath)}};
}

}  // namespace sandbox
