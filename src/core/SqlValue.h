#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// One value bound to an SQL statement parameter: NULL, text, integer or real. Text is what
// the stores bind almost always (every number and flag of the client is a decimal text).
class SqlValue {
public:
    SqlValue() = default;                               // NULL
    SqlValue(std::nullptr_t) {}                         // NULL
    SqlValue(std::nullopt_t) {}                         // NULL
    SqlValue(std::string s) : v_(std::move(s)) {}
    SqlValue(const char* s) { if (s) v_ = std::string(s); }
    SqlValue(std::string_view s) : v_(std::string(s)) {}
    SqlValue(const std::optional<std::string>& s) { if (s) v_ = *s; }
    SqlValue(int i) : v_(static_cast<std::int64_t>(i)) {}
    SqlValue(long i) : v_(static_cast<std::int64_t>(i)) {}
    SqlValue(long long i) : v_(static_cast<std::int64_t>(i)) {}
    SqlValue(double d) : v_(d) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    const std::string* text() const { return std::get_if<std::string>(&v_); }
    const std::int64_t* integer() const { return std::get_if<std::int64_t>(&v_); }
    const double* real() const { return std::get_if<double>(&v_); }

    bool operator==(const SqlValue&) const = default;

private:
    std::variant<std::monostate, std::string, std::int64_t, double> v_;
};

// Named parameters: keys are the names without the leading ':' (":userId" binds "userId").
using SqlDictionary = std::map<std::string, SqlValue, std::less<>>;
// Positional parameters for '?' placeholders, in order.
using SqlArray = std::vector<SqlValue>;
