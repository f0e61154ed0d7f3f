/*
 * Formats printf-style text from a list of typed arguments instead of varargs. Each FormatArg
 * remembers the kind it was built from, and its as...() readers convert to what a conversion asks
 * for. text::format() walks the pattern once, gathers each specifier into a Conversion, then
 * either rebuilds a C pattern for snprintf (numbers) or pads the text itself. Arguments are used
 * in order unless a specifier names a position.
 */
#include "platform/foundation/Format.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace platform {

FormatArg::FormatArg(const nlohmann::json& v) {
    if (v.is_string()) {
        kind_ = Kind::Text;
        text_ = v.get<std::string>();
    } else if (v.is_number_unsigned()) {
        // Tested before is_number_integer(), which is also true for unsigned values; the other
        // order would turn numbers above the signed maximum negative.
        kind_ = Kind::Unsigned;
        unsigned_ = v.get<unsigned long long>();
    } else if (v.is_number_integer()) {
        kind_ = Kind::Signed;
        signed_ = v.get<long long>();
    } else if (v.is_number_float()) {
        kind_ = Kind::Real;
        real_ = v.get<double>();
    } else if (v.is_boolean()) {
        kind_ = Kind::Signed;
        signed_ = v.get<bool>() ? 1 : 0;
    } else if (v.is_null()) {
        kind_ = Kind::JsonNull;
    } else {
        kind_ = Kind::Text;
        text_ = json::compact(v);
    }
}

namespace {
// Truncates toward zero and clamps to T's range, because casting an out-of-range real to an
// integer is undefined. The maximum of a 64-bit type rounds up to a power of two as a double, so
// the >= test also catches that first value that does not fit. NaN reads as 0.
template <typename T>
T clampedFromReal(double d) {
    if (std::isnan(d)) return 0;
    if (d <= double(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (d >= double(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(d);
}
}  // namespace

long long FormatArg::asSigned() const {
    switch (kind_) {
        case Kind::Signed: return signed_;
        // Keeps the bits: 2^64 - 1 reads as -1, as it would passing through varargs.
        case Kind::Unsigned: return static_cast<long long>(unsigned_);
        case Kind::Real: return clampedFromReal<long long>(real_);
        case Kind::Text: return text::integerValue(text_);
        default: return 0;
    }
}

unsigned long long FormatArg::asUnsigned() const {
    switch (kind_) {
        case Kind::Unsigned: return unsigned_;
        case Kind::Real:
            // A negative real goes through the signed type so that it wraps like a negative
            // integer: -1.5 becomes -1, then 2^64 - 1. Clamping straight to the unsigned type
            // would give 0.
            return real_ < 0 ? static_cast<unsigned long long>(clampedFromReal<long long>(real_))
                             : clampedFromReal<unsigned long long>(real_);
        default: return static_cast<unsigned long long>(asSigned());
    }
}

double FormatArg::asReal() const {
    switch (kind_) {
        case Kind::Real: return real_;
        case Kind::Signed: return double(signed_);
        case Kind::Unsigned: return double(unsigned_);
        case Kind::Text: return text::doubleValue(text_);
        default: return 0;
    }
}

std::string FormatArg::asText() const {
    switch (kind_) {
        case Kind::Null: return "(null)";
        case Kind::JsonNull: return "<null>";
        case Kind::Signed: return std::to_string(signed_);
        case Kind::Unsigned: return std::to_string(unsigned_);
        // Shares the JSON number text, so 3.0 prints as "3" and 0.5 as "0.5", the same as a number
        // read from a reply.
        case Kind::Real: return json::numberText(Json(real_));
        case Kind::Text: return text_;
    }
    return {};
}

namespace text {

namespace {

// One parsed specifier. A width or precision of -1 means none was given, which differs from 0:
// "%.0f" drops the decimals, while "%f" keeps six.
struct Conversion {
    std::string flags;
    int width = -1;
    int precision = -1;
    std::string length;
    char conversion = 0;
};

// The pattern must hold exactly one conversion that matches the type of value. snprintf returns
// the full length without the terminator, so a result of 128 or more did not fit the small buffer
// and is printed again into one of the exact size.
std::string printfOne(const std::string& pattern, auto value) {
    char small[128];
    int n = std::snprintf(small, sizeof small, pattern.c_str(), value);
    if (n < 0) return {};
    if (std::size_t(n) < sizeof small) return std::string(small, std::size_t(n));
    std::string big(std::size_t(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), pattern.c_str(), value);
    big.resize(std::size_t(n));
    return big;
}

// Rebuilds a C pattern with the caller's length instead of the one written, because the value
// passed has already been widened. Flags "-", width 8, precision 3, length "ll" and 'd' give
// "%-8.3lld".
std::string numericPattern(const Conversion& s, const char* length, char conversion) {
    std::string out = "%";
    out += s.flags;
    if (s.width >= 0) out += std::to_string(s.width);
    if (s.precision >= 0) {
        out += '.';
        out += std::to_string(s.precision);
    }
    out += length;
    out += conversion;
    return out;
}

// Width for text conversions counts UTF-16 units, like the platform's own.
std::string padded(std::string text, const Conversion& s) {
    if (s.width < 0) return text;
    const std::size_t len = length(text);
    if (len >= std::size_t(s.width)) return text;
    std::string pad(std::size_t(s.width) - len, ' ');
    // Only the '-' flag matters here: "ab" at width 5 gets three spaces after it with the flag,
    // before it without. A '0' flag still pads with spaces.
    return s.flags.find('-') != std::string::npos ? text + pad : pad + text;
}

// Bytes from 0x80 up become two UTF-8 bytes: 0xE9 gives 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
std::string latin1Byte(unsigned char b) {
    if (b < 0x80) return std::string(1, char(b));
    std::string out;
    out.push_back(char(0xC0 | (b >> 6)));
    out.push_back(char(0x80 | (b & 0x3F)));
    return out;
}

bool isLengthChar(char c) { return c == 'h' || c == 'l' || c == 'q' || c == 'L' || c == 'z' || c == 't' || c == 'j'; }

}  // namespace

std::string format(std::string_view fmt, const std::vector<FormatArg>& args) {
    // take() returns a reference, so a missing argument needs an object that outlives the call;
    // its Null kind prints "(null)" or reads as 0.
    static const FormatArg kMissing;
    std::string out;
    out.reserve(fmt.size() + 16);
    std::size_t nextArg = 0;
    auto take = [&](int position) -> const FormatArg& {
        // Positions count from 1. A positional argument does not advance nextArg, so later plain
        // specifiers carry on from where the last plain one stopped.
        std::size_t index = position > 0 ? std::size_t(position - 1) : nextArg++;
        return index < args.size() ? args[index] : kMissing;
    };
    const std::size_t n = fmt.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (fmt[i] != '%') {
            out.push_back(fmt[i]);
            continue;
        }
        const std::size_t start = i;
        std::size_t j = i + 1;
        if (j < n && fmt[j] == '%') {
            out.push_back('%');
            i = j;
            continue;
        }
        Conversion s;
        int position = 0;
        // "%2$@": a position is digits followed by '$'.
        {
            // Looks ahead with k and moves j only when a '$' follows the digits. In "%05d" the
            // digits are left in place, to be read as a '0' flag and a width of 5.
            std::size_t k = j;
            int value = 0;
            while (k < n && fmt[k] >= '0' && fmt[k] <= '9') value = std::min(value * 10 + (fmt[k++] - '0'), 9999);
            if (k > j && k < n && fmt[k] == '$') {
                position = value;
                j = k + 1;
            }
        }
        while (j < n && (fmt[j] == '-' || fmt[j] == '+' || fmt[j] == ' ' || fmt[j] == '0' || fmt[j] == '#' || fmt[j] == '\'')) {
            if (fmt[j] != '\'') s.flags.push_back(fmt[j]);
            ++j;
        }
        if (j < n && fmt[j] == '*') {
            // A starred width uses up the next argument before the value does: "%*d" with 5 and 42
            // prints 42 in five columns. A negative one means left-aligned, as in C.
            long long w = take(0).asSigned();
            if (w < 0) {
                s.flags.push_back('-');
                w = -w;
            }
            s.width = int(std::min<long long>(w, 4096));
            ++j;
        } else {
            // Stays -1 when there are no digits. The cap of 4096 is applied at each digit, so a
            // long run cannot overflow the int or ask for a huge result.
            int w = -1;
            while (j < n && fmt[j] >= '0' && fmt[j] <= '9') w = std::min((w < 0 ? 0 : w) * 10 + (fmt[j++] - '0'), 4096);
            s.width = w;
        }
        if (j < n && fmt[j] == '.') {
            ++j;
            if (j < n && fmt[j] == '*') {
                long long p = take(0).asSigned();
                // As in C, a negative starred precision counts as none given.
                s.precision = p < 0 ? -1 : int(std::min<long long>(p, 4096));
                ++j;
            } else {
                // A point without digits means precision 0, so "%.f" prints 2.7 as "3".
                int p = 0;
                while (j < n && fmt[j] >= '0' && fmt[j] <= '9') p = std::min(p * 10 + (fmt[j++] - '0'), 4096);
                s.precision = p;
            }
        }
        while (j < n && isLengthChar(fmt[j])) s.length.push_back(fmt[j++]);
        if (j >= n) {
            // The text ended inside a specifier, as in "50%"; the unfinished tail is copied as
            // written.
            out.append(fmt.substr(start));
            break;
        }
        s.conversion = fmt[j];
        // Leaves i on the conversion character; the loop's own increment then steps past it.
        i = j;

        switch (s.conversion) {
            case 'd':
            case 'i': {
                long long v = take(position).asSigned();
                // Without a length only the low 32 bits count: 4294967297 prints as 1. With l, ll,
                // q, z, t or j all 64 bits are kept.
                if (s.length.empty()) v = static_cast<int>(v);
                else if (s.length == "h") v = static_cast<short>(v);
                else if (s.length == "hh") v = static_cast<signed char>(v);
                out += printfOne(numericPattern(s, "ll", 'd'), v);
                break;
            }
            case 'u':
            case 'x':
            case 'X':
            case 'o': {
                unsigned long long v = take(position).asUnsigned();
                if (s.length.empty()) v = static_cast<unsigned int>(v);
                else if (s.length == "h") v = static_cast<unsigned short>(v);
                else if (s.length == "hh") v = static_cast<unsigned char>(v);
                out += printfOne(numericPattern(s, "ll", s.conversion), v);
                break;
            }
            case 'f':
            case 'F':
            case 'e':
            case 'E':
            case 'g':
            case 'G':
            case 'a':
            case 'A':
                out += printfOne(numericPattern(s, "", s.conversion), take(position).asReal());
                break;
            case 'c':
                out += padded(latin1Byte(static_cast<unsigned char>(take(position).asSigned())), s);
                break;
            case 'C': {
                char16_t unit = static_cast<char16_t>(take(position).asUnsigned());
                out += padded(toUtf8(std::u16string_view(&unit, 1)), s);
                break;
            }
            case 's':
            case '@': {
                std::string t = take(position).asText();
                // Cut before padding, so the width applies to the shortened text.
                if (s.precision >= 0) t = substringTo(t, std::size_t(s.precision));
                out += padded(std::move(t), s);
                break;
            }
            case 'p':
                out += printfOne(std::string("0x%llx"), take(position).asUnsigned());
                break;
            default:
                // Not a conversion we know: copied through as written.
                out.append(fmt.substr(start, j - start + 1));
                break;
        }
    }
    return out;
}

}  // namespace text
}  // namespace platform
