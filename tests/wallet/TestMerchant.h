#pragma once

#include "platform/foundation/Digest.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <filesystem>
#include <memory>
#include <string>

// A merchant for the purchase tests: a throwaway 1024-bit RSA key made for the test, as the
// Base64 body of its PKCS#8 PEM text (what the settings' key file holds) and as a PEM text of
// its public half, the check of a signature with that half, and the settings that make
// purchases sign with it.
struct TestMerchant {
    std::string privateKeyBase64;
    std::string publicKeyPem;

    static TestMerchant make() {
        TestMerchant m;
        std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_RSA_gen(1024), EVP_PKEY_free);
        std::unique_ptr<BIO, decltype(&BIO_free)> priv(BIO_new(BIO_s_mem()), BIO_free);
        std::unique_ptr<BIO, decltype(&BIO_free)> pub(BIO_new(BIO_s_mem()), BIO_free);
        PEM_write_bio_PrivateKey(priv.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr);
        PEM_write_bio_PUBKEY(pub.get(), key.get());
        m.privateKeyBase64 = bodyOf(priv.get());
        char* data = nullptr;
        const long length = BIO_get_mem_data(pub.get(), &data);
        m.publicKeyPem.assign(data, static_cast<std::size_t>(length));
        return m;
    }

    // Whether `signature`, escaped as the signed order carries it, is this merchant's RSA-SHA1
    // signature of `text`, checked with the public half.
    bool verifies(const std::string& text, const std::string& signature) const {
        const auto raw = platform::digest::base64Decode(platform::text::percentDecode(signature).value_or(""));
        if (!raw) return false;
        std::unique_ptr<BIO, decltype(&BIO_free)> bio(
            BIO_new_mem_buf(publicKeyPem.data(), static_cast<int>(publicKeyPem.size())), BIO_free);
        std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
            PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> md(EVP_MD_CTX_new(), EVP_MD_CTX_free);
        if (!key || !md || EVP_DigestVerifyInit(md.get(), nullptr, EVP_sha1(), nullptr, key.get()) != 1) return false;
        return EVP_DigestVerify(md.get(), reinterpret_cast<const unsigned char*>(raw->data()), raw->size(),
                                reinterpret_cast<const unsigned char*>(text.data()), text.size()) == 1;
    }

    // Writes the key into `folder` and points the payment settings at it.
    void configure(const std::filesystem::path& folder) const {
        const auto file = folder / "merchant-key.txt";
        std::filesystem::create_directories(folder);
        (void)platform::files::writeAtomically(file, privateKeyBase64);
        platform::settings::set("payment.partner", "8800000000000001");
        platform::settings::set("payment.sellerId", "pay@test.tessaro.example");
        platform::settings::set("payment.privateKeyFile", file.string());
        platform::settings::set("payment.showUrl", "https://pay.test.example/");
        platform::settings::set("payment.notifyUrl", "https://site.test.example/");
    }

private:
    static std::string bodyOf(BIO* bio) {
        char* data = nullptr;
        const long length = BIO_get_mem_data(bio, &data);
        return platform::digest::pemBody({data, static_cast<std::size_t>(length)});
    }
};
