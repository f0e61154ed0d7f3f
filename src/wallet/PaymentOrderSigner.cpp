#include "wallet/PaymentOrderSigner.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <memory>

namespace wallet {

namespace {

// The PEM text of an unencrypted PKCS#8 key from its Base64 body: line breaks dropped, a line
// break after every 79 characters, between the markers. A text that is PEM already is kept.
std::string pemOf(const std::string& key) {
    if (key.find("-----BEGIN") != std::string::npos) return key;
    std::string body;
    for (char c : key) {
        if (c != '\r' && c != '\n') body += c;
    }
    std::string pem = "-----BEGIN PRIVATE KEY-----\n";
    for (std::size_t i = 0; i < body.size(); i += 79) pem += body.substr(i, 79) + "\n";
    return pem + "-----END PRIVATE KEY-----\n";
}

struct Free {
    void operator()(BIO* b) const { BIO_free(b); }
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
    void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

}  // namespace

PaymentOrderSigner::PaymentOrderSigner(std::string privateKey) : privateKey_(std::move(privateKey)) {}

std::optional<std::string> PaymentOrderSigner::signString(const std::string& text) const {
    const std::string pem = pemOf(privateKey_);
    std::unique_ptr<BIO, Free> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    std::unique_ptr<EVP_PKEY, Free> key(
        bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, const_cast<char*>("")) : nullptr);
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA) {
        platform::logLine("payment", "rsa_private read error : private key is NULL");
        return std::nullopt;
    }
    std::unique_ptr<EVP_PKEY_CTX, Free> check(EVP_PKEY_CTX_new(key.get(), nullptr));
    if (!check || EVP_PKEY_private_check(check.get()) != 1) {
        platform::logLine("payment", "the payment key fails the RSA key check");
        return std::nullopt;
    }
    std::unique_ptr<EVP_MD_CTX, Free> md(EVP_MD_CTX_new());
    EVP_PKEY_CTX* signing = nullptr;
    if (!md || EVP_DigestSignInit(md.get(), &signing, EVP_sha1(), nullptr, key.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(signing, RSA_PKCS1_PADDING) != 1) {
        return std::nullopt;
    }
    std::size_t length = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    if (EVP_DigestSign(md.get(), nullptr, &length, data, text.size()) != 1) return std::nullopt;
    std::string signature(length, '\0');
    if (EVP_DigestSign(md.get(), reinterpret_cast<unsigned char*>(signature.data()), &length, data, text.size()) != 1) {
        return std::nullopt;
    }
    signature.resize(length);
    return platform::text::percentEncode(platform::digest::base64Encode(signature), "!*'();:@&=+$,/?%#[]");
}

}  // namespace wallet
