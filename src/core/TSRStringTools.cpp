/*
 * Computes MD5 digests, cleans and tests phone numbers, and generates the emoji names. The text
 * and data digests share md5Hex, but the text form first cuts its input at a zero byte. Numbers
 * typed with separators go through processPhoneStr before validateMobile, which accepts bare
 * digits.
 */
#include "core/TSRStringTools.h"

#include "core/DataMyExtensions.h"
#include "core/StringMyExtensions.h"

#include "platform/ui/Image.h"

#include <openssl/evp.h>

#include <cstdio>

namespace {

// Tags and image names both count to this, which keeps the two lists the same length.
constexpr int kEmojiCount = 30;

std::string hexDigest(const unsigned char* digest, unsigned length) {
    std::string out;
    out.reserve(length * 2);
    // Two hex digits and the terminating zero; byte 10 becomes "0a", so the padding keeps two
    // characters per byte.
    char buf[3];
    for (unsigned i = 0; i < length; ++i) {
        std::snprintf(buf, sizeof buf, "%02x", digest[i]);
        out += buf;
    }
    return out;
}

// `what` must not be empty: an empty text is found at every position, and the loop would not end.
void removeAll(std::string& s, std::string_view what) {
    for (auto pos = s.find(what); pos != std::string::npos; pos = s.find(what, pos)) s.erase(pos, what.size());
}

std::string md5Hex(std::string_view bytes) {
    // Sized for the largest digest; MD5 sets length to 16.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    return hexDigest(digest, length);
}

}  // namespace

std::string TSRStringTools::md5(std::string_view text) {
    // The digest has always been taken of the C string, so a zero byte ends the text.
    const auto zero = text.find('\0');
    if (zero != std::string_view::npos) text = text.substr(0, zero);
    return md5Hex(text);
}

bool TSRStringTools::validateMobile(const std::optional<std::string>& text) {
    if (!text) return false;
    // ^1[358][0-9]{9}$
    const std::string& s = *text;
    // The length test comes first, so the indexing is valid for short and empty texts.
    if (s.size() != 11 || s[0] != '1' || (s[1] != '3' && s[1] != '5' && s[1] != '8')) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

std::optional<std::string> TSRStringTools::processPhoneStr(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    std::string s = *text;
    removeAll(s, "(");
    removeAll(s, ")");
    removeAll(s, "-");
    // Removed as a whole UTF-8 pair, so other characters containing one of these bytes stay
    // intact.
    removeAll(s, "\xC2\xA0");
    removeAll(s, " ");
    return s;
}

std::vector<std::string> TSRStringTools::getAllEmojiTags() {
    std::vector<std::string> tags;
    tags.reserve(kEmojiCount);
    for (int i = 1; i <= kEmojiCount; ++i) tags.push_back("[em:" + std::to_string(i) + ":]");
    return tags;
}

std::vector<std::string> TSRStringTools::getAllEmojiImageNames() {
    std::vector<std::string> names;
    names.reserve(kEmojiCount);
    for (int i = 1; i <= kEmojiCount; ++i) names.push_back("tessaro_expression_" + std::to_string(i));
    return names;
}

std::string StringMyExtensions::md5(std::string_view text) { return TSRStringTools::md5(text); }

std::string DataMyExtensions::md5(std::string_view bytes) { return md5Hex(bytes); }

std::vector<std::shared_ptr<platform::ui::Image>> TSRStringTools::getAllEmojiImages() {
    std::vector<std::shared_ptr<platform::ui::Image>> images;
    // Each result is added without a test, which keeps the indexes in step with the tags.
    for (const auto& name : getAllEmojiImageNames()) images.push_back(platform::ui::Image::named(name));
    return images;
}
