/*
 * Turns vCard text into persons plus a list of skipped entries. parseVCards() joins physical lines
 * into logical ones, then walks them with one open Card at a time: BEGIN opens it, readProperty()
 * cuts a line into a Property and checks its encoding, apply() stores what a person needs, and END
 * hands the card to finish(). A line that cannot be read marks its card as broken, so the damage
 * stays within that entry. Values keep their backslash escapes until apply(), because splitting on
 * ";" depends on them.
 */
#include "platform/services/AddressBookVCard.h"

#include "platform/foundation/Text.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace platform::services {

namespace {

// `number` is the physical line, counted from 1, on which the text starts.
struct LogicalLine {
    int number = 0;
    std::string text;
};

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Decodes each sequence by hand: the lead byte gives the length, each follower adds six bits. For
// C3 A9, cp starts as 3 and becomes 3 * 64 + 0x29 = 0xE9, which needs two bytes and is accepted.
bool validUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra;
        std::uint32_t cp;
        if (c < 0x80) { ++i; continue; }
        if ((c & 0xe0) == 0xc0) { extra = 1; cp = c & 0x1f; }
        else if ((c & 0xf0) == 0xe0) { extra = 2; cp = c & 0x0f; }
        else if ((c & 0xf8) == 0xf0) { extra = 3; cp = c & 0x07; }
        else return false;
        if (i + std::size_t(extra) >= s.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + std::size_t(k)]);
            if ((cc & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3f);
        }
        // Refuses overlong forms, values beyond U+10FFFF and surrogates. C0 80 decodes to 0, which
        // is below 0x80 and would fit one byte.
        if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10ffff)) ||
            (cp >= 0xd800 && cp <= 0xdfff)) {
            return false;
        }
        i += std::size_t(extra) + 1;
    }
    return true;
}

// Looks only at the part before the first ":", so a value that happens to contain the words does
// not turn joining on.
bool isQuotedPrintable(std::string_view logical) {
    auto colon = logical.find(':');
    return upper(logical.substr(0, colon)).find("QUOTED-PRINTABLE") != std::string::npos;
}

// Physical lines into logical ones: folded lines (a leading space or tab) and quoted-printable
// soft breaks (a trailing "=") join the line before.
std::vector<LogicalLine> logicalLines(std::string_view text) {
    std::vector<LogicalLine> out;
    int number = 0;
    std::size_t i = 0;
    while (i <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", i);
        std::string_view line = text.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i);
        ++number;
        // Tested before folding, because after a soft break a leading space belongs to the value
        // and must stay: "a=" followed by " b" gives "a b", while folding would drop the space.
        if (!out.empty() && isQuotedPrintable(out.back().text) && !out.back().text.empty() && out.back().text.back() == '=') {
            out.back().text.pop_back();
            out.back().text += line;
        } else if (!out.empty() && !line.empty() && (line[0] == ' ' || line[0] == '\t')) {
            out.back().text += line.substr(1);
        } else {
            out.push_back({number, std::string(line)});
        }
        if (end == std::string_view::npos) break;
        i = end + 1;
        // CR LF counts as one break; otherwise the line numbers would be wrong and an empty line
        // would fall between a line and its folded continuation.
        if (text[end] == '\r' && i < text.size() && text[i] == '\n') ++i;
    }
    return out;
}

// Splits on `separator` outside double quotes.
std::vector<std::string> splitOutsideQuotes(std::string_view s, char separator) {
    std::vector<std::string> parts;
    std::string current;
    bool quoted = false;
    for (char c : s) {
        if (c == '"') quoted = !quoted;
        if (c == separator && !quoted) {
            parts.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    parts.push_back(current);
    return parts;
}

// Splits a structured value on ";" not escaped by a backslash.
std::vector<std::string> splitStructured(std::string_view s) {
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The backslash is copied along with its character for unescape() to resolve later:
        // "Smith\;Jones;Ann" gives "Smith\;Jones" and "Ann", and the first then becomes
        // "Smith;Jones".
        if (s[i] == '\\' && i + 1 < s.size()) {
            parts.back().push_back(s[i]);
            parts.back().push_back(s[++i]);
        } else if (s[i] == ';') {
            parts.emplace_back();
        } else {
            parts.back().push_back(s[i]);
        }
    }
    return parts;
}

// A backslash gives a line break before n or N and otherwise the next character itself; one at the
// very end has nothing to escape and is kept.
std::string unescape(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            char n = s[++i];
            out.push_back(n == 'n' || n == 'N' ? '\n' : n);
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// Replaces each "=XX" by one byte: "=C3" gives 12 * 16 + 3 = 195. The result is raw bytes, so
// readProperty() checks it for UTF-8 afterwards. nullopt when the two hex digits are missing or
// wrong.
std::optional<std::string> decodeQuotedPrintable(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '=') {
            out.push_back(s[i]);
            continue;
        }
        if (i + 2 >= s.size()) return std::nullopt;
        int hi = platform::text::hexDigitValue(s[i + 1]), lo = platform::text::hexDigitValue(s[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(char(hi * 16 + lo));
        i += 2;
    }
    return out;
}

std::optional<std::string> nonEmpty(std::string s) {
    if (s.empty()) return std::nullopt;
    return s;
}

// The first match wins, so the order ranks the types: a number typed HOME and FAX is a fax, one
// typed CELL and IPHONE an iPhone. Types that match nothing, such as VOICE alone, give "other"; no
// types at all give an empty label.
std::string labelFromTypes(const std::set<std::string>& types) {
    if (types.count("IPHONE")) return kPhoneLabelIPhone;
    if (types.count("CELL") || types.count("MOBILE")) return kPhoneLabelMobile;
    if (types.count("MAIN")) return kPhoneLabelMain;
    if (types.count("FAX")) return kPhoneLabelFax;
    if (types.count("HOME")) return kPhoneLabelHome;
    if (types.count("WORK")) return kPhoneLabelWork;
    return types.empty() ? std::string() : std::string(kPhoneLabelOther);
}

// Compares in upper case, so the keys of the table must be upper case too. Text that is not in the
// table is returned as written.
std::string labelFromAbLabel(const std::string& text) {
    static const std::map<std::string, std::string> known = {
        {"_$!<MOBILE>!$_", kPhoneLabelMobile}, {"_$!<MAIN>!$_", kPhoneLabelMain}, {"IPHONE", kPhoneLabelIPhone},
        {"_$!<HOME>!$_", kPhoneLabelHome},     {"_$!<WORK>!$_", kPhoneLabelWork}, {"_$!<OTHER>!$_", kPhoneLabelOther},
    };
    if (auto it = known.find(upper(text)); it != known.end()) return it->second;
    return text;
}

// The entry being read. `broken` holds the reason of its first unreadable line; once set, further
// lines up to END are passed over.
struct Card {
    int firstLine = 0;
    AddressBookPerson person;
    std::optional<std::string> formattedName;
    bool hasStructuredName = false;
    std::vector<std::string> phoneGroups;            // parallel to person.phones
    std::map<std::string, std::string> groupLabels;  // group → X-ABLabel text
    std::optional<std::string> broken;
};

// Group, name and types are in upper case for comparison; `value` is decoded from quoted-printable
// but still carries its backslash escapes, and stays undecoded when `binary` is set.
struct Property {
    std::string group;
    std::string name;
    std::set<std::string> types;
    bool quotedPrintable = false;
    bool binary = false;
    std::string value;
};

// nullopt makes the whole entry unreadable, with the reason in `why`. Properties that apply() has
// no use for are checked just as strictly.
std::optional<Property> readProperty(const std::string& line, std::string& why) {
    // The property part ends at the first ":" outside quotes.
    bool quoted = false;
    std::size_t colon = std::string::npos;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon == std::string::npos || colon == 0) {
        why = "a line without a property";
        return std::nullopt;
    }
    Property p;
    auto parts = splitOutsideQuotes(std::string_view(line).substr(0, colon), ';');
    std::string name = parts[0];
    // "item1.TEL" splits into group "ITEM1" and name "TEL"; the last dot divides.
    if (auto dot = name.rfind('.'); dot != std::string::npos) {
        p.group = upper(name.substr(0, dot));
        name = name.substr(dot + 1);
    }
    p.name = upper(name);
    for (std::size_t k = 1; k < parts.size(); ++k) {
        std::string param = parts[k];
        auto eq = param.find('=');
        std::string key = eq == std::string::npos ? "TYPE" : upper(param.substr(0, eq));
        std::string values = eq == std::string::npos ? param : param.substr(eq + 1);
        // TYPE="cell,voice" lists its values inside one pair of quotes.
        values.erase(std::remove(values.begin(), values.end(), '"'), values.end());
        for (auto& v : splitOutsideQuotes(values, ',')) {
            std::string u = upper(v);
            if (key == "TYPE") p.types.insert(u);
            else if (key == "ENCODING" && u == "QUOTED-PRINTABLE") p.quotedPrintable = true;
            else if (key == "ENCODING" && (u == "B" || u == "BASE64")) p.binary = true;
            else if (key == "ENCODING" && u != "8BIT" && u != "7BIT") {
                why = "an unsupported encoding";
                return std::nullopt;
            } else if (key == "CHARSET" && u != "UTF-8") {
                why = "a character set other than UTF-8";
                return std::nullopt;
            }
        }
    }
    p.value = line.substr(colon + 1);
    // Pictures and other binary values are not part of a person here.
    if (p.binary) return p;
    if (p.quotedPrintable) {
        auto decoded = decodeQuotedPrintable(p.value);
        if (!decoded) {
            why = "a damaged quoted-printable value";
            return std::nullopt;
        }
        p.value = std::move(*decoded);
    }
    if (!validUtf8(p.value)) {
        why = "text that is not UTF-8";
        return std::nullopt;
    }
    return p;
}

// Repeated N, FN, ORG or TITLE lines replace the earlier value, while each TEL adds a number.
// Properties without a branch here are ignored.
void apply(Card& card, const Property& p) {
    if (p.binary) return;
    if (p.name == "N") {
        auto parts = splitStructured(p.value);
        card.hasStructuredName = true;
        card.person.lastName = nonEmpty(unescape(parts[0]));
        card.person.firstName = parts.size() > 1 ? nonEmpty(unescape(parts[1])) : std::nullopt;
    } else if (p.name == "FN") {
        card.formattedName = nonEmpty(unescape(p.value));
    } else if (p.name == "TEL") {
        std::string number = unescape(p.value);
        if (number.rfind("tel:", 0) == 0) number = number.substr(4);
        card.person.phones.push_back({labelFromTypes(p.types), number});
        card.phoneGroups.push_back(p.group);
    } else if (p.name == "ORG") {
        card.person.organization = nonEmpty(unescape(splitStructured(p.value)[0]));
    } else if (p.name == "TITLE") {
        card.person.jobTitle = nonEmpty(unescape(p.value));
    } else if (p.name == "X-ABLABEL" && !p.group.empty()) {
        card.groupLabels[p.group] = unescape(p.value);
    }
}

// Labels are resolved only here because an X-ABLabel line may follow the TEL line it names. A
// group label outranks the one from the types. Moves the person out, so the card must be dropped
// afterwards.
AddressBookPerson finish(Card& card) {
    for (std::size_t i = 0; i < card.person.phones.size(); ++i) {
        const auto& group = card.phoneGroups[i];
        if (group.empty()) continue;
        if (auto it = card.groupLabels.find(group); it != card.groupLabels.end()) {
            card.person.phones[i].label = labelFromAbLabel(it->second);
        }
    }
    // A card with only a formatted name keeps it as the first name.
    if (!card.hasStructuredName && card.formattedName) card.person.firstName = card.formattedName;
    return std::move(card.person);
}

}  // namespace

AddressBookContents parseVCards(std::string_view text) {
    AddressBookContents contents;
    std::optional<Card> card;
    auto report = [&](int line, std::string reason) { contents.problems.push_back({line, std::move(reason)}); };

    for (const auto& logical : logicalLines(text)) {
        std::string_view trimmed = logical.text;
        while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\t')) trimmed.remove_suffix(1);
        if (trimmed.empty()) continue;
        std::string head = upper(trimmed);
        if (head == "BEGIN:VCARD") {
            if (card) report(card->firstLine, "an entry without END:VCARD");
            card = Card{};
            card->firstLine = logical.number;
            continue;
        }
        if (head == "END:VCARD") {
            if (!card) {
                report(logical.number, "END:VCARD without BEGIN:VCARD");
            } else if (card->broken) {
                report(card->firstLine, *card->broken);
            } else {
                contents.persons.push_back(finish(*card));
            }
            card.reset();
            continue;
        }
        if (!card) {
            report(logical.number, "text outside an entry");
            continue;
        }
        // The rest of a broken entry is consumed without further reports, so one entry gives one
        // problem.
        if (card->broken) continue;
        std::string why;
        auto property = readProperty(std::string(trimmed), why);
        if (!property) {
            card->broken = why + " (line " + std::to_string(logical.number) + ")";
            continue;
        }
        apply(*card, *property);
    }
    if (card) report(card->firstLine, "an entry without END:VCARD");
    return contents;
}

}  // namespace platform::services
