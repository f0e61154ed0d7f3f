#pragma once

#include <nlohmann/json.hpp>

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One argument of a printf-style format. Built implicitly from integers, reals, text and JSON
// values, so a call reads format("%@/%@", {a, b}).
class FormatArg {
public:
    enum class Kind { Null, Signed, Unsigned, Real, Text, JsonNull };

    FormatArg() = default;
    FormatArg(std::nullptr_t) {}
    FormatArg(bool v) : kind_(Kind::Signed), signed_(v ? 1 : 0) {}
    template <std::signed_integral T>
    FormatArg(T v) : kind_(Kind::Signed), signed_(static_cast<long long>(v)) {}
    template <std::unsigned_integral T>
        requires(!std::same_as<T, bool>)
    FormatArg(T v) : kind_(Kind::Unsigned), unsigned_(static_cast<unsigned long long>(v)) {}
    FormatArg(char v) : kind_(Kind::Signed), signed_(static_cast<unsigned char>(v)) {}
    FormatArg(double v) : kind_(Kind::Real), real_(v) {}
    FormatArg(float v) : kind_(Kind::Real), real_(v) {}
    FormatArg(const char* v) : kind_(v ? Kind::Text : Kind::Null), text_(v ? v : "") {}
    FormatArg(std::string v) : kind_(Kind::Text), text_(std::move(v)) {}
    FormatArg(std::string_view v) : kind_(Kind::Text), text_(v) {}
    // A value taken from a reply: text, number, boolean (as 1/0) or null ("<null>" for %@, as
    // the platform prints its null object); arrays and objects print as compact JSON.
    FormatArg(const nlohmann::json& v);

    Kind kind() const { return kind_; }
    long long asSigned() const;
    unsigned long long asUnsigned() const;
    double asReal() const;
    // What %@ prints.
    std::string asText() const;

private:
    Kind kind_ = Kind::Null;
    long long signed_ = 0;
    unsigned long long unsigned_ = 0;
    double real_ = 0;
    std::string text_;
};

namespace text {

// printf-style formatting with the platform's conversions:
//   %@ text (any argument as its text; a missing or null one prints "(null)"),
//   %d %i %u %x %X %o with h, hh, l, ll, q, z, t, j lengths (without a length the value is cut
//     to 32 bits, as the platform's varargs do), %c (one byte; above 0x7F read as Latin-1),
//     %C (one UTF-16 unit), %s, %f %F %e %E %g %G %a %A (l and L accepted), %%,
//   flags - + space 0 #, width and precision (numbers or *), positions ("%2$@").
// An argument of another kind is converted (text given to %d reads as intValue; a number
// given to %@ prints its decimal text); a missing one prints as null/0. Unknown conversions
// are copied through. Never throws; any thread.
std::string format(std::string_view format, const std::vector<FormatArg>& args);

}  // namespace text
}  // namespace platform
