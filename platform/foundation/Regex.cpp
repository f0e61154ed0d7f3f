/*
 * Compiles patterns with ICU and runs them over UTF-8 text that is first converted to UTF-16,
 * which is why the ranges handed back count UTF-16 units. make() compiles once into a shared,
 * constant Impl; each query then builds its own matcher over its own converted copy, so a search
 * position is never shared between calls or threads. An ICU failure during a query reads as no
 * match, or as unchanged text from replaceAll().
 */
#include "platform/foundation/Regex.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace platform {

struct Regex::Impl {
    std::unique_ptr<icu::RegexPattern> pattern;
};

namespace {

// Malformed UTF-8 does not fail here: ICU puts U+FFFD in its place.
icu::UnicodeString unicode(std::string_view s) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), int32_t(s.size())));
}

// The matcher refers to `input` without copying it, so the caller must keep the string in a local
// that outlives the matcher.
std::unique_ptr<icu::RegexMatcher> matcherFor(const icu::RegexPattern& pattern, const icu::UnicodeString& input) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> m(pattern.matcher(input, status));
    if (U_FAILURE(status)) return nullptr;
    return m;
}

// Needs a matcher standing on a match. With "(a)|(b)" on "b" the groups are {0,1}, {kNotFound,0},
// {0,1}: ICU gives start -1 for the group that took no part.
Regex::Match matchOf(icu::RegexMatcher& m) {
    Regex::Match match;
    UErrorCode status = U_ZERO_ERROR;
    for (int32_t g = 0; g <= m.groupCount(); ++g) {
        int32_t start = m.start(g, status);
        int32_t end = m.end(g, status);
        if (U_FAILURE(status) || start < 0) match.groups.push_back(text::Range{text::kNotFound, 0});
        else match.groups.push_back(text::Range{std::size_t(start), std::size_t(end - start)});
    }
    return match;
}

}  // namespace

Result<Regex> Regex::make(std::string_view pattern, Options options) {
    uint32_t flags = 0;
    if (unsigned(options) & unsigned(Options::CaseInsensitive)) flags |= UREGEX_CASE_INSENSITIVE;
    if (unsigned(options) & unsigned(Options::DotMatchesLineSeparators)) flags |= UREGEX_DOTALL;
    if (unsigned(options) & unsigned(Options::AnchorsMatchLines)) flags |= UREGEX_MULTILINE;
    UErrorCode status = U_ZERO_ERROR;
    UParseError where{};
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(unicode(pattern), flags, where, status));
    if (U_FAILURE(status) || !compiled) {
        return Error(ErrorCode::InvalidArgument, std::string("bad pattern (") + u_errorName(status) + " at offset " +
                                                     std::to_string(where.offset) + ")");
    }
    auto impl = std::make_shared<Impl>();
    impl->pattern = std::move(compiled);
    return Regex(std::move(impl));
}

bool Regex::matchesWhole(std::string_view text) const {
    icu::UnicodeString input = unicode(text);
    auto m = matcherFor(*impl_->pattern, input);
    UErrorCode status = U_ZERO_ERROR;
    return m && m->matches(status) && U_SUCCESS(status);
}

bool Regex::search(std::string_view text) const { return firstMatch(text).has_value(); }

std::optional<Regex::Match> Regex::firstMatch(std::string_view text) const {
    icu::UnicodeString input = unicode(text);
    auto m = matcherFor(*impl_->pattern, input);
    if (!m || !m->find()) return std::nullopt;
    return matchOf(*m);
}

// An empty match still moves the search on, so the loop ends: "a*" on "b" gives {0,0} and {1,0}.
std::vector<Regex::Match> Regex::allMatches(std::string_view text) const {
    std::vector<Match> out;
    icu::UnicodeString input = unicode(text);
    auto m = matcherFor(*impl_->pattern, input);
    if (!m) return out;
    while (m->find()) out.push_back(matchOf(*m));
    return out;
}

std::string Regex::replaceAll(std::string_view text, std::string_view replacement) const {
    icu::UnicodeString input = unicode(text);
    auto m = matcherFor(*impl_->pattern, input);
    if (!m) return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString result = m->replaceAll(unicode(replacement), status);
    // Reached, for instance, when the replacement says "$5" and the pattern has one group.
    if (U_FAILURE(status)) return std::string(text);
    std::string out;
    return result.toUTF8String(out);
}

// Group 0 is not counted: "(a)(b)" gives 2, while a Match of it holds 3 ranges.
std::size_t Regex::groupCount() const {
    icu::UnicodeString empty;
    auto m = matcherFor(*impl_->pattern, empty);
    return m ? std::size_t(m->groupCount()) : 0;
}

namespace text {
bool matches(std::string_view s, std::string_view pattern) {
    auto r = Regex::make(pattern);
    return r && r->matchesWhole(s);
}
}  // namespace text

}  // namespace platform
