#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

// The author of a microblog status (TSRStatus): ids and names as text, the membership kind
// as a number (read through isVip()). A plain value holder; main thread.
class TSRUser {
public:
    std::optional<std::string> idstr;
    std::optional<std::string> name;
    std::optional<std::string> profile_image_url;

    long long isVip() const { return mbtype_; }
    void setMbtype(long long mbtype) { mbtype_ = mbtype; }

    // A record whose fields are filled from the keys of the same names.
    static std::shared_ptr<TSRUser> fromDictionary(const nlohmann::json& dictionary);

private:
    long long mbtype_ = 0;
};
