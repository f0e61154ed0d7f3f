#pragma once

#include "platform/foundation/Result.h"
#include "platform/foundation/Text.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A compiled regular expression in ICU's syntax (the platform's own regex syntax), matched
// against UTF-8 text with ranges in UTF-16 units. Immutable after make(); one Regex may be
// used from several threads at once.
class Regex {
public:
    enum class Options : unsigned {
        None = 0,
        CaseInsensitive = 1,
        DotMatchesLineSeparators = 2,
        AnchorsMatchLines = 4,
    };

    // One match: group 0 is the whole match; a group that took no part has location kNotFound.
    struct Match {
        std::vector<text::Range> groups;
        text::Range range() const { return groups.front(); }
    };

    // An error (InvalidArgument, with ICU's reason) when the pattern does not compile.
    static Result<Regex> make(std::string_view pattern, Options options = Options::None);

    // The whole text matches (the platform's MATCHES predicate).
    bool matchesWhole(std::string_view text) const;
    // The pattern matches somewhere in the text.
    bool search(std::string_view text) const;
    std::optional<Match> firstMatch(std::string_view text) const;
    std::vector<Match> allMatches(std::string_view text) const;
    // Every match replaced by `replacement`, in which "$1" names a group and "\$" is a dollar.
    std::string replaceAll(std::string_view text, std::string_view replacement) const;
    std::size_t groupCount() const;

private:
    struct Impl;
    explicit Regex(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}
    std::shared_ptr<const Impl> impl_;
};

constexpr Regex::Options operator|(Regex::Options a, Regex::Options b) {
    return Regex::Options(unsigned(a) | unsigned(b));
}

namespace text {
// Whether the whole of `s` matches `pattern`; false when the pattern does not compile.
bool matches(std::string_view s, std::string_view pattern);
}  // namespace text

}  // namespace platform
