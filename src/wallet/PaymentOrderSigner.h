#pragma once

#include <optional>
#include <string>

namespace wallet {

// Signs order texts with the merchant's RSA private key: SHA-1 of the text's UTF-8 bytes,
// RSA PKCS#1 v1.5, the signature in Base64 and then escaped for a URL (so "+", "/" and "="
// become %2B, %2F and %3D). The key is an unencrypted PKCS#8 key given as its Base64 text (line
// breaks allowed) or as a whole PEM text; it must pass the RSA key check. Signing yields
// nothing when the key cannot be read or signing fails; neither the key nor the text is ever
// logged. Any thread.
class PaymentOrderSigner {
public:
    explicit PaymentOrderSigner(std::string privateKey);

    static constexpr const char* algorithmName() { return "RSA"; }
    std::optional<std::string> signString(const std::string& text) const;

private:
    std::string privateKey_;
};

}  // namespace wallet
